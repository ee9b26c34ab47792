/*
 * Implements SoundMixer around one mutex-guarded slot: StartSource and Stop swap a new source, or
 * none, into sound_, and Render reads from it on the device thread. Each start bumps currentId_,
 * so HasEnded and WaitUntilEnded count any older id as ended. currentEnded_ marks the current
 * sound as over; Stop sets it, so does a start without frames, and so does Render once a
 * once-played sound is used up. Each of these calls notify_all on soundEnded_ after unlocking, to
 * wake waiting plays.
 */
#include "sound/output/sound_mixer.h"

#include <algorithm>
#include <utility>

namespace quillora {

SoundMixer::SoundId SoundMixer::StartSource(std::unique_ptr<FrameSource> sound,
                                            bool loop) {
  SoundId id;
  {
    std::lock_guard lock(mutex_);
    // The previous source moves into the local `sound`, which is freed when the function returns,
    // after the lock is released, so the device thread never waits for that free.
    std::swap(sound_, sound);  // the old sound is freed after unlocking
    loop_ = loop;
    position_ = 0;
    id = ++currentId_;
    // A source without frames has ended at once, which also keeps Render from spinning on an empty
    // looping sound.
    currentEnded_ = !sound_ || sound_->FrameCount() == 0;
  }
  soundEnded_.notify_all();
  return id;
}

SoundMixer::SoundId SoundMixer::Start(StereoFrames frames, bool loop) {
  return StartSource(StoredFrameSource(std::move(frames)), loop);
}

void SoundMixer::Stop() {
  std::unique_ptr<FrameSource> old;
  {
    std::lock_guard lock(mutex_);
    std::swap(sound_, old);
    currentEnded_ = true;
  }
  soundEnded_.notify_all();
}

bool SoundMixer::HasEnded(SoundId id) const {
  std::lock_guard lock(mutex_);
  return HasEndedLocked(id);
}

void SoundMixer::WaitUntilEnded(SoundId id) {
  std::unique_lock lock(mutex_);
  soundEnded_.wait(lock, [&] { return HasEndedLocked(id); });
}

bool SoundMixer::HasEndedLocked(SoundId id) const {
  // After ids 1 and 2 have been started, id 1 counts as ended whatever currentEnded_ says.
  return id != currentId_ || currentEnded_;
}

std::uint32_t SoundMixer::Volume() const {
  return volume_.load(std::memory_order_relaxed);
}

void SoundMixer::SetVolume(std::uint32_t volumeWord) {
  volume_.store(volumeWord, std::memory_order_relaxed);
}

void SoundMixer::Render(std::span<std::int16_t> block) {
  // Read once per block, so a change made during a block applies from the next one.
  const std::uint32_t volume = volume_.load(std::memory_order_relaxed);
  // The block holds interleaved stereo samples: 960 samples are 480 frames.
  const std::size_t blockFrames = block.size() / 2;
  std::size_t written = 0;
  bool endedNow = false;
  {
    std::lock_guard lock(mutex_);
    const std::size_t soundFrames =
        currentEnded_ || !sound_ ? 0 : sound_->FrameCount();
    // A once-played sound ends on the first call that finds it used up: 500 frames in 480-frame
    // blocks end on the third call.
    if (!currentEnded_ && !loop_ && position_ >= soundFrames) {
      currentEnded_ = true;
      endedNow = true;
    }
    while (!currentEnded_ && written < blockFrames) {
      if (position_ >= soundFrames) {
        if (!loop_) break;
        // A looping sound wraps to frame 0 and keeps filling the same block.
        position_ = 0;
      }
      const std::size_t count =
          std::min(blockFrames - written, soundFrames - position_);
      sound_->ReadFrames(position_, block.subspan(2 * written, 2 * count));
      position_ += count;
      written += count;
    }
  }
  // Scaling and the silence after the written frames are done outside the lock.
  ScaleFrames(block.first(2 * written), volume);
  std::fill(block.begin() + static_cast<std::ptrdiff_t>(2 * written),
            block.end(), std::int16_t{0});
  if (endedNow) soundEnded_.notify_all();
}

}  // namespace quillora
