// A whole melody as a WAV file: exactly what the melody player sounds,
// rendered offline without waiting in real time.
//
// Data flow: a MelodySound (melody_sound.h) records the player's sounds on
// a virtual clock and hands the samples on block by block; WriteWav puts a
// header in front, sized from the sound's length, which is known before the
// first block, and writes each block as it comes. The file lasts exactly
// the sum of the player's waits, and at no time is the whole sound in
// memory.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "sound/player/frame_stream.h"

namespace quillora {

struct MelodyRender {
  // Empty when the file was written; otherwise why not (nothing, or a
  // partial file, was written to the stream).
  std::string error;
  std::uint64_t lengthMilliseconds = 0;  // the sum of the player's waits
  std::uint32_t sampleRate = 0;
  std::uint16_t channels = 0;
  std::uint16_t bitsPerSample = 0;

  bool ok() const { return error.empty(); }
};

// Called after each block written with the number of frames written so
// far; returning false stops the writing.
using AfterBlock = std::function<bool(std::uint64_t framesWritten)>;

// Writes `sound`, from where it stands to its end, to `out` as a RIFF PCM
// WAV file of 16-bit samples at the sound's rate and channels. Returns
// empty when the whole file was written; else why not: a sound too long for
// one WAV file (4 GB; nothing is written), a failing stream, or a stop
// asked for by `afterBlock` (a partial file is written).
std::string WriteWav(FrameStream& sound, std::ostream& out,
                     const AfterBlock& afterBlock = {});

// Renders `melodyText` (the composer's notation) at `tempo` (taken as the
// player takes it) and writes it to `out` as WriteWav does, in the format
// of the player's voice.
MelodyRender RenderMelodyWav(std::string_view melodyText, std::int32_t tempo,
                             std::ostream& out);

}  // namespace quillora
