#include "app/melody_preview.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "base/sleeper.h"
#include "sound/player/midi_play_thread.h"

namespace quillora {
namespace {

// The previews' real-time waits, which a new preview cuts short.
class PreviewWaits final : public Sleeper {
 public:
  void SleepMilliseconds(std::int64_t milliseconds) override {
    if (milliseconds <= 0) return;
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                   [&] { return cutting_; });
  }

  // Every wait, running or to come, returns at once until EndCutting.
  void BeginCutting() {
    std::lock_guard lock(mutex_);
    cutting_ = true;
    wake_.notify_all();
  }
  void EndCutting() {
    std::lock_guard lock(mutex_);
    cutting_ = false;
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool cutting_ = false;
};

// Never destroyed: a preview may still wait while the process exits.
PreviewWaits& Waits() {
  static auto* waits = new PreviewWaits;
  return *waits;
}

// Long enough for any player to notice its stop once its waits are cut.
constexpr auto kStopPatience = std::chrono::seconds(2);

}  // namespace

MelodyPreview::~MelodyPreview() { Stop(); }

void MelodyPreview::Play(const std::string& notes, std::int32_t tempo) {
  Stop();
  auto player = std::make_unique<MyMidiPlayThread>(
      true, PlayerEnvironment{.sleeper = &Waits()});
  player_ = player->SharedControl();
  player->SetMelody(notes);
  player->SetTempo(tempo);
  player->SetFreeOnTerminate(true);
  player->SetPriority(ThreadPriority::kTimeCritical);
  player->Start();
  player.release();  // frees itself when the melody is over
}

void MelodyPreview::Stop() {
  if (!player_) return;
  player_->RequestStop();
  Waits().BeginCutting();
  const auto deadline = std::chrono::steady_clock::now() + kStopPatience;
  while (!player_->Finished() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  Waits().EndCutting();
  player_.reset();
}

bool MelodyPreview::Playing() const { return player_ && !player_->Finished(); }

}  // namespace quillora
