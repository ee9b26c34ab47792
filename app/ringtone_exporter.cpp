/*
 * Exports the melody as a ringtone audio file on a worker thread while a progress window shows.
 * ExportFromDialog asks for the file and for the repeats, pause and fade, then Start launches the
 * worker. The worker calls ExportRingtone with a progress callback and a cancel flag that the
 * progress window's Cancel sets. Progress updates and the final Finished call are posted to the
 * window thread, where the worker is joined. Only one export runs at a time.
 */
#include "app/ringtone_exporter.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "app/imported_melody.h"
#include "app/main_window.h"
#include "base/text_ops.h"
#include "toolkit/file_dialog.h"
#include "toolkit/number_fields_dialog.h"

namespace quillora {
namespace {

// The longest pause between plays and the longest fade the options offer.
constexpr int kMaxOptionMilliseconds = 60000;

// Pairs a format with the file patterns its dialog filter entry lists.
struct FormatFilter {
  AudioFileFormat format;
  const char* patterns;
};

// The order of these entries is the order the save dialog's filter shows the formats.
constexpr FormatFilter kFormatFilters[] = {
    {AudioFileFormat::kWav, "*.wav"},
    {AudioFileFormat::kOggVorbis, "*.ogg;*.oga"},
    {AudioFileFormat::kOggOpus, "*.opus"},
    {AudioFileFormat::kFlac, "*.flac"},
    {AudioFileFormat::kMp3, "*.mp3"},
    {AudioFileFormat::kM4a, "*.m4a"},
    {AudioFileFormat::kM4r, "*.m4r"},
};

// The export's own message begins with "unable to write to" when the file
// could not be written; any other says why the melody could not be.
std::string FailureText(const std::string& error,
                        const std::filesystem::path& output) {
  constexpr std::string_view kUnableToWrite = "unable to write to";
  // For example, "unable to write to x.wav" becomes "Unable to write to x.wav".
  if (error.starts_with(kUnableToWrite)) return "U" + error.substr(1);
  // Any other message is prefixed with the chosen path.
  return "Unable to write to " + output.string() + ": " + error;
}

}  // namespace

// Builds alternating name and pattern fields, for example "<WAV name>|*.wav|<Ogg
// name>|*.ogg;*.oga", with names taken from AudioFileFormatName.
std::string RingtoneFileFilter() {
  std::string filter;
  for (const FormatFilter& entry : kFormatFilters) {
    if (!filter.empty()) filter += '|';
    filter +=
        std::string(AudioFileFormatName(entry.format)) + '|' + entry.patterns;
  }
  return filter;
}

RingtoneExporter::RingtoneExporter(TForm1& form)
    : form_(form), progress_(form, "Export ringtone") {
  form_.Memo1->AddMenuItem(std::string(kExportRingtoneItem),
                           [this] { ExportFromDialog(); });
  // The flag is shared with the worker through ExportProgress::cancel, and the export checks it
  // while it runs.
  progress_.OnCancel = [this] { cancel_ = true; };
}

// Cancelling first lets a running export end soon, so the join does not wait for the whole file.
RingtoneExporter::~RingtoneExporter() {
  cancel_ = true;
  if (worker_.joinable()) worker_.join();
}

void RingtoneExporter::ExportFromDialog() {
  // A second export is refused while worker_ still holds a thread.
  if (Running()) {
    throw std::runtime_error(
        "A ringtone is being written; wait for it, or cancel it, first");
  }
  // A tempo field without a number is refused before the dialog, as Play
  // refuses it.
  const std::int32_t tempo = StrToInt(form_.Edit3->Text());
  TSaveDialog dialog(nullptr);
  dialog.SetTitle("Export ringtone");
  dialog.SetFilter(RingtoneFileFilter());
  dialog.SetDefaultExt("wav");
  if (!dialog.Execute()) return;
  const std::filesystem::path output = dialog.FileName();
  // The format comes from the chosen name's extension, not from the filter entry selected.
  const std::optional<AudioFileFormat> format = AudioFileFormatFor(output);
  if (!format) {
    throw std::runtime_error("Cannot tell the format of " + output.string() +
                             " by its extension; the known ones are " +
                             KnownAudioExtensions());
  }
  // shape_ keeps the options between exports, so each dialog opens with the last values.
  if (!ChooseShape(*format)) return;
  Start({form_.Memo1->Text(), tempo, form_.Edit1->Text(), output, shape_});
}

bool RingtoneExporter::ChooseShape(AudioFileFormat format) {
  NumberFieldsDialog dialog;
  dialog.SetTitle("Ringtone options");
  const std::size_t repeats =
      dialog.AddField({"Plays of the melody:", static_cast<int>(shape_.repeats),
                       1, static_cast<int>(kMaxRingtoneRepeats), ""});
  const std::size_t pause = dialog.AddField(
      {"Pause between plays:", static_cast<int>(shape_.pauseMilliseconds), 0,
       kMaxOptionMilliseconds, "ms"});
  const std::size_t fade = dialog.AddField(
      {"Fade out over the end:", static_cast<int>(shape_.fadeMilliseconds), 0,
       kMaxOptionMilliseconds, "ms"});
  // A limit of 0 means the format allows any length; otherwise it is in milliseconds and shown in
  // whole seconds, so 40500 shows as "40".
  const std::uint64_t limit = RingtoneLengthLimit(format);
  const std::string name(AudioFileFormatName(format));
  dialog.SetNote(
      limit > 0 ? "A ringtone in " + name + " lasts at most " +
                      std::to_string(limit / 1000) +
                      " s: a longer one is cut there and fades out over at "
                      "least its last second."
                : "A ringtone in " + name + " may last any length.");
  if (!dialog.Execute()) return false;
  // The dialog bounds each value to the ranges given above, so these casts get non-negative
  // numbers.
  shape_.repeats = static_cast<std::uint32_t>(dialog.Value(repeats));
  shape_.pauseMilliseconds = static_cast<std::uint32_t>(dialog.Value(pause));
  shape_.fadeMilliseconds = static_cast<std::uint32_t>(dialog.Value(fade));
  return true;
}

void RingtoneExporter::Start(RingtoneRequest request) {
  // The flag is reset before the thread starts, so a cancel from an earlier export does not stop
  // this one.
  cancel_ = false;
  progress_.Show("Writing " + request.output.filename().string() + "\u2026");
  worker_ = std::thread([this, request = std::move(request)] {
    // Progress is posted only when the whole percentage changes, which keeps the window queue to
    // about a hundred posts.
    int percentShown = -1;
    const ExportProgress progress{.onProgress =
                                      [this, &percentShown](double fraction) {
                                        const int percent =
                                            static_cast<int>(fraction * 100.0);
                                        if (percent == percentShown) return;
                                        percentShown = percent;
                                        windowThread_.Post([this, fraction] {
                                          progress_.SetFraction(fraction);
                                        });
                                      },
                                  .cancel = &cancel_};
    RingtoneExport result;
    try {
      result = ExportRingtone(request, progress);
    } catch (const std::exception& error) {
      // An exception becomes an error in the result, so Finished is still posted and the worker is
      // still joined.
      result.error = error.what();
    }
    windowThread_.Post([this, result = std::move(result),
                        output = request.output] { Finished(result, output); });
  });
}

void RingtoneExporter::Finished(const RingtoneExport& result,
                                const std::filesystem::path& output) {
  // The worker's last act was to post this call: it is ending, if not gone.
  worker_.join();
  progress_.Hide();
  // A cancelled export closes the progress window without a message.
  if (result.cancelled) return;
  // The error is thrown from the window thread's posted call, not from the worker.
  if (!result.ok()) throw std::runtime_error(FailureText(result.error, output));
  ShowWarnings("The ringtone " + output.filename().string() +
                   " was written with this change:",
               result.warnings);
}

}  // namespace quillora
