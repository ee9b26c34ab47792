// Any bytes as a sound file: the decoder (libsndfile's virtual I/O, then
// FFmpeg's demuxers over the bytes) must not crash; what it reads must be
// finite mono samples at the rate asked for, and what it refuses must say
// why and hold no samples.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "formats/audio_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  quillora::AudioDecodeOptions options;
  options.sampleRate = 8000;
  options.longestSeconds = 30;
  const quillora::DecodedAudio audio =
      quillora::DecodeAudioBytes({data, size}, options);
  if (!audio.ok()) {
    if (!audio.samples.empty() || audio.cancelled) std::abort();
    return 0;
  }
  if (audio.samples.empty() || audio.sampleRate != 8000 ||
      audio.samples.size() > 30 * 8000) {
    std::abort();
  }
  for (const float x : audio.samples) {
    if (!std::isfinite(x)) std::abort();
  }
  return 0;
}
