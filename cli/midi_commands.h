// quillora-cli and MIDI files: a song's melody imported as a melody file,
// with its parts listed and chosen, and a melody exported as a MIDI file.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/command_line.h"

namespace quillora {

extern const CommandSyntax kImportMidiCommand;
extern const CommandSyntax kExportMidiCommand;

int RunImportMidi(const std::vector<std::string>& args, std::istream& in,
                  std::ostream& out, std::ostream& err);
int RunExportMidi(const std::vector<std::string>& args, std::istream& in,
                  std::ostream& out, std::ostream& err);

}  // namespace quillora
