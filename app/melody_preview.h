// MelodyPreview: a melody played on a player of its own, to be listened to
// before it is chosen (a part of a MIDI file, a transcription), beside the
// window's own Play.
//
// Each Play starts a melody player that frees itself at the end, as Play in
// the window does. A new Play, Stop and the preview's end cut the earlier
// player's waits short, so that it ends at once: its last act silences the
// sound output, which would otherwise cut off the new preview's first
// notes. Used on the window thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace quillora {

class PlayerControl;

class MelodyPreview {
 public:
  MelodyPreview() = default;
  // Stops a preview that still plays.
  ~MelodyPreview();
  MelodyPreview(const MelodyPreview&) = delete;
  MelodyPreview& operator=(const MelodyPreview&) = delete;

  // Plays `notes` (the composer's notation) at `tempo` as the player takes
  // them; an earlier preview stops first.
  void Play(const std::string& notes, std::int32_t tempo);
  // Ends the preview and waits, briefly, for its player to end.
  void Stop();
  bool Playing() const;

 private:
  std::shared_ptr<PlayerControl> player_;
};

}  // namespace quillora
