// The composer's tempo, in quarter notes per minute: the one rule that the
// player, the importers, the exporters and the companion share.
#pragma once

#include <cstdint>

namespace quillora {

// Tempos the player takes. Any other tempo plays at kDefaultTempo (1 to 3
// too: their quarter of a tempo is 0).
inline constexpr std::int32_t kMinTempo = 4;
inline constexpr std::int32_t kMaxTempo = 899;
inline constexpr std::int32_t kDefaultTempo = 120;

constexpr bool IsPlayerTempo(std::int32_t tempo) {
  return tempo >= kMinTempo && tempo <= kMaxTempo;
}

// The tempo the player plays for `requested`: itself when it lies in
// kMinTempo..kMaxTempo, else kDefaultTempo.
constexpr std::int32_t PlayerTempo(std::int32_t requested) {
  return IsPlayerTempo(requested) ? requested : kDefaultTempo;
}

}  // namespace quillora
