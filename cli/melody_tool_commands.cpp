/*
 * Runs four quillora-cli commands that read one melody and show or write what it becomes: its key
 * presses, its faulty notes, an RTTTL line or a sound file. Every Run function first calls Begin,
 * which prints help or reports usage errors, then reads the melody from the one file operand or
 * from standard input. Begin checks the shared --tempo option and any command-specific check
 * before it reads. A set exit status in Begin's result ends the command before any work; otherwise
 * the melody is present. RunRender's check fills a RingtoneShape and the output name, then
 * ExportRingtone writes the file while a ProgressLine reports the share done.
 */
#include "cli/melody_tool_commands.h"

#include <unistd.h>

#include <array>
#include <functional>
#include <iostream>
#include <ostream>

#include "base/text_ops.h"
#include "cli/melody_input.h"
#include "formats/audio_encoder.h"
#include "formats/ringtone_export.h"
#include "formats/rtttl_export.h"
#include "notation/key_sequence.h"
#include "notation/melody_faults.h"

namespace quillora {
namespace {

// Shared by export-rtttl's and render's option lists, so both show the same tempo help.
constexpr OptionSyntax kTempoOption{
    "tempo", '\0', "N",
    "quarter notes a minute; default: the melody's\n"
    "own, else 120 (outside 4..899 the player plays 120)"};

const std::array kTempoOnly{kTempoOption};
const std::array kRenderOptions{
    OptionSyntax{"output", 'o', "FILE",
                 "the file to write (needed); its extension picks\n"
                 "the format: .wav .ogg .oga .opus .flac .mp3 .m4a\n"
                 ".m4r"},
    kTempoOption,
    OptionSyntax{"repeat", '\0', "N",
                 "play the melody N times, 1..1000 (default 1)", "Ringtone:"},
    OptionSyntax{"pause", '\0', "MS",
                 "silence between two plays, in ms (default 0)"},
    OptionSyntax{"fade", '\0', "MS",
                 "fade out over the last MS ms (default 0)"},
    OptionSyntax{"max-length", '\0', "S",
                 "cut the ringtone at S seconds, fading out over\n"
                 "the last second (default: 40 for .m4r, the\n"
                 "longest an iPhone takes; else no limit)"}};

// A whole number of `option` within 0..maximum, or an error line.
std::optional<std::uint32_t> CountOption(const CommandLine& line,
                                         std::string_view option,
                                         std::uint32_t minimum,
                                         std::uint32_t maximum,
                                         std::string& error) {
  const std::optional<std::string> text = line.Value(option);
  // An absent option leaves `error` alone so the caller's default applies; once an earlier option
  // failed, later ones are not read, so only the first problem is reported.
  if (!text || !error.empty()) return std::nullopt;
  const std::optional<std::int32_t> value = ToInt32(*text);
  // The minimum is compared as a signed value so a negative number fails here instead of turning
  // into a huge unsigned one; for --repeat, "-3" gives "--repeat takes a whole number 1..1000, not
  // '-3'".
  if (!value || *value < static_cast<std::int64_t>(minimum) ||
      static_cast<std::uint32_t>(*value) > maximum) {
    error = "--" + std::string(option) + " takes a whole number " +
            std::to_string(minimum) + ".." + std::to_string(maximum) +
            ", not '" + *text + "'";
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(*value);
}

// Shows the share done on standard error, when that is a terminal.
class ProgressLine {
 public:
  // Output only goes out when the stream is std::cerr itself and file descriptor 2 is a terminal,
  // so a redirected standard error or any other stream gets no carriage returns or escape codes.
  explicit ProgressLine(std::ostream& err)
      : err_(err), shown_(&err == &std::cerr && ::isatty(2) == 1) {}
  ~ProgressLine() {
    // "\r\033[K" goes back to the line's start and erases it, and only when a percentage was
    // written, so the terminal line is left empty.
    if (shown_ && percent_ >= 0) err_ << "\r\033[K" << std::flush;
  }
  void Show(double fraction) {
    const int percent = static_cast<int>(fraction * 100);
    // The fraction is truncated, so 0.257 shows as 25. Writing only when the whole percentage
    // changes keeps the output to one update per percent however often the export calls back;
    // percent_ starts at -1 so the first call, even at 0 %, is shown.
    if (!shown_ || percent == percent_) return;
    percent_ = percent;
    err_ << "\rquillora-cli: rendering " << percent << " %" << std::flush;
  }

 private:
  std::ostream& err_;
  bool shown_;
  int percent_ = -1;
};

// The command line and the melody, or the exit status that ends the command.
struct MelodyCommand {
  CommandLine line;
  std::optional<MelodyInput> melody;
  std::optional<std::int32_t> tempo;  // --tempo
  // Set when the command must end with this status; when unset, `melody` holds a value, which the
  // Run functions rely on when they dereference it.
  std::optional<int> exit;
};

// Reads the command line, checks it (with `check` too, which gives an error
// line or nothing), then reads the melody.
MelodyCommand Begin(
    const CommandSyntax& syntax, const std::vector<std::string>& args,
    std::istream& in, std::ostream& out, std::ostream& err,
    const std::function<std::string(const CommandLine&)>& check = {}) {
  MelodyCommand command{ReadCommandLine(syntax, args), {}, {}, {}};
  // Help is checked before line.error, so --help prints the help and exits OK even beside faulty
  // options.
  if (command.line.help) {
    out << CommandHelp(syntax);
    command.exit = kExitOk;
    return command;
  }
  // Errors are taken in order: parse error, then --tempo, then `check`, each only while no earlier
  // one exists, so `check` never sees a line that failed to parse and only one error is reported.
  std::string error = command.line.error;
  if (error.empty()) command.tempo = TempoOption(command.line, error);
  if (error.empty() && check) error = check(command.line);
  if (!error.empty()) {
    command.exit = UsageError(syntax, error, err);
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

// Called after writing, so a failed write to `out` turns into kExitFailure.
int Written(const std::ostream& out) {
  return out.good() ? kExitOk : kExitFailure;
}

}  // namespace

const CommandSyntax kKeysCommand{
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

const CommandSyntax kCheckCommand{
    .name = "check",
    .operands = "[FILE]",
    .summary = "the faulty notes of a melody, with their reasons",
    .description =
        "Print every faulty note of a melody, one per line, as\n"
        "LINE:COLUMN: TOKEN: REASON; exit 1 when there is any.\n",
    .inputHelp = kMelodyInputHelp,
    .maxOperands = 1,
    .example = "  printf '8c2 4#e2 3c1' | quillora-cli check\n"};

const CommandSyntax kExportRtttlCommand{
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

const CommandSyntax kRenderCommand{
    .name = "render",
    .operands = "[FILE] -o OUTPUT",
    .summary = "write what the player sounds as a ringtone file",
    .description =
        "Write what the player sounds for a melody as a sound file for a\n"
        "phone, without playing it: WAV, Ogg Vorbis, Ogg Opus, FLAC, MP3, or\n"
        "AAC in MP4 (.m4a, and .m4r for an iPhone). The title goes into the\n"
        "file's tags. The file is written beside OUTPUT and put in its place\n"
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
  // Any fault gives kExitFailure even when the list was written well; with no faults the status
  // only reflects the stream.
  return faults.empty() ? Written(out) : kExitFailure;
}

int RunExportRtttl(const std::vector<std::string>& args, std::istream& in,
                   std::ostream& out, std::ostream& err) {
  MelodyCommand command = Begin(kExportRtttlCommand, args, in, out, err);
  if (command.exit) return *command.exit;
  const MelodyInput& melody = *command.melody;
  const RtttlExport exported = ExportRtttl(melody.title, melody.notes,
                                           MelodyTempo(melody, command.tempo));
  // A refused melody prints only the error to standard error and nothing to `out`.
  if (!exported.ok()) {
    err << "quillora-cli: export-rtttl: " << exported.error << "\n";
    return kExitFailure;
  }
  out << exported.text << "\n";
  return Written(out);
}

int RunRender(const std::vector<std::string>& args, std::istream& in,
              std::ostream& out, std::ostream& err) {
  // Declared before Begin so the check lambda can fill them by reference; they are used only when
  // Begin returns no exit status.
  RingtoneShape shape;
  std::string output;
  MelodyCommand command =
      Begin(kRenderCommand, args, in, out, err, [&](const CommandLine& line) {
        std::string error;
        // Each count falls back to its default when absent or when an earlier count failed; the
        // lambda returns the first error, which Begin reports as a usage error. For "--repeat 0
        // --pause x" only the --repeat problem is named.
        shape.repeats = CountOption(line, "repeat", 1, 1000, error).value_or(1);
        shape.pauseMilliseconds =
            CountOption(line, "pause", 0, 3600000, error).value_or(0);
        shape.fadeMilliseconds =
            CountOption(line, "fade", 0, 3600000, error).value_or(0);
        if (const auto seconds =
                CountOption(line, "max-length", 1, 36000, error)) {
          // Seconds become milliseconds in 64 bits: --max-length 40 gives 40000 ms, and the
          // largest, 36000, gives 36000000. Without the option, maxLengthMilliseconds keeps
          // RingtoneShape's own value.
          shape.maxLengthMilliseconds = std::uint64_t{*seconds} * 1000;
        }
        output = line.Value("output").value_or("");
        if (error.empty() && output.empty()) error = "-o OUTPUT is needed";
        if (error.empty() && !AudioFileFormatFor(output)) {
          error = "cannot tell the format of '" + output +
                  "' by its extension; known: " + KnownAudioExtensions();
        }
        return error;
      });
  if (command.exit) return *command.exit;
  const MelodyInput& melody = *command.melody;
  // Made before the export so the onProgress callback can update it; it is destroyed when
  // RunRender returns, clearing the line if it was shown.
  ProgressLine progress(err);
  const RingtoneExport exported =
      ExportRingtone({melody.notes, MelodyTempo(melody, command.tempo),
                      melody.title, output, shape},
                     {.onProgress = [&progress](double fraction) {
                       progress.Show(fraction);
                     }});
  for (const std::string& warning : exported.warnings) {
    err << "quillora-cli: warning: " << warning << "\n";
  }
  if (!exported.ok()) {
    err << "quillora-cli: Unable to write to " << output << ": "
        << exported.error << "\n";
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace quillora
