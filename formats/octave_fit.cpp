/*
 * Fits a melody's composer octaves into octaves 1 to 3 in two steps. BestShift picks one
 * whole-octave shift for the whole melody. FitOctaves then applies that shift in place, clamps
 * each note still outside to octave 1 or 3, and records each such note as a fold.
 * OctaveShiftWarning puts the shift into words for the importers' warnings.
 */
#include "formats/octave_fit.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace quillora {
namespace {

bool Inside(std::int32_t octave) {
  return octave >= kLowestComposerOctave && octave <= kHighestComposerOctave;
}

// The candidates are the shifts that bring some octave inside; among those
// that bring the most, the smallest wins, and down before up.
std::int32_t BestShift(std::span<const std::int32_t> octaves) {
  // Counting the notes per octave lets each candidate shift be scored by looking up only the three
  // octaves that land inside.
  std::map<std::int64_t, std::size_t> notesPerOctave;
  for (const std::int32_t octave : octaves) ++notesPerOctave[octave];
  const auto insideAfter = [&](std::int64_t shift) {
    std::size_t inside = 0;
    for (std::int64_t octave = kLowestComposerOctave;
         octave <= kHighestComposerOctave; ++octave) {
      const auto found = notesPerOctave.find(octave - shift);
      if (found != notesPerOctave.end()) inside += found->second;
    }
    return inside;
  };
  const auto better = [](std::int64_t shift, std::int64_t than) {
    const std::int64_t distance = shift < 0 ? -shift : shift;
    const std::int64_t thanDistance = than < 0 ? -than : than;
    return distance < thanDistance ||
           (distance == thanDistance && shift < than);
  };
  std::int64_t best = 0;
  std::size_t bestInside = 0;
  // The only shifts tried are those that bring at least one occurring octave onto 1..3, so the
  // first candidate always beats the starting count of 0, and empty input returns 0. For example,
  // octaves {4,4,5} try -1 (2 inside) and -2 and -3 (3 inside each); -2 wins because it is nearer.
  for (const auto& [octave, count] : notesPerOctave) {
    for (std::int64_t target = kLowestComposerOctave;
         target <= kHighestComposerOctave; ++target) {
      const std::int64_t shift = target - octave;
      const std::size_t inside = insideAfter(shift);
      if (inside > bestInside ||
          (inside == bestInside && better(shift, best))) {
        bestInside = inside;
        best = shift;
      }
    }
  }
  return static_cast<std::int32_t>(best);
}

}  // namespace

OctaveFit FitOctaves(std::span<std::int32_t> octaves) {
  OctaveFit fit;
  fit.shift = BestShift(octaves);
  for (std::size_t i = 0; i < octaves.size(); ++i) {
    const std::int32_t moved = octaves[i] + fit.shift;
    if (Inside(moved)) {
      octaves[i] = moved;
      continue;
    }
    fit.folds.push_back({i, moved});
    // Clamping to the nearer end folds the note into the nearest composer octave, while the fold
    // keeps the unclamped octave for the warning.
    octaves[i] = moved < kLowestComposerOctave ? kLowestComposerOctave
                                               : kHighestComposerOctave;
  }
  return fit;
}

std::string OctaveShiftWarning(std::int32_t shift) {
  const std::int32_t octaves = std::abs(shift);
  return "the melody was moved " + std::string(shift > 0 ? "up " : "down ") +
         std::to_string(octaves) + (octaves == 1 ? " octave" : " octaves") +
         " to fit the phone's octaves";
}

}  // namespace quillora
