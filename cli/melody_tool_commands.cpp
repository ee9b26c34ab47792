#include "cli/melody_tool_commands.h"

#include <array>
#include <ostream>
#include <streambuf>

#include "cli/melody_input.h"
#include "files/file_replacement.h"
#include "formats/rtttl_export.h"
#include "notation/key_sequence.h"
#include "notation/melody_faults.h"
#include "sound/player/melody_render.h"

namespace quillora {
namespace {

constexpr OptionSpec kTempoOption{
    "tempo", '\0', "N",
    "quarter notes a minute; default: the melody's\n"
    "own, else 120 (outside 4..899 the player plays 120)"};

const std::array kTempoOnly{kTempoOption};
const std::array kRenderOptions{
    OptionSpec{"output", 'o', "FILE", "the WAV file to write (needed)"},
    kTempoOption};

// The command line and the melody, or the exit status that ends the command.
struct MelodyCommand {
  CommandLine line;
  std::optional<MelodyInput> melody;
  std::optional<std::int32_t> tempo;  // --tempo
  std::optional<int> exit;
};

MelodyCommand Begin(const CommandSpec& spec,
                    const std::vector<std::string>& args, std::istream& in,
                    std::ostream& out, std::ostream& err) {
  MelodyCommand command{ReadCommandLine(spec, args), {}, {}, {}};
  if (command.line.help) {
    out << CommandHelp(spec);
    command.exit = kExitOk;
    return command;
  }
  std::string error = command.line.error;
  if (error.empty()) command.tempo = TempoOption(command.line, error);
  if (!error.empty()) {
    command.exit = UsageError(spec, error, err);
    return command;
  }
  const std::optional<std::string> file =
      command.line.operands.empty()
          ? std::nullopt
          : std::optional<std::string>(command.line.operands[0]);
  command.melody = ReadMelodyInput(file, in, err);
  if (!command.melody) command.exit = kExitUsage;
  return command;
}

// Writes a stream into a file replacement, in blocks.
class ReplacementBuffer final : public std::streambuf {
 public:
  explicit ReplacementBuffer(FileReplacement& file) : file_(file) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
  }

 private:
  int_type overflow(int_type c) override {
    if (sync() != 0) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override {
    const std::string_view pending(pbase(),
                                   static_cast<std::size_t>(pptr() - pbase()));
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return file_.Write(pending) ? 0 : -1;
  }

  FileReplacement& file_;
  std::array<char, 65536> buffer_;
};

int Written(const std::ostream& out) {
  return out.good() ? kExitOk : kExitFailure;
}

}  // namespace

const CommandSpec kKeysCommand{
    .name = "keys",
    .operands = "[FILE]",
    .summary = "the key presses that enter a melody into the phone",
    .description =
        "Print two lines: the number of notes, then the key presses that\n"
        "enter the melody into the phone, each item followed by \", \".\n"
        "Faulty notes show as ERROR.\n",
    .inputHelp = kMelodyInputHelp,
    .maxOperands = 1,
    .example =
        "  printf '8c2 4#f1 16-' | quillora-cli keys\n"
        "  quillora-cli keys melodies/fur_elise.qlr\n"};

const CommandSpec kCheckCommand{
    .name = "check",
    .operands = "[FILE]",
    .summary = "the faulty notes of a melody, with their reasons",
    .description =
        "Print every faulty note of a melody, one per line, as\n"
        "LINE:COLUMN: TOKEN: REASON; exit 1 when there is any.\n",
    .inputHelp = kMelodyInputHelp,
    .maxOperands = 1,
    .example = "  printf '8c2 4#e2 3c1' | quillora-cli check\n"};

const CommandSpec kExportRtttlCommand{
    .name = "export-rtttl",
    .operands = "[FILE]",
    .summary = "a melody as one RTTTL line",
    .description =
        "Print a melody, with its title and tempo, as one RTTTL "
        "line; a melody\nwith faulty notes is refused, naming "
        "them.\n",
    .inputHelp = kMelodyInputHelp,
    .options = kTempoOnly,
    .maxOperands = 1,
    .example = "  quillora-cli export-rtttl melodies/fur_elise.qlr\n"};

const CommandSpec kRenderCommand{
    .name = "render",
    .operands = "[FILE] -o OUTPUT",
    .summary = "write what the player sounds into a sound file",
    .description =
        "Write what the player sounds for a melody as a WAV file, without\n"
        "playing it. The file is written beside OUTPUT and put in its place\n"
        "when complete, so a failure leaves an existing OUTPUT as it was.\n",
    .inputHelp = kMelodyInputHelp,
    .options = kRenderOptions,
    .maxOperands = 1,
    .example =
        "  quillora-cli render melodies/fur_elise.qlr -o fur_elise.wav\n"};

int RunKeys(const std::vector<std::string>& args, std::istream& in,
            std::ostream& out, std::ostream& err) {
  MelodyCommand command = Begin(kKeysCommand, args, in, out, err);
  if (command.exit) return *command.exit;
  // One table for this run, as the window keeps one for its lifetime.
  const KeySequence sequence =
      GenerateKeySequence(command.melody->notes, ProgramNoteTable());
  out << sequence.noteCount << "\n" << sequence.keys << "\n";
  return Written(out);
}

int RunCheck(const std::vector<std::string>& args, std::istream& in,
             std::ostream& out, std::ostream& err) {
  MelodyCommand command = Begin(kCheckCommand, args, in, out, err);
  if (command.exit) return *command.exit;
  const std::vector<MelodyFault> faults =
      FindMelodyFaults(command.melody->notes);
  for (const MelodyFault& fault : faults) out << FormatFault(fault) << "\n";
  return faults.empty() ? Written(out) : kExitFailure;
}

int RunExportRtttl(const std::vector<std::string>& args, std::istream& in,
                   std::ostream& out, std::ostream& err) {
  MelodyCommand command = Begin(kExportRtttlCommand, args, in, out, err);
  if (command.exit) return *command.exit;
  const MelodyInput& melody = *command.melody;
  const RtttlExport exported = ExportRtttl(melody.title, melody.notes,
                                           MelodyTempo(melody, command.tempo));
  if (!exported.ok()) {
    err << "quillora-cli: export-rtttl: " << exported.error << "\n";
    return kExitFailure;
  }
  out << exported.text << "\n";
  return Written(out);
}

int RunRender(const std::vector<std::string>& args, std::istream& in,
              std::ostream& out, std::ostream& err) {
  MelodyCommand command = Begin(kRenderCommand, args, in, out, err);
  if (command.exit) return *command.exit;
  const std::optional<std::string> output = command.line.Value("output");
  if (!output || output->empty()) {
    return UsageError(kRenderCommand, "-o OUTPUT is needed", err);
  }
  FileReplacement file(*output);
  ReplacementBuffer buffer(file);
  std::ostream wav(&buffer);
  const MelodyRender render = RenderMelodyWav(
      command.melody->notes, MelodyTempo(*command.melody, command.tempo), wav);
  if (!render.ok() || !wav.flush() || !file.Commit()) {
    err << "quillora-cli: Unable to write to " << *output;
    if (!render.ok()) err << ": " << render.error;
    err << "\n";
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace quillora
