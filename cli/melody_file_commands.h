// quillora-cli commands that write melody files: a melody saved as the
// window's Save does, and a ringtone in RTTTL imported as a melody file.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "files/melody_file.h"

namespace quillora {

extern const CommandSyntax kSaveCommand;
extern const CommandSyntax kImportRtttlCommand;

int RunSave(const std::vector<std::string>& args, std::istream& in,
            std::ostream& out, std::ostream& err);
int RunImportRtttl(const std::vector<std::string>& args, std::istream& in,
                   std::ostream& out, std::ostream& err);

// What every import ends with: the melody saved into `output` when given
// (kExitFailure when it cannot be written), else printed to `out` as the
// text of a melody file.
int EmitMelodyFile(const MelodyFile& melody,
                   const std::optional<std::string>& output, std::ostream& out,
                   std::ostream& err);

// How an import of the input named `inputName` ends: a refusal (`error` not
// empty) as "quillora-cli: INPUT: error" and kExitUsage; else each warning
// on `err`, then EmitMelodyFile.
int FinishImport(const std::string& inputName, const std::string& error,
                 const std::vector<std::string>& warnings,
                 const MelodyFile& melody,
                 const std::optional<std::string>& output, std::ostream& out,
                 std::ostream& err);

}  // namespace quillora
