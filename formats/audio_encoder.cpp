/*
 * Maps a file's extension to an output format and sends a frame stream to that format's writer.
 * WAV goes to the WAV writer through a file stream, M4A and M4R go to the FFmpeg AAC path, and
 * every other format goes to the libsndfile path. One table of extensions drives the format lookup
 * and the list of known extensions. AudioFileSampleRate tells callers which rate the sound must
 * already have when EncodeAudioFile is called.
 */
#include "formats/audio_encoder.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "base/text_ops.h"
#include "formats/ffmpeg_encoder.h"
#include "formats/sndfile_encoder.h"

namespace quillora {
namespace {

// One row of the extension table. Lookups compare the lower-cased extension of a path with
// `extension`, so each entry must be lower case and begin with the dot that path::extension keeps.
struct FileType {
  std::string_view extension;  // lower case, with its dot
  AudioFileFormat format;
};

constexpr std::array<FileType, 8> kFileTypes = {{
    {".wav", AudioFileFormat::kWav},
    {".ogg", AudioFileFormat::kOggVorbis},
    {".oga", AudioFileFormat::kOggVorbis},
    {".opus", AudioFileFormat::kOggOpus},
    {".flac", AudioFileFormat::kFlac},
    {".mp3", AudioFileFormat::kMp3},
    {".m4a", AudioFileFormat::kM4a},
    {".m4r", AudioFileFormat::kM4r},
}};

// The rate of every format but WAV (see the header).
constexpr std::uint32_t kPhoneRate = 48000;

// Truncates or creates the file and streams the WAV into it. The stream is checked only after
// close(), so a failure while flushing the last bytes is reported too.
std::string WriteWavFile(FrameStream& sound, const std::filesystem::path& file,
                         const AfterBlock& afterBlock) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) return "the file cannot be created";
  // Cleared first so that a value left by an earlier call is not reported as this write's reason.
  errno = 0;
  std::string error = WriteWav(sound, out, afterBlock);
  out.close();
  if (error.empty() && !out) error = "the WAV file could not be written";
  // The stream keeps no reason; the failing write left it in errno.
  if (!out && errno != 0) error += std::string(": ") + std::strerror(errno);
  return error;
}

}  // namespace

std::optional<AudioFileFormat> AudioFileFormatFor(
    const std::filesystem::path& file) {
  // ".WAV" lower-cases to ".wav" and matches. A path without an extension gives an empty string,
  // which matches no row.
  const std::string extension = ToLowerAscii(file.extension().string());
  for (const FileType& type : kFileTypes) {
    if (type.extension == extension) return type.format;
  }
  return std::nullopt;
}

std::string KnownAudioExtensions() {
  std::string list;
  for (const FileType& type : kFileTypes) {
    if (!list.empty()) list += ", ";
    list += type.extension;
  }
  return list;
}

std::string_view AudioFileFormatName(AudioFileFormat format) {
  switch (format) {
    case AudioFileFormat::kWav:
      return "WAV";
    case AudioFileFormat::kOggVorbis:
      return "Ogg Vorbis";
    case AudioFileFormat::kOggOpus:
      return "Ogg Opus";
    case AudioFileFormat::kFlac:
      return "FLAC";
    case AudioFileFormat::kMp3:
      return "MP3";
    case AudioFileFormat::kM4a:
      return "M4A (AAC)";
    case AudioFileFormat::kM4r:
      return "M4R (iPhone ringtone)";
  }
  // Reached only for a value outside the enumerators, since the switch returns for each of them.
  return "";
}

std::uint32_t AudioFileSampleRate(AudioFileFormat format) {
  return format == AudioFileFormat::kWav ? 0 : kPhoneRate;
}

std::string EncodeAudioFile(AudioFileFormat format, FrameStream& sound,
                            std::string_view title,
                            const std::filesystem::path& file,
                            const AfterBlock& afterBlock) {
  // Ogg Vorbis, Ogg Opus, FLAC and MP3 all fall to the default and go to libsndfile.
  switch (format) {
    case AudioFileFormat::kWav:
      return WriteWavFile(sound, file, afterBlock);
    case AudioFileFormat::kM4a:
    case AudioFileFormat::kM4r:
      return EncodeAacInMp4(sound, title, file, afterBlock);
    default:
      return EncodeWithSndfile(format, sound, title, file, afterBlock);
  }
}

}  // namespace quillora
