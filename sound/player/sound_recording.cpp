#include "sound/player/sound_recording.h"

#include <utility>

#include "sound/output/wav_image.h"

namespace quillora {

void SoundRecording::StopOnCancel(const std::atomic<bool>* cancel,
                                  std::shared_ptr<PlayerControl> player) {
  cancel_ = cancel;
  player_ = std::move(player);
}

void SoundRecording::Play(std::span<const std::uint8_t> wavImage,
                          PlayMode mode) {
  if (!ReadWavFormat(wavImage)) {
    Stop();  // what is not a WAV image plays nothing but ends the sound
    return;
  }
  // Notes of the same pitch and length give the same image: keep one.
  std::vector<std::uint8_t> bytes(wavImage.begin(), wavImage.end());
  const auto [place, added] =
      imageIndex_.try_emplace(std::move(bytes), images_.size());
  if (added) images_.push_back(&place->first);
  changes_.push_back({now_, static_cast<int>(place->second),
                      mode == PlayMode::kLoop, volume_});
}

void SoundRecording::Stop() { changes_.push_back({now_, -1, false, volume_}); }

void SoundRecording::SleepMilliseconds(std::int64_t milliseconds) {
  if (milliseconds > 0) now_ += static_cast<std::uint64_t>(milliseconds);
  if (cancel_ && player_ && cancel_->load()) {
    cancelled_ = true;
    player_->RequestStop();
  }
}

}  // namespace quillora
