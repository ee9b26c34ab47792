/*
 * Writes the WAV header field by field through a cursor that advances as each tag or little-endian
 * number is stored; the sizes passed in are written as given.
 */
#include "sound/synth/wave_header.h"

#include <cstring>

namespace quillora {
namespace {

// The calls in BuildWaveHeader fill exactly 44 bytes; a new field without a larger kWaveHeaderSize
// would write past the array.
class HeaderWriter {
 public:
  explicit HeaderWriter(std::array<std::uint8_t, kWaveHeaderSize>& header)
      : out_(header.data()) {}

  // The literal holds four characters and its terminating null; only the four are copied.
  void Tag(const char (&tag)[5]) {
    std::memcpy(out_, tag, 4);
    out_ += 4;
  }
  void U16(std::uint16_t value) {
    *out_++ = static_cast<std::uint8_t>(value);
    *out_++ = static_cast<std::uint8_t>(value >> 8);
  }
  void U32(std::uint32_t value) {
    U16(static_cast<std::uint16_t>(value));
    U16(static_cast<std::uint16_t>(value >> 16));
  }

 private:
  std::uint8_t* out_;
};

}  // namespace

std::array<std::uint8_t, kWaveHeaderSize> BuildWaveHeader(
    std::uint16_t channels, std::uint16_t bitsPerSample,
    std::uint32_t sampleRate, std::uint32_t dataSize) {
  const std::uint32_t bytesPerSample = bitsPerSample / 8u;
  std::array<std::uint8_t, kWaveHeaderSize> header{};
  HeaderWriter out(header);
  out.Tag("RIFF");
  // The RIFF size counts everything after this field: 44 - 8 = 36 header bytes plus the samples.
  out.U32(dataSize + 36);
  out.Tag("WAVE");
  out.Tag("fmt ");
  out.U32(16);
  out.U16(1);
  out.U16(channels);
  out.U32(sampleRate);
  // Example: stereo 16-bit at 44100 gives 176400 bytes per second and a block alignment of 4.
  out.U32(channels * sampleRate * bytesPerSample);
  out.U16(static_cast<std::uint16_t>(bytesPerSample * channels));
  out.U16(bitsPerSample);
  out.Tag("data");
  out.U32(dataSize);
  return header;
}

}  // namespace quillora
