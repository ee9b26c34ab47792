// Sound files read back as mono samples, for transcription: the
// counterpart of the ringtone encoders (audio_encoder.h).
//
// Data flow: a file is recognised by its content, never by its name.
// libsndfile is asked first, through its virtual I/O over the bytes in
// memory or the open file: WAV, FLAC, Ogg Vorbis, Ogg Opus, MP3 and the
// other formats it knows. What it does not take goes to FFmpeg, whose
// demuxers probe the content (M4A and MP4 with AAC, WebM and Matroska,
// ADTS AAC, ...); the first audio stream is decoded. Either way the frames
// come block by block and libswresample turns each block into mono 32-bit
// float samples at the rate asked for, the channels mixed into one; reading
// stops with an error once the sound passes the longest duration taken, so
// no more than that is ever held.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace quillora {

struct AudioDecodeOptions {
  // Frames per second of the samples, 1000 to 384000; 0: the file's own.
  std::uint32_t sampleRate = 0;
  // Sound beyond this many seconds is refused, not read.
  double longestSeconds = 600;
  // Called with the share read, 0 to 1, when the length is known.
  std::function<void(double fraction)> onProgress;
  // Once true, reading stops.
  const std::atomic<bool>* cancel = nullptr;
};

struct DecodedAudio {
  // Empty when the sound was read; otherwise why not, and the samples are
  // empty.
  std::string error;
  bool cancelled = false;
  std::vector<float> samples;    // mono, -1 to 1
  std::uint32_t sampleRate = 0;  // of the samples
  std::string title;             // the file's title tag, if it has one
  std::string format;            // for people: "WAV", "MP3", "AAC"...

  bool ok() const { return error.empty(); }
};

// Reads the sound of `file`, as described above.
DecodedAudio DecodeAudioFile(const std::filesystem::path& file,
                             const AudioDecodeOptions& options = {});

// Reads the sound held in `bytes`, as described above.
DecodedAudio DecodeAudioBytes(std::span<const std::uint8_t> bytes,
                              const AudioDecodeOptions& options = {});

}  // namespace quillora
