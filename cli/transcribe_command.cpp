/*
 * Runs the transcribe command: it reads the command line against kTranscribeCommand, decodes the
 * recording from a named file or from standard input, transcribes it and hands the title, notes
 * and tempo to EmitMelodyFile. One ProgressLine covers both stages. Decoding fills the first
 * kDecodingShare of the percentage and transcription fills the rest. Each error goes to err after
 * the input's name. An unreadable recording returns kExitUsage and a failed transcription returns
 * kExitFailure.
 */
#include "cli/transcribe_command.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <ostream>

#include "cli/melody_file_commands.h"
#include "cli/melody_input.h"
#include "formats/audio_decoder.h"
#include "transcribe/transcriber.h"

namespace quillora {
namespace {

// The presence of confidence is tested with Has(), while title and output are read as values with
// Value() in RunTranscribe.
const std::array kTranscribeOptions{
    OptionSyntax{"output", 'o', "FILE.qlr",
                 "save the melody file there instead of printing it"},
    OptionSyntax{"title", '\0', "T",
                 "the title; default: the recording's title tag,\n"
                 "else its file name"},
    OptionSyntax{"confidence", '\0', "",
                 "list every note heard on standard error: its\n"
                 "time, its tokens and how sure the hearing is"}};

// "transcribing fe.mp3: 42%" over itself on a terminal; nothing elsewhere.
class ProgressLine {
 public:
  // Whether standard error is a terminal is decided once, here. When it is not, Show and Clear
  // write nothing, so redirected error output never receives carriage returns.
  ProgressLine(std::ostream& err, std::string name)
      : err_(err), name_(std::move(name)), shown_(::isatty(STDERR_FILENO)) {}
  // Clearing here also erases the line when RunTranscribe returns early, for example after
  // ReadInputBytes fails.
  ~ProgressLine() { Clear(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void Show(double fraction) {
    if (!shown_) return;
    // The fraction is truncated, so 0.427 shows as 42%. A write happens only when the whole
    // percentage changes, so many callbacks within one percent produce one write; the leading "\r"
    // makes each write overwrite the last.
    const int percent = static_cast<int>(fraction * 100);
    if (percent == percent_) return;
    percent_ = percent;
    err_ << "\rquillora-cli: transcribing " << name_ << ": " << percent << "%"
         << std::flush;
  }
  void Clear() {
    // A negative percent_ means nothing is on the line since the last Clear, so a second Clear
    // (such as the destructor's after an explicit one) writes nothing. "\r" followed by
    // erase-to-end-of-line blanks the progress text.
    if (!shown_ || percent_ < 0) return;
    err_ << "\r\033[K" << std::flush;
    percent_ = -1;
  }

 private:
  std::ostream& err_;
  std::string name_;
  bool shown_;
  int percent_ = -1;
};

// Notes are numbered from 1. The index and the confidence get fixed-width columns, and the tokens
// are streamed after the buffer, so their length is not limited by its 64 bytes.
void ListNotes(const Transcription& melody, std::ostream& err) {
  err << "note  time     confidence  tokens\n";
  for (std::size_t i = 0; i < melody.heard.size(); ++i) {
    const TranscribedNote& note = melody.heard[i];
    char line[64];
    std::snprintf(line, sizeof line, "%4zu  %s  %10.2f  ", i + 1,
                  RecordingTime(note.startSeconds).c_str(), note.confidence);
    err << line << note.tokens << "\n";
  }
}

}  // namespace

const CommandSyntax kTranscribeCommand{
    .name = "transcribe",
    .operands = "[FILE]",
    .summary = "a recording of a ringtone written down as a melody",
    .description =
        "Listen to a recording of a ringtone and write it down for the\n"
        "phone's composer: its notes, their lengths and one tempo, printed\n"
        "as a melody file or saved with -o. The recording may be WAV, FLAC,\n"
        "Ogg Vorbis, Opus, MP3, M4A/AAC or the sound of an MP4 or WebM\n"
        "video, of at most 10 minutes. What needs a listen (notes heard\n"
        "unsurely, octaves moved, sounds left out) is reported on standard\n"
        "error.\n",
    .inputHelp =
        "The recording comes from FILE, or from standard input when FILE is\n"
        "absent or '-' (at most 16 MiB), and is recognised by its content.\n",
    .options = kTranscribeOptions,
    .maxOperands = 1,
    .notes =
        "One voice of plain tones at a steady tempo transcribes best: a\n"
        "phone playing its ringtone, even through its loudspeaker into a\n"
        "microphone. Noise, speech and chords give \"no melody found\".\n",
    .example =
        "  quillora-cli render melodies/fur_elise.qlr -o fur_elise.wav\n"
        "  quillora-cli transcribe fur_elise.wav -o heard.qlr\n"};

int RunTranscribe(const std::vector<std::string>& args, std::istream& in,
                  std::ostream& out, std::ostream& err) {
  const CommandLine line = ReadCommandLine(kTranscribeCommand, args);
  // Help is tested before ok(), so a help request is answered even when the rest of the line would
  // be a usage error.
  if (line.help) {
    out << CommandHelp(kTranscribeCommand);
    return kExitOk;
  }
  if (!line.ok()) return UsageError(kTranscribeCommand, line.error, err);
  // Having no operand and having "-" both leave file empty, and every later branch then reads
  // standard input.
  const std::optional<std::string> file =
      line.operands.empty() || line.operands[0] == "-"
          ? std::nullopt
          : std::optional(line.operands[0]);
  const std::string name = InputName(file);

  ProgressLine progress(err, name);
  AudioDecodeOptions decoding;
  decoding.sampleRate = kTranscriptionRate;
  decoding.longestSeconds = kLongestTranscription;
  // Decoding reports 0 to 1, which is scaled into the first kDecodingShare of the bar:
  // half-decoded shows kDecodingShare / 2.
  decoding.onProgress = [&](double fraction) {
    progress.Show(kDecodingShare * fraction);
  };
  DecodedAudio recording;
  // A named file is decoded from its path. Standard input is first read whole into memory, then
  // decoded from those bytes.
  if (file) {
    recording = DecodeAudioFile(*file, decoding);
  } else {
    const std::optional<std::string> bytes = ReadInputBytes(file, in, err);
    if (!bytes) return kExitUsage;
    recording = DecodeAudioBytes(
        {reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()},
        decoding);
  }
  if (!recording.ok()) {
    // Clearing first makes the message start on a blank line instead of after the percentage.
    progress.Clear();
    err << "quillora-cli: " << name << ": " << recording.error << "\n";
    return kExitUsage;
  }

  TranscribeProgress transcribing;
  // Transcription continues where decoding stopped, mapping its 0 to 1 onto kDecodingShare to 1.
  transcribing.onProgress = [&](double fraction) {
    progress.Show(kDecodingShare + (1 - kDecodingShare) * fraction);
  };
  const Transcription melody =
      TranscribeMelody(recording.samples, recording.sampleRate, transcribing);
  // The line is cleared before anything else is written to err: errors, warnings and the note
  // list.
  progress.Clear();
  if (!melody.ok()) {
    err << "quillora-cli: " << name << ": " << melody.error << "\n";
    return kExitFailure;
  }
  for (const std::string& warning : melody.warnings) {
    err << "quillora-cli: warning: " << warning << "\n";
  }
  if (line.Has("confidence")) ListNotes(melody, err);

  // The title is the recording's tag, else the file name without its extension ("fe.mp3" gives
  // "fe"). It stays empty for untagged standard input, and --title overrides all of these.
  std::string title = recording.title;
  if (title.empty() && file) {
    title = std::filesystem::path(*file).stem().string();
  }
  return EmitMelodyFile({line.Value("title").value_or(title), melody.notes,
                         std::to_string(melody.tempo)},
                        line.Value("output"), out, err);
}

}  // namespace quillora
