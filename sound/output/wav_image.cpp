/*
 * Walks the chunks of a RIFF WAVE image from byte 12, taking the PCM format from "fmt " and
 * returning at the first "data" chunk, whose samples stay a view into the caller's image. Values
 * are assembled little-endian byte by byte, so neither alignment nor host byte order matters. Each
 * bound is checked against the bytes left in the image before reading, and other chunks are
 * skipped by their padded size.
 */
#include "sound/output/wav_image.h"

#include <algorithm>
#include <cstring>

namespace quillora {
namespace {

std::uint32_t Read32(const std::uint8_t* p) {
  // Bytes 0 to 2 are shifted as int; only byte 3 is cast to unsigned so that its shift cannot
  // reach the sign bit.
  return p[0] | (p[1] << 8) | (p[2] << 16) |
         (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Read16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
bool IsTag(const std::uint8_t* p, const char* tag) {
  return std::memcmp(p, tag, 4) == 0;
}

}  // namespace

std::optional<WavFormat> ReadWavFormat(std::span<const std::uint8_t> image) {
  if (image.size() < 12 || !IsTag(image.data(), "RIFF") ||
      !IsTag(image.data() + 8, "WAVE")) {
    return std::nullopt;
  }
  WavFormat format;
  bool haveFormat = false;
  std::size_t pos = 12;
  // pos never passes the image's size (see the check below), so this never wraps.
  while (image.size() - pos >= 8) {
    const std::uint8_t* chunk = image.data() + pos;
    const std::uint32_t size = Read32(chunk + 4);
    const std::size_t bodyStart = pos + 8;
    const std::size_t available = image.size() - bodyStart;
    if (IsTag(chunk, "fmt ")) {
      // 16 bytes is the smallest PCM body; a larger stated size is accepted, though only 16 bytes
      // are read.
      if (size < 16 || available < 16) return std::nullopt;
      const std::uint8_t* body = chunk + 8;
      if (Read16(body) != 1) return std::nullopt;  // PCM only
      format.channels = Read16(body + 2);
      format.sampleRate = Read32(body + 4);
      format.bitsPerSample = Read16(body + 14);
      if ((format.channels != 1 && format.channels != 2) ||
          (format.bitsPerSample != 8 && format.bitsPerSample != 16) ||
          format.sampleRate == 0) {
        return std::nullopt;
      }
      haveFormat = true;
    } else if (IsTag(chunk, "data")) {
      // A "data" chunk before any "fmt " chunk rejects the image.
      if (!haveFormat) return std::nullopt;
      // A size past the image's end is clipped, then cut to whole frames: at 4 bytes per stereo
      // 16-bit frame, 1001 bytes give 1000.
      std::size_t length = std::min<std::size_t>(size, available);
      length -= length % format.FrameSize();
      format.samples = image.subspan(bodyStart, length);
      return format;
    }
    // Chunks are padded to an even length.
    const std::size_t advance = 8 + static_cast<std::size_t>(size) + (size & 1);
    // A chunk stated to run past the image ends the walk, and the image is rejected.
    if (advance > image.size() - pos) break;
    pos += advance;
  }
  return std::nullopt;
}

}  // namespace quillora
