/*
 * Highlights in Memo1 the note the leading player is sounding. QueuingObserver receives the player
 * threads' calls and posts each to queue_, so NoteStarted and MelodyEnded run on the window thread
 * in order. Lead names the new leader and its text, and calls from any other player are dropped by
 * an address comparison. Stop, the melody's end, and text that no longer holds the note each clear
 * the highlight layer.
 */
#include "app/play_follow.h"

#include <utility>
#include <vector>

namespace quillora {

// Called on the players' threads: hands each call to the window thread.
class PlayFollow::QueuingObserver final : public PlayerObserver {
 public:
  explicit QueuingObserver(PlayFollow& follow) : follow_(follow) {}

  // Generator events do not affect the highlight.
  void GeneratorPlayed(std::int16_t, std::int16_t) override {}
  void GeneratorStopped() override {}
  void TokenStarted(const PlayerControl& player,
                    const PlayedToken& token) override {
    // Only the player's address and the token's index are queued, not the token itself; the
    // address is compared with the leader later.
    follow_.queue_.Post([this, player = &player, index = token.index] {
      follow_.NoteStarted(player, index);
    });
  }
  void MelodyEnded(const PlayerControl& player) override {
    follow_.queue_.Post(
        [this, player = &player] { follow_.MelodyEnded(player); });
  }

 private:
  PlayFollow& follow_;
};

PlayFollow::PlayFollow(TMemo& melody)
    : melody_(melody), observer_(std::make_unique<QueuingObserver>(*this)) {}

PlayFollow::~PlayFollow() = default;

PlayerObserver& PlayFollow::Observer() { return *observer_; }

void PlayFollow::Lead(std::shared_ptr<PlayerControl> player,
                      std::string melodyText) {
  Clear();
  // The leader is kept alive here, so no later player can share its
  // address while its calls are still queued.
  leader_ = std::move(player);
  // A new Play lifts an earlier Stop, so the new leader is shown.
  stopped_ = false;
  played_ = FollowedText::Melody(std::move(melodyText));
}

void PlayFollow::Stop() {
  stopped_ = true;
  Clear();
}

void PlayFollow::NoteStarted(const PlayerControl* player, std::size_t index) {
  // Calls still queued from an earlier player, or those arriving after Stop, are ignored.
  if (player != leader_.get() || stopped_) return;
  const std::string now = melody_.Text();
  const std::optional<TextSpan> note = played_.Find(now, index);
  // Edited text that no longer holds the played note ends the highlight rather than marking
  // something else.
  if (!note) {
    Clear();
    return;
  }
  melody_.SetHighlights(
      kPlayHighlightLayer,
      {{note->offset, note->length, kPlayedNoteColor, std::nullopt}},
      /*scrollIntoView=*/played_.Unchanged(now));
}

void PlayFollow::MelodyEnded(const PlayerControl* player) {
  // The end of an earlier player's melody leaves the leader's highlight alone.
  if (player == leader_.get()) Clear();
}

// An empty list clears only the play layer, so other layers stay.
void PlayFollow::Clear() { melody_.SetHighlights(kPlayHighlightLayer, {}); }

}  // namespace quillora
