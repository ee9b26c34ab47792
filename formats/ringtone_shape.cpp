/*
 * Implements the ringtone stage. The constructor works out the whole length, any cut and the fade
 * from the melody's frame count. Read then walks through plays and pauses with two counters,
 * rewinding the melody for each new play. Fade scales the frames in place as they pass.
 */
#include "formats/ringtone_shape.h"

#include <algorithm>

namespace quillora {

ShapedRingtone::ShapedRingtone(FrameStream& melody, const RingtoneShape& shape)
    : melody_(melody),
      melodyFrames_(melody.FrameCount()),
      pauseFrames_(FramesOf(shape.pauseMilliseconds)) {
  const std::uint64_t repeats =
      std::clamp<std::uint32_t>(shape.repeats, 1, kMaxRingtoneRepeats);
  // Example: a melody of 16000 frames played 3 times with 4000-frame pauses gives 3*16000 + 2*4000
  // = 56000 frames, since no pause follows the last play.
  frames_ = repeats * melodyFrames_ + (repeats - 1) * pauseFrames_;
  fadeFrames_ = FramesOf(shape.fadeMilliseconds);
  const std::uint64_t limitMs = shape.maxLengthMilliseconds.value_or(0);
  if (limitMs > 0 && frames_ > FramesOf(limitMs)) {
    frames_ = FramesOf(limitMs);
    cut_ = true;
    // A cut keeps any longer fade that the shape asks for.
    fadeFrames_ = std::max(fadeFrames_, FramesOf(kCutFadeMilliseconds));
  }
  // This keeps frames_ - fadeFrames_ in Fade from going below zero.
  fadeFrames_ = std::min(fadeFrames_, frames_);
}

std::size_t ShapedRingtone::Read(std::span<std::int16_t> out) {
  const std::size_t channels = Channels();
  const std::size_t wanted = out.size() / channels;
  std::size_t done = 0;
  while (done < wanted && position_ < frames_) {
    const std::uint64_t partFrames = inPause_ ? pauseFrames_ : melodyFrames_;
    // At the end of a part it switches between play and pause and loops without reading, so a part
    // of zero frames is passed over.
    if (partPosition_ == partFrames) {
      inPause_ = !inPause_;
      partPosition_ = 0;
      if (!inPause_) melody_.Rewind();
      continue;
    }
    // This takes the smallest of the room left in out, the frames left in the part and the frames
    // left in the ringtone, so no read crosses a part boundary or the end.
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(
        {wanted - done, partFrames - partPosition_, frames_ - position_}));
    const std::span<std::int16_t> part =
        out.subspan(done * channels, count * channels);
    const std::size_t read = inPause_ ? 0 : melody_.Read(part);
    // A melody shorter than it said it was goes on as silence.
    std::fill(part.begin() + static_cast<std::ptrdiff_t>(read * channels),
              part.end(), std::int16_t{0});
    Fade(position_, part);
    partPosition_ += count;
    position_ += count;
    done += count;
  }
  return done;
}

// The counters are reset so the next Read starts the first play at frame 0; the lengths and cut_
// stay as they are.
void ShapedRingtone::Rewind() {
  melody_.Rewind();
  position_ = 0;
  inPause_ = false;
  partPosition_ = 0;
}

void ShapedRingtone::Fade(std::uint64_t first,
                          std::span<std::int16_t> out) const {
  // Frame f of the last fadeFrames_ is scaled by (frames_ - f) / fadeFrames_:
  // full at the fade's start, one step above silence on the last frame.
  const std::uint64_t fadeStart = frames_ - fadeFrames_;
  const std::size_t channels = Channels();
  const std::size_t frames = out.size() / channels;
  // With a fadeFrames_ of 0, fadeStart equals frames_, so from covers the whole span and nothing
  // is scaled or divided. Example: with frames_ 100 and a fade of 4, frame 96 keeps 4/4 and frame
  // 99 gets 1/4.
  const std::size_t from = static_cast<std::size_t>(std::min<std::uint64_t>(
      frames, fadeStart > first ? fadeStart - first : 0));
  for (std::size_t k = from; k < frames; ++k) {
    const std::uint64_t frame = first + k;
    const auto left = static_cast<std::int64_t>(frames_ - frame);
    for (std::size_t c = 0; c < channels; ++c) {
      std::int16_t& sample = out[k * channels + c];
      sample = static_cast<std::int16_t>(
          sample * left / static_cast<std::int64_t>(fadeFrames_));
    }
  }
}

}  // namespace quillora
