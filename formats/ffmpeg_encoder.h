// AAC in an MP4 file (.m4a, and .m4r for an iPhone ringtone) through
// FFmpeg's libraries. Called through EncodeAudioFile (audio_encoder.h),
// which documents the contract.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "formats/audio_encoder.h"

namespace quillora {

std::string EncodeAacInMp4(FrameStream& sound, std::string_view title,
                           const std::filesystem::path& file,
                           const AfterBlock& afterBlock);

}  // namespace quillora
