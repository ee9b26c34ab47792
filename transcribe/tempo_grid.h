// The composer's grid under a recording's notes: the one tempo, and each
// note's and pause's length in 32nd notes at it.
//
// The melody player plays a length-d note for W/d, W = 60 / (tempo div 4)
// x 925 ms, each token's wait cut to whole milliseconds (player_token.h);
// so a tempo is one of 224 classes of four, and within a class every
// tempo sounds alike. Each class is tried. At each, the time from one
// note's start to the next is rounded to whole 32nds; of those, the note
// takes about as many as its sound lasts and a pause the rest, choosing
// the split with the fewest tokens where the end leaves room (players
// detach notes, rooms ring on, and the composer writes notes whole). The
// class's cost is the squared misfit of every start, in units of
// the expected measuring error (5 ms and 1 %), capped so that one bad
// start cannot choose the tempo, plus two for every token the lengths need
// (a length between the composer's becomes tied notes, longest first): the
// simplest lengths that explain the starts win. Tempos twice or half as
// fast may write the very same notes in other lengths with as many tokens;
// of those the one nearest 100 quarter notes a minute is taken, and of its
// class the roundest tempo (a multiple of 10, else of 5).
//
// A note that lasts less than half a 32nd at a tempo cannot be written at
// it: it is left out, its time going to the note before, at a cost of three
// tokens times its weight. So a sliver where a room's echo meets the next
// note does not force a finer grid, while a clear short note keeps it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace quillora {

struct NoteTiming {
  double start = 0;  // seconds
  double end = 0;    // seconds: where its sound stops
  // How surely it is a note, 0 to 1: what leaving it out costs.
  double weight = 1;
};

struct GridNote {
  // The note's length in 32nds; 0 for a note too short for the grid, left
  // out: its time goes to the note before.
  std::int32_t units = 1;
  std::int32_t restUnits = 0;  // the pause after it, in 32nds
  // How far the measured start of the next note (of the end, for the last
  // note) lies from the grid's, in 32nds.
  double misfit = 0;
};

struct TempoGrid {
  std::int32_t tempo = 0;  // 4 to 899; 0 when there were no notes
  double unitSeconds = 0;  // a 32nd at the tempo, before the player's cut
  std::vector<GridNote> notes;
};

// The grid that explains `notes` (in order, each starting at or after the
// one before) best, as described above.
TempoGrid FitTempo(std::span<const NoteTiming> notes);

// The composer's lengths (1 to 32) that make `units` 32nds, longest first:
// 6 gives {8, 16}, 40 gives {1, 4}.
std::vector<std::int32_t> TiedLengths(std::int32_t units);

// How many milliseconds the player waits for `units` 32nds written as
// TiedLengths at `tempo`.
std::int64_t PlayedMilliseconds(std::int32_t units, std::int32_t tempo);

}  // namespace quillora
