// quillora-cli: the command-line companion of Quillora.
//
// Data flow: main() hands the arguments and the standard streams to RunCli,
// which finds the command by its first argument in the table of commands
// and runs it. Every command reads its options through one reader
// (command_line.h) and its melody through one reader (melody_input.h). Kept
// apart from main() so that tests can run every command on strings.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/command_line.h"

namespace quillora {

// Runs the command named by args[0] (the program name excluded).
int RunCli(const std::vector<std::string>& args, std::istream& in,
           std::ostream& out, std::ostream& err);

}  // namespace quillora
