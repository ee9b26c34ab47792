// The octave fit shared by the importers: a melody from another format may
// lie anywhere on the keyboard, while the phone's composer writes octaves 1
// to 3 only. The whole melody first moves by the whole octaves that keep the
// most notes inside those three (its shape stays as it was); a note still
// outside is then folded, by whole octaves, into the nearest of them.
// Each importer words its own warnings from the result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quillora {

// The composer's octaves.
inline constexpr std::int32_t kLowestComposerOctave = 1;
inline constexpr std::int32_t kHighestComposerOctave = 3;

struct OctaveFit {
  // Whole octaves the melody moved: positive up, negative down.
  std::int32_t shift = 0;
  // A note that still lay outside after the move and was folded.
  struct Fold {
    std::size_t position;        // its index in the octaves fitted
    std::int32_t octaveOutside;  // its octave after the move, before folding
  };
  std::vector<Fold> folds;  // in the order of the notes
};

// Fits `octaves` (one composer octave per sounding note, pauses left out;
// each between -1000 and 1000) into octaves 1 to 3 in place: the shift is the
// one that puts the most notes inside, the smallest such shift when several do.
OctaveFit FitOctaves(std::span<std::int32_t> octaves);

// The warning for a shift other than 0: "the melody was moved up 2 octaves
// to fit the phone's octaves".
std::string OctaveShiftWarning(std::int32_t shift);

}  // namespace quillora
