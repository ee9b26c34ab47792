/*
 * Runs import-midi and export-midi. RunImportMidi turns --part and --drums into MidiImportOptions,
 * reads the file's bytes from the operand or standard input, and passes them to ImportMidi. It
 * then either lists the parts or hands the title, notes, tempo, error and warnings to
 * FinishImport, which prints the melody file or saves it with -o. RunExportMidi checks --tempo,
 * --program and -o before it reads the melody, builds the bytes with ExportMidi, and writes them
 * through a FileReplacement that is written and then committed.
 */
#include "cli/midi_commands.h"

#include <array>
#include <ostream>

#include "base/text_ops.h"
#include "cli/melody_file_commands.h"
#include "cli/melody_input.h"
#include "files/file_replacement.h"
#include "formats/midi_export.h"
#include "formats/midi_import.h"

namespace quillora {
namespace {

const std::array kImportOptions{
    OptionSyntax{"list", 'l', "",
                 "print the file's parts, numbered, the default\n"
                 "marked, and import nothing"},
    OptionSyntax{"part", 'p', "N",
                 "import part N of the list, or 'all' for every\n"
                 "part at once (default: the part that carries\n"
                 "the melody)"},
    OptionSyntax{"drums", '\0', "",
                 "let percussion (channel 10) be the default and\n"
                 "be among all parts"},
    OptionSyntax{"output", 'o', "FILE.qlr",
                 "save the melody file there instead of printing it"}};

const std::array kExportOptions{
    OptionSyntax{"output", 'o', "FILE.mid", "the MIDI file to write (needed)"},
    OptionSyntax{"tempo", '\0', "N",
                 "quarter notes a minute; default: the melody's\n"
                 "own, else 120"},
    OptionSyntax{"program", '\0', "N",
                 "the General MIDI instrument, 1..128 (default\n"
                 "81, Lead 1 (square), nearest a phone's buzzer)"}};

}  // namespace

const CommandSyntax kImportMidiCommand{
    .name = "import-midi",
    .operands = "FILE.mid",
    .summary = "a MIDI file's melody as a melody for the phone",
    .description =
        "Read a Standard MIDI File and print the one melody the phone's\n"
        "composer can write as a melody file, or save it with -o. Of many\n"
        "parts the one that carries the melody is taken unless --part says\n"
        "otherwise; of a chord the highest note; every tempo change is\n"
        "followed. Each compromise (notes moved to the grid or out of the\n"
        "phone's octaves, chords, a damaged file read as far as it is sound)\n"
        "is reported on standard error.\n",
    .options = kImportOptions,
    .maxOperands = 1,
    .example =
        "  quillora-cli import-midi --list song.mid\n"
        "  quillora-cli import-midi song.mid --part 2 -o song.qlr\n"};

const CommandSyntax kExportMidiCommand{
    .name = "export-midi",
    .operands = "[FILE] -o FILE.mid",
    .summary = "a melody as a MIDI file",
    .description =
        "Write a melody as a Standard MIDI File of one track named after its\n"
        "title, with its tempo and its notes on channel 1. A melody with\n"
        "faulty notes is refused, naming them. The file is written beside\n"
        "its name and put in its place when complete.\n",
    .inputHelp = kMelodyInputHelp,
    .options = kExportOptions,
    .maxOperands = 1,
    .example = "  quillora-cli export-midi melodies/fur_elise.qlr -o fe.mid\n"};

int RunImportMidi(const std::vector<std::string>& args, std::istream& in,
                  std::ostream& out, std::ostream& err) {
  const CommandLine line = ReadCommandLine(kImportMidiCommand, args);
  if (line.help) {
    out << CommandHelp(kImportMidiCommand);
    return kExitOk;
  }
  // --help is checked before the parse error, so it wins over faulty options.
  if (!line.ok()) return UsageError(kImportMidiCommand, line.error, err);
  MidiImportOptions options;
  options.includePercussion = line.Has("drums");
  if (const std::optional<std::string> part = line.Value("part")) {
    const std::optional<std::int32_t> number = ToInt32(*part);
    // "all" is tested before the number and selects kAllMidiParts; any other value must be a whole
    // number of at least 1, so "--part 0" or "--part x" is a usage error. No upper limit is
    // checked here; a larger number goes to ImportMidi as given.
    if (*part == "all") {
      options.part = kAllMidiParts;
    } else if (number && *number >= 1) {
      options.part = *number;
    } else {
      return UsageError(
          kImportMidiCommand,
          "--part takes a part's number or 'all', not '" + *part + "'", err);
    }
  }
  const std::optional<std::string> file =
      line.operands.empty() ? std::nullopt : std::optional(line.operands[0]);
  const std::optional<std::string> bytes = ReadInputBytes(file, in, err);
  if (!bytes) return kExitUsage;
  const MidiImport imported = ImportMidi(
      {reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()},
      options);
  // --list is handled after the import, so it shows the parts as ImportMidi found them under the
  // same --part and --drums and ignores -o; a file with no parts gives ImportMidi's error and a
  // usage exit.
  if (line.Has("list")) {
    if (imported.parts.empty()) {
      err << "quillora-cli: " << InputName(file) << ": " << imported.error
          << "\n";
      return kExitUsage;
    }
    out << DescribeParts(imported);
    return out.good() ? kExitOk : kExitFailure;
  }
  // The tempo is handed over as text; reporting the import error and warnings is left to
  // FinishImport.
  return FinishImport(
      InputName(file), imported.error, imported.warnings,
      {imported.title, imported.notes, std::to_string(imported.tempo)},
      line.Value("output"), out, err);
}

int RunExportMidi(const std::vector<std::string>& args, std::istream& in,
                  std::ostream& out, std::ostream& err) {
  const CommandLine line = ReadCommandLine(kExportMidiCommand, args);
  if (line.help) {
    out << CommandHelp(kExportMidiCommand);
    return kExitOk;
  }
  std::string error = line.error;
  std::optional<std::int32_t> tempo;
  // Each check runs only while no earlier error exists, so one error is reported.
  if (error.empty()) tempo = TempoOption(line, error);
  std::int32_t program = kSquareLeadProgram;
  if (error.empty()) {
    if (const std::optional<std::string> text = line.Value("program")) {
      const std::optional<std::int32_t> number = ToInt32(*text);
      if (!number || *number < 1 || *number > 128) {
        error = "--program takes 1..128, not '" + *text + "'";
      } else {
        // The help counts instruments from 1 and the value kept counts from 0: --program 81 is
        // kept as 80.
        program = *number - 1;
      }
    }
  }
  const std::optional<std::string> output = line.Value("output");
  // An -o given with an empty name is rejected like a missing one.
  if (error.empty() && (!output || output->empty())) {
    error = "-o FILE.mid is needed";
  }
  // All usage errors are found before the melody is read, so a faulty command line leaves standard
  // input unread.
  if (!error.empty()) return UsageError(kExportMidiCommand, error, err);
  const std::optional<MelodyInput> melody = ReadMelodyInput(
      line.operands.empty() ? std::nullopt : std::optional(line.operands[0]),
      in, err);
  if (!melody) return kExitUsage;
  const MidiExport exported = ExportMidi(melody->title, melody->notes,
                                         MelodyTempo(*melody, tempo), program);
  // A refused melody ends here, before the output file is touched.
  if (!exported.ok()) {
    err << "quillora-cli: export-midi: " << exported.error << "\n";
    return kExitFailure;
  }
  FileReplacement file(*output);
  const std::string_view bytes(
      reinterpret_cast<const char*>(exported.bytes.data()),
      exported.bytes.size());
  // Commit runs only after Write succeeded; either failure gives one message naming the output.
  if (!file.Write(bytes) || !file.Commit()) {
    err << "quillora-cli: Unable to write to " << *output << "\n";
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace quillora
