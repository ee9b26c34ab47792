// Sound files that phones take as ringtones, written from a stream of
// frames.
//
// Data flow: the file's extension picks the format. The encoder reads the
// sound block by block from a FrameStream (the melody render, usually
// through the ringtone's shaping) and hands each block to the format's
// writer as it comes, so no more than a block is ever held:
//   WAV                      our own writer (sound/player/melody_render.h),
//                            the same bytes as the WAV export;
//   Ogg Vorbis, Ogg Opus,    libsndfile;
//   FLAC, MP3
//   M4A, M4R (AAC in MP4)    FFmpeg's native AAC encoder and its "ipod"
//                            muxer, asked for by name since FFmpeg does not
//                            know the .m4r extension.
// Each format is written at a rate that phones take (AudioFileSampleRate):
// WAV keeps the render's own rate, every other format takes 48000 frames
// per second (Opus no other, MP3 none higher, and Android promises FLAC no
// higher), which the render makes itself. The title goes into
// the file's tags wherever the format has them: Vorbis comments, MP4 tags,
// and for MP3 an ID3v2.4 tag of our own in UTF-8 (LAME would take it for
// Latin-1); not into WAV, whose bytes stay those of the WAV export.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "sound/player/frame_stream.h"
#include "sound/player/melody_render.h"

namespace quillora {

enum class AudioFileFormat {
  kWav,
  kOggVorbis,
  kOggOpus,
  kFlac,
  kMp3,
  kM4a,  // AAC in MP4
  kM4r,  // AAC in MP4, named for an iPhone ringtone
};

// The format that the extension of `file` names, whatever its case: .wav
// .ogg .oga .opus .flac .mp3 .m4a .m4r; nothing for any other.
std::optional<AudioFileFormat> AudioFileFormatFor(
    const std::filesystem::path& file);

// The known extensions, for a message: ".wav, .ogg, ..., .m4r".
std::string KnownAudioExtensions();

// The format's name for people: "Ogg Vorbis", "M4R (iPhone ringtone)".
std::string_view AudioFileFormatName(AudioFileFormat format);

// The rate, in frames per second, at which the format is written: 48000;
// 0 for WAV, which takes the sound's own.
std::uint32_t AudioFileSampleRate(AudioFileFormat format);

// Writes `sound`, read from where it stands to its end, to a new file (or
// over the file) at `file` in `format`, tagged with `title` (UTF-8) where
// the format has tags. The sound must be at AudioFileSampleRate(format)
// when that is not 0. `afterBlock`, if given, is called after each block
// handed to the encoder; returning false stops the encoding. Returns empty
// when the file is complete; else why not, and the file is then unfinished.
std::string EncodeAudioFile(AudioFileFormat format, FrameStream& sound,
                            std::string_view title,
                            const std::filesystem::path& file,
                            const AfterBlock& afterBlock = {});

}  // namespace quillora
