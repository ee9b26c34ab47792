// A sound output and a clock that only record: a melody player that plays
// into it and waits on it runs at full speed, and leaves behind each Play
// (its WAV image, mode and the output volume) and each Stop at the virtual
// time it happened. The melody render lays its samples out from this.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "base/sleeper.h"
#include "sound/output/sound_output.h"
#include "sound/player/player_control.h"

namespace quillora {

// One change of the sound: a tone starts (image >= 0) or the sound stops.
struct SoundChange {
  std::uint64_t atMilliseconds = 0;
  int image = -1;  // index into the recording's images; -1: stop
  bool loop = false;
  std::uint32_t volumeWord = 0xFFFFFFFF;
};

// Used by the player's thread alone; read after the player has ended.
class SoundRecording final : public SoundOutput, public Sleeper {
 public:
  // Once `*cancel` (if given) turns true, the next wait asks `player` to
  // stop after the token in progress. Call before the player starts.
  void StopOnCancel(const std::atomic<bool>* cancel,
                    std::shared_ptr<PlayerControl> player);

  void Play(std::span<const std::uint8_t> wavImage, PlayMode mode) override;
  void Stop() override;
  bool HasSeparateChannelVolumes() const override { return true; }
  std::uint32_t Volume() const override { return volume_; }
  void SetVolume(std::uint32_t volumeWord) override { volume_ = volumeWord; }

  // Advances the virtual clock; never blocks.
  void SleepMilliseconds(std::int64_t milliseconds) override;

  // The virtual time: the sum of the waits so far, in milliseconds.
  std::uint64_t Now() const { return now_; }
  bool Cancelled() const { return cancelled_; }
  const std::vector<SoundChange>& Changes() const { return changes_; }
  // A valid RIFF PCM image; equal images are kept once.
  std::span<const std::uint8_t> Image(int index) const {
    return *images_[static_cast<std::size_t>(index)];
  }

 private:
  std::uint64_t now_ = 0;
  std::uint32_t volume_ = 0xFFFFFFFF;
  std::map<std::vector<std::uint8_t>, std::size_t> imageIndex_;
  std::vector<const std::vector<std::uint8_t>*> images_;
  std::vector<SoundChange> changes_;
  const std::atomic<bool>* cancel_ = nullptr;
  std::shared_ptr<PlayerControl> player_;
  bool cancelled_ = false;
};

}  // namespace quillora
