// PlayFollow: the note that the melody player sounds, highlighted in
// Musical notation (Memo1) as it plays.
//
// Data flow: Play hands the text it plays to Lead and the follow's
// observer to the new player. The player calls the observer on its own
// thread as each note starts and when the melody is over; each call is
// queued to the window thread (WindowThreadQueue), in order. There, the
// note is highlighted where it was typed when Play was pressed
// (FollowedText), as long as Memo1 still holds it there, and scrolled into
// view while the text is as it was played (once the user types, the view
// stays where the user works). Only the player started last shows; an
// earlier one plays on unseen. Stop, the end of the melody, and a text
// that no longer holds the note end the highlight.
#pragma once

#include <memory>
#include <string>

#include "notation/followed_text.h"
#include "sound/player/midi_play_thread.h"
#include "toolkit/memo.h"
#include "toolkit/window_thread_queue.h"

namespace quillora {

// Memo1's highlight layer for the note played.
inline constexpr int kPlayHighlightLayer = 0;
// Its background: amber, apart from the key entry's green.
inline constexpr Rgb kPlayedNoteColor{255, 209, 102};

class PlayFollow {
 public:
  // Follows on `melody`, which must outlive the follow.
  explicit PlayFollow(TMemo& melody);
  // Destroy it only once every player has ended (it drops the calls still
  // queued).
  ~PlayFollow();
  PlayFollow(const PlayFollow&) = delete;
  PlayFollow& operator=(const PlayFollow&) = delete;

  // What every player started by the window is to call.
  PlayerObserver& Observer();
  // The player of `player` is about to play `melodyText`: it leads from
  // now on, and the highlight of the one before goes.
  void Lead(std::shared_ptr<PlayerControl> player, std::string melodyText);
  // Stop pressed: the player that leads shows no more.
  void Stop();

 private:
  class QueuingObserver;

  // On the window thread, in the order the player called.
  void NoteStarted(const PlayerControl* player, std::size_t index);
  void MelodyEnded(const PlayerControl* player);
  void Clear();

  TMemo& melody_;
  std::shared_ptr<PlayerControl> leader_;
  bool stopped_ = false;
  FollowedText played_;
  std::unique_ptr<QueuingObserver> observer_;
  // Last: destroyed first, so that no queued call reaches the rest.
  WindowThreadQueue queue_;
};

}  // namespace quillora
