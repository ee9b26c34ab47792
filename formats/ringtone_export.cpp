/*
 * Turns a melody into a ringtone audio file. The request is checked, and a temporary file for the
 * output is opened before any work. The melody is then rendered as sound, shaped by the request's
 * repeats and length limit, encoded into the temporary file, and only then committed as the
 * output. Progress runs from 0 to 1 through the optional callback. The optional cancel flag is
 * checked after rendering, during encoding and after encoding, and a cancel at any of those points
 * returns CancelledExport. Warnings tell when the length limit cut the ringtone, or when an .m4r
 * lasts longer than an iPhone allows.
 */
#include "formats/ringtone_export.h"

#include <cstdio>

#include "files/file_replacement.h"
#include "sound/player/melody_sound.h"

namespace quillora {
namespace {

// "40 s", "12.5 s": whole tenths of a second.
std::string Seconds(std::uint64_t milliseconds) {
  char text[32];
  // Tenths are truncated, not rounded: 12549 ms gives 125 tenths and "12.5 s", while 40000 ms
  // gives "40 s".
  const std::uint64_t tenths = milliseconds / 100;
  if (tenths % 10 == 0) {
    std::snprintf(text, sizeof text, "%llu s",
                  static_cast<unsigned long long>(tenths / 10));
  } else {
    std::snprintf(text, sizeof text, "%llu.%llu s",
                  static_cast<unsigned long long>(tenths / 10),
                  static_cast<unsigned long long>(tenths % 10));
  }
  return text;
}

bool Cancelled(const ExportProgress& progress) {
  // Without a cancel flag, the export is never cancelled.
  return progress.cancel && progress.cancel->load();
}

void Report(const ExportProgress& progress, double fraction) {
  if (progress.onProgress) progress.onProgress(fraction);
}

RingtoneExport CancelledExport() {
  RingtoneExport result;
  result.error = "the export was cancelled";
  result.cancelled = true;
  return result;
}

}  // namespace

std::uint64_t RingtoneLengthLimit(AudioFileFormat format) {
  // Only .m4r has a limit of its own, and every other format gets 0.
  return format == AudioFileFormat::kM4r ? kIphoneRingtoneMilliseconds : 0;
}

RingtoneExport ExportRingtone(const RingtoneRequest& request,
                              const ExportProgress& progress) {
  RingtoneExport result;
  const std::optional<AudioFileFormat> format =
      AudioFileFormatFor(request.output);
  if (!format) {
    result.error = "unknown ringtone file type '" +
                   request.output.extension().string() +
                   "': the known ones are " + KnownAudioExtensions();
    return result;
  }
  if (request.shape.repeats < 1 ||
      request.shape.repeats > kMaxRingtoneRepeats) {
    result.error = "a ringtone plays its melody 1 to " +
                   std::to_string(kMaxRingtoneRepeats) + " times";
    return result;
  }
  // The temporary file first, so that an unwritable folder is told at once
  // rather than after the render.
  FileReplacement replacement(request.output);
  if (!replacement.ok()) {
    result.error =
        "unable to write to " + request.output.string() +
        (MayReplaceFile(request.output) ? ": its folder is missing or read-only"
                                        : ": it is read-only or not a file");
    return result;
  }
  Report(progress, 0.0);

  MelodySound melody(request.notes, request.tempo, AudioFileSampleRate(*format),
                     progress.cancel);
  if (melody.Cancelled() || Cancelled(progress)) return CancelledExport();
  if (melody.FrameCount() == 0) {
    result.error =
        "the melody lasts no time: a ringtone needs a note or a rest";
    return result;
  }
  RingtoneShape shape = request.shape;
  // A limit given in the request wins, and the format's own limit applies only when none was
  // given.
  if (!shape.maxLengthMilliseconds) {
    shape.maxLengthMilliseconds = RingtoneLengthLimit(*format);
  }
  ShapedRingtone ringtone(melody, shape);
  // Integer division truncates the duration to whole milliseconds.
  result.durationMilliseconds =
      ringtone.FrameCount() * 1000 / ringtone.SampleRate();

  const std::uint64_t total = ringtone.FrameCount();
  const std::string error = EncodeAudioFile(
      *format, ringtone, request.title, replacement.TemporaryPath(),
      [&](std::uint64_t framesWritten) {
        Report(progress,
               static_cast<double>(framesWritten) / static_cast<double>(total));
        // The callback returns whether to go on, which is false once the cancel flag is set.
        return !Cancelled(progress);
      });
  // Cancellation is checked before the encoder's error, so an encode stopped by a cancel reports
  // the cancel rather than a write failure.
  if (Cancelled(progress)) return CancelledExport();
  if (!error.empty()) {
    result.error =
        "unable to write to " + request.output.string() + ": " + error;
    return result;
  }
  // Commit is reached only after a complete encode, and every earlier return skips it.
  if (!replacement.Commit()) {
    result.error = "unable to write to " + request.output.string();
    return result;
  }

  if (ringtone.WasCut()) {
    const std::uint64_t limit = *shape.maxLengthMilliseconds;
    // An .m4r cut at exactly the iPhone limit is explained by that limit. Any other cut, including
    // an .m4r cut by a different limit in the request, names the limit that was asked for.
    result.warnings.push_back(
        *format == AudioFileFormat::kM4r && limit == kIphoneRingtoneMilliseconds
            ? "the ringtone was cut to " + Seconds(limit) +
                  ", the longest an iPhone ringtone may last"
            : "the ringtone was cut to " + Seconds(limit) +
                  ", the length limit asked for");
  } else if (*format == AudioFileFormat::kM4r &&
             result.durationMilliseconds > kIphoneRingtoneMilliseconds) {
    // A request limit above the iPhone's lets an .m4r run longer, which is kept but warned of.
    result.warnings.push_back(
        "the ringtone lasts " + Seconds(result.durationMilliseconds) +
        ", longer than the " + Seconds(kIphoneRingtoneMilliseconds) +
        " an iPhone ringtone may last");
  }
  Report(progress, 1.0);
  return result;
}

}  // namespace quillora
