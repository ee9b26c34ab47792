// quillora-cli transcribe: a recording of a ringtone written down as a
// melody file for the phone's composer.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/command_line.h"

namespace quillora {

extern const CommandSyntax kTranscribeCommand;

// Decodes the recording (formats/audio_decoder.h), transcribes it
// (transcribe/transcriber.h) and prints or saves the melody file as the
// imports do. Returns kExitOk; kExitFailure when no melody was found or the
// file could not be written; kExitUsage for a recording that cannot be
// read.
int RunTranscribe(const std::vector<std::string>& args, std::istream& in,
                  std::ostream& out, std::ostream& err);

}  // namespace quillora
