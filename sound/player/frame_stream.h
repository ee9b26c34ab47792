// A sound read from its start to its end, block by block, as many times as
// its reader likes: the melody render hands its samples on this way, and
// every stage after it (the ringtone's shaping, the file encoders) reads
// and passes them on in the same blocks, so that no stage ever holds the
// whole sound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace quillora {

class FrameStream {
 public:
  virtual ~FrameStream() = default;

  // Frames per second, 1000 to 384000.
  virtual std::uint32_t SampleRate() const = 0;
  // Samples per frame, 1 (mono) or 2 (left, right).
  virtual std::uint16_t Channels() const = 0;
  // The whole sound's length in frames, known before the first read.
  virtual std::uint64_t FrameCount() const = 0;

  // Fills `out` (interleaved 16-bit samples; its size a multiple of
  // Channels()) with the frames that follow the last read and returns how
  // many it wrote: fewer than fit only once the sound has ended.
  virtual std::size_t Read(std::span<std::int16_t> out) = 0;

  // Starts the sound again from its first frame.
  virtual void Rewind() = 0;
};

}  // namespace quillora
