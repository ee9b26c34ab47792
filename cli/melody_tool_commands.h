// quillora-cli commands that read a melody and show or write what it
// becomes: its key presses, its faults, its RTTTL line and its sound.
// Each reads its melody through the one melody reader (melody_input.h).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/command_line.h"

namespace quillora {

extern const CommandSyntax kKeysCommand;
extern const CommandSyntax kCheckCommand;
extern const CommandSyntax kExportRtttlCommand;
extern const CommandSyntax kRenderCommand;

// Each runs its command on the arguments after the command's name and
// returns kExitOk, kExitFailure or kExitUsage.
int RunKeys(const std::vector<std::string>& args, std::istream& in,
            std::ostream& out, std::ostream& err);
int RunCheck(const std::vector<std::string>& args, std::istream& in,
             std::ostream& out, std::ostream& err);
int RunExportRtttl(const std::vector<std::string>& args, std::istream& in,
                   std::ostream& out, std::ostream& err);
int RunRender(const std::vector<std::string>& args, std::istream& in,
              std::ostream& out, std::ostream& err);

}  // namespace quillora
