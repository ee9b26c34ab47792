/*
 * Streams a FrameStream to an ostream as a 16-bit PCM WAV file: the header first, sized from
 * FrameCount before any read, then the samples in blocks of 16384 frames, each turned into
 * little-endian bytes. RenderMelodyWav builds a MelodySound from the text and tempo, copies its
 * length and format into the result, then writes it, so those fields are filled even when writing
 * fails.
 */
#include "sound/player/melody_render.h"

#include <limits>
#include <ostream>
#include <vector>

#include "sound/player/melody_sound.h"
#include "sound/synth/wave_header.h"

namespace quillora {

std::string WriteWav(FrameStream& sound, std::ostream& out,
                     const AfterBlock& afterBlock) {
  constexpr std::uint16_t kBits = 16;
  const std::uint16_t channels = sound.Channels();
  // 48000 stereo frames give 48000 * 2 * 2 = 192000 bytes.
  const std::uint64_t dataSize = sound.FrameCount() * channels * (kBits / 8u);
  // Keeps the data size plus 36 within 32 bits, so the header's sizes cannot overflow.
  if (dataSize > std::numeric_limits<std::uint32_t>::max() - 36) {
    return "the melody lasts too long for a WAV file";
  }
  const auto header = BuildWaveHeader(channels, kBits, sound.SampleRate(),
                                      static_cast<std::uint32_t>(dataSize));
  out.write(reinterpret_cast<const char*>(header.data()), header.size());

  constexpr std::size_t kBlockFrames = 16384;
  std::vector<std::int16_t> block(kBlockFrames * channels);
  std::vector<char> bytes(2 * block.size());
  std::uint64_t written = 0;
  // Ends when Read returns 0; a short read is followed by one more call that returns 0.
  while (const std::size_t frames = sound.Read(block)) {
    const std::size_t samples = frames * channels;
    for (std::size_t i = 0; i < samples; ++i) {
      // Through uint16, mask and shift give the two's-complement bytes, low first: -2 becomes 0xFE
      // then 0xFF.
      const auto sample = static_cast<std::uint16_t>(block[i]);
      bytes[2 * i] = static_cast<char>(sample & 0xFF);
      bytes[2 * i + 1] = static_cast<char>(sample >> 8);
    }
    out.write(bytes.data(), static_cast<std::streamsize>(2 * samples));
    if (!out) return "the WAV file could not be written";
    written += frames;
    // The count passed is cumulative, from the first block of this call.
    if (afterBlock && !afterBlock(written)) {
      return "the WAV file was stopped before its end";
    }
  }
  // Catches a failed header write when the sound has no frames, since no block check ran.
  if (!out) return "the WAV file could not be written";
  return {};
}

MelodyRender RenderMelodyWav(std::string_view melodyText, std::int32_t tempo,
                             std::ostream& out) {
  MelodySound sound(melodyText, tempo);
  MelodyRender result;
  result.lengthMilliseconds = sound.LengthMilliseconds();
  result.sampleRate = sound.SampleRate();
  result.channels = sound.Channels();
  result.bitsPerSample = 16;
  result.error = WriteWav(sound, out);
  return result;
}

}  // namespace quillora
