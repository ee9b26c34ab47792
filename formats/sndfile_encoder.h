// The formats that libsndfile writes: Ogg Vorbis, Ogg Opus, FLAC and MP3.
// Called through EncodeAudioFile (audio_encoder.h), which documents the
// contract.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "formats/audio_encoder.h"

namespace quillora {

// `format` is one of kOggVorbis, kOggOpus, kFlac and kMp3.
std::string EncodeWithSndfile(AudioFileFormat format, FrameStream& sound,
                              std::string_view title,
                              const std::filesystem::path& file,
                              const AfterBlock& afterBlock);

}  // namespace quillora
