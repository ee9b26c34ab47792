// A melody shaped into a ringtone: played a number of times with a pause
// between, cut at a length limit and faded out over its end.
//
// Data flow: a stage between the render and a file's encoder. It reads the
// melody's frames block by block (rewinding it for each further play),
// passes them on with silence for the pauses, stops at the limit, and
// scales the frames of the fade as they go by; it holds no frames itself.
// The whole length is worked out up front from the melody's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "sound/player/frame_stream.h"

namespace quillora {

inline constexpr std::uint32_t kMaxRingtoneRepeats = 1000;
// The shortest fade over a cut: a melody stopped mid-note must not click.
inline constexpr std::uint32_t kCutFadeMilliseconds = 1000;
// The longest an iPhone ringtone may last.
inline constexpr std::uint64_t kIphoneRingtoneMilliseconds = 40000;

struct RingtoneShape {
  std::uint32_t repeats = 1;            // plays of the melody, 1 to 1000
  std::uint32_t pauseMilliseconds = 0;  // silence between two plays
  std::uint32_t fadeMilliseconds = 0;   // linear fade to silence at the end
  // The longest it may last; 0: any length. Left unset, the exporter puts
  // in the file format's own limit (ExportRingtone); the shaping takes it as
  // no limit.
  std::optional<std::uint64_t> maxLengthMilliseconds;
};

class ShapedRingtone final : public FrameStream {
 public:
  // Reads `melody` (from its start; it must outlive this) shaped by
  // `shape`, whose repeats are taken within 1 to 1000. A ringtone longer
  // than the limit is cut there and fades out over at least the last
  // second (over all of it when it is shorter); a fade longer than the
  // ringtone fades all of it.
  ShapedRingtone(FrameStream& melody, const RingtoneShape& shape);

  std::uint32_t SampleRate() const override { return melody_.SampleRate(); }
  std::uint16_t Channels() const override { return melody_.Channels(); }
  std::uint64_t FrameCount() const override { return frames_; }
  std::size_t Read(std::span<std::int16_t> out) override;
  void Rewind() override;

  // Whether the limit cut the ringtone short.
  bool WasCut() const { return cut_; }

 private:
  std::uint64_t FramesOf(std::uint64_t milliseconds) const {
    return milliseconds * melody_.SampleRate() / 1000;
  }
  // Scales `frames` frames at `out`, which start at frame `first`, by the
  // fade.
  void Fade(std::uint64_t first, std::span<std::int16_t> out) const;

  FrameStream& melody_;
  std::uint64_t melodyFrames_ = 0;
  std::uint64_t pauseFrames_ = 0;
  std::uint64_t fadeFrames_ = 0;
  std::uint64_t frames_ = 0;
  bool cut_ = false;

  std::uint64_t position_ = 0;      // frames read since the start
  bool inPause_ = false;            // between two plays
  std::uint64_t partPosition_ = 0;  // frames read of the play or pause
};

}  // namespace quillora
