// A melody exported as a ringtone file: the one export that the window and
// the companion both call.
//
// Data flow: the output's extension picks the file format
// (audio_encoder.h). A FileReplacement makes a temporary file beside the
// output; a MelodySound records the melody (sound/player/melody_sound.h)
// at the format's rate, the ringtone's shaping (ringtone_shape.h) repeats,
// cuts and fades it, and the format's encoder writes it into the temporary
// file block by block, reporting progress after each block and stopping at
// a cancel. Only a complete file is renamed over the output; a failure or a
// cancel leaves the earlier file as it was and no temporary file. Memory
// stays the same whatever the melody's length: a block of frames, the
// encoder's state and the distinct tones of the melody.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "formats/audio_encoder.h"
#include "formats/ringtone_shape.h"

namespace quillora {

struct RingtoneRequest {
  std::string notes;             // the composer's notation
  std::int32_t tempo = 120;      // taken as the player takes it: 4 to 899
  std::string title;             // UTF-8; into the file's tags
  std::filesystem::path output;  // its extension picks the format
  RingtoneShape shape;           // its length limit unset: the format's own
};

struct ExportProgress {
  // Called on the exporting thread with the share done, 0 to 1, after each
  // block and at the end.
  std::function<void(double fraction)> onProgress;
  // Read from the exporting thread; once true the export stops.
  const std::atomic<bool>* cancel = nullptr;
};

struct RingtoneExport {
  // Empty when the file was written; otherwise why not, and the earlier
  // file (if any) is as it was.
  std::string error;
  bool cancelled = false;  // stopped by the cancel flag; error says so too
  // Written anyway, but not quite as asked: a cut at the length limit.
  std::vector<std::string> warnings;
  std::uint64_t durationMilliseconds = 0;  // of the ringtone written

  bool ok() const { return error.empty(); }
};

// The longest ringtone that `format` takes: 40 s for .m4r (an iPhone's
// limit), else 0 (any length).
std::uint64_t RingtoneLengthLimit(AudioFileFormat format);

// Writes the ringtone that `request` describes, as described above.
// Refuses an output whose extension is not a known one, naming the known
// ones, a shape of no repeats or more than 1000, and a melody that lasts no
// time (no note or rest the player takes), which some formats cannot hold.
RingtoneExport ExportRingtone(const RingtoneRequest& request,
                              const ExportProgress& progress = {});

}  // namespace quillora
