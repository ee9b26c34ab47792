// quillora-cli play: a melody through the melody player, on the sound device
// or, with --dry-run, as a list of what the player does.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/command_line.h"

namespace quillora {

extern const CommandSyntax kPlayCommand;

// Runs the play command on the arguments after "play". Returns kExitOk,
// kExitFailure (no sound device) or kExitUsage.
int RunPlay(const std::vector<std::string>& args, std::istream& in,
            std::ostream& out, std::ostream& err);

}  // namespace quillora
