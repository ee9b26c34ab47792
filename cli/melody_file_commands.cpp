/*
 * Implements the save and import-rtttl commands and the shared ending of imports. Each Run
 * function reads its arguments against its CommandSyntax and answers help before checking for
 * errors, then reads its input. RunSave goes through the melody reader's recognition and writes
 * the file named by its first operand. RunImportRtttl converts the raw bytes as RTTTL and passes
 * the result through FinishImport to EmitMelodyFile, which either saves to --output or prints the
 * melody file's text.
 */
#include "cli/melody_file_commands.h"

#include <array>
#include <ostream>

#include "base/text_ops.h"
#include "cli/melody_input.h"
#include "files/ini_file.h"
#include "formats/rtttl_import.h"

namespace quillora {
namespace {

// Save has no short options; an empty --tempo is accepted so a file can be saved without a tempo.
const std::array kSaveOptions{
    OptionSyntax{"title", '\0', "T",
                 "the title; default: the melody's own, else empty"},
    OptionSyntax{"tempo", '\0', "N",
                 "the tempo, a whole number or empty; default:\n"
                 "the melody's own, else 120"}};

const std::array kImportOptions{
    OptionSyntax{"output", 'o', "FILE.qlr",
                 "save the melody file there instead of printing it"}};

}  // namespace

const CommandSyntax kSaveCommand{
    .name = "save",
    .operands = "FILE.qlr [MELODY]",
    .summary = "save a melody into a melody file",
    .description =
        "Save a melody into FILE.qlr as the window's Save does: the melody\n"
        "flattened to one line, the title and the tempo. An existing file\n"
        "keeps everything but these three values.\n",
    .inputHelp =
        "The melody comes from MELODY, or from standard input when MELODY\n"
        "is absent or '-', and is recognised by its content: a melody file\n"
        "gives its notes, title and tempo; an RTTTL ringtone is imported;\n"
        "anything else is the phone composer's notation.\n",
    .options = kSaveOptions,
    .maxOperands = 2,
    .example =
        "  printf '8c2 8e2 4g2' | quillora-cli save tune.qlr \\\n"
        "      --title 'Evening tune' --tempo 140\n"};

const CommandSyntax kImportRtttlCommand{
    .name = "import-rtttl",
    .operands = "[FILE]",
    .summary = "a ringtone in RTTTL as a melody for the phone",
    .description =
        "Read a ringtone in RTTTL (Tune:d=4,o=5,b=100:8c6,8e6,p), from FILE\n"
        "or standard input, and print it as a melody file for the phone's\n"
        "composer, or save it with -o. What changes the sound (octaves\n"
        "moved, a dotted 32nd) is reported on standard error.\n",
    .options = kImportOptions,
    .maxOperands = 1,
    .example =
        "  printf 'Tune:d=4,o=5,b=100:8c6,8e6,4g6,p' | \\\n"
        "      quillora-cli import-rtttl\n"};

int EmitMelodyFile(const MelodyFile& melody,
                   const std::optional<std::string>& output, std::ostream& out,
                   std::ostream& err) {
  if (output) {
    try {
      SaveMelodyFile(*output, melody);
    } catch (const FileWriteError& error) {
      err << "quillora-cli: " << error.what() << "\n";
      return kExitFailure;
    }
    return kExitOk;
  }
  // The same three values as a melody file holds them.
  IniFile file("[Melody]\n");
  file.WriteString("Melody", "Title", melody.title);
  file.WriteString("Melody", "Notes", melody.notes);
  file.WriteString("Melody", "Temp", melody.tempo);
  out << file.Content();
  // A failed write to out, such as a closed pipe, turns the result into kExitFailure.
  return out.good() ? kExitOk : kExitFailure;
}

int FinishImport(const std::string& inputName, const std::string& error,
                 const std::vector<std::string>& warnings,
                 const MelodyFile& melody,
                 const std::optional<std::string>& output, std::ostream& out,
                 std::ostream& err) {
  // A refusal returns before the warnings, so they are printed only when the import goes on.
  if (!error.empty()) {
    err << "quillora-cli: " << inputName << ": " << error << "\n";
    return kExitUsage;
  }
  for (const std::string& warning : warnings) {
    err << "quillora-cli: warning: " << warning << "\n";
  }
  return EmitMelodyFile(melody, output, out, err);
}

int RunSave(const std::vector<std::string>& args, std::istream& in,
            std::ostream& out, std::ostream& err) {
  const CommandLine line = ReadCommandLine(kSaveCommand, args);
  if (line.help) {
    out << CommandHelp(kSaveCommand);
    return kExitOk;
  }
  if (!line.ok()) return UsageError(kSaveCommand, line.error, err);
  // The first operand is the file to write; without it there is nothing to save into.
  if (line.operands.empty()) {
    return UsageError(kSaveCommand, "needs a file name", err);
  }
  const std::optional<std::string> tempo = line.Value("tempo");
  // The window's tempo field holds a whole number or nothing.
  if (tempo && !tempo->empty() && !ToInt32(*tempo)) {
    return UsageError(kSaveCommand,
                      "--tempo takes a whole number, not '" + *tempo + "'",
                      err);
  }
  const std::optional<std::string> source =
      line.operands.size() > 1 ? std::optional(line.operands[1]) : std::nullopt;
  const std::optional<MelodyInput> melody = ReadMelodyInput(source, in, err);
  if (!melody) return kExitUsage;
  // A given option overrides, even when empty. Without --tempo the tempo is the input's own or the
  // default, written as text; e.g. an RTTTL b=100 saves "100".
  MelodyFile file{line.Value("title").value_or(melody->title),
                  FlattenMelodyText(melody->notes),
                  tempo.value_or(std::to_string(MelodyTempo(*melody, {})))};
  try {
    SaveMelodyFile(line.operands[0], file);
  } catch (const FileWriteError& error) {
    err << "quillora-cli: " << error.what() << "\n";
    return kExitFailure;
  }
  return kExitOk;
}

int RunImportRtttl(const std::vector<std::string>& args, std::istream& in,
                   std::ostream& out, std::ostream& err) {
  const CommandLine line = ReadCommandLine(kImportRtttlCommand, args);
  if (line.help) {
    out << CommandHelp(kImportRtttlCommand);
    return kExitOk;
  }
  if (!line.ok()) return UsageError(kImportRtttlCommand, line.error, err);
  const std::optional<std::string> file =
      line.operands.empty() ? std::nullopt : std::optional(line.operands[0]);
  // Reads raw bytes rather than recognising them: the input is always taken as RTTTL, whatever it
  // contains.
  const std::optional<std::string> text = ReadInputBytes(file, in, err);
  if (!text) return kExitUsage;
  const RtttlImport imported = ImportRtttl(*text);
  // Errors and warnings are reported under the input's name, "standard input" when no file was
  // given.
  return FinishImport(
      InputName(file), imported.error, imported.warnings,
      {imported.title, imported.notes, std::to_string(imported.tempo)},
      line.Value("output"), out, err);
}

}  // namespace quillora
