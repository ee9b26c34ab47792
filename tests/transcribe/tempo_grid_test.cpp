// The tempo grid: the player's own waits, and the one tempo and lengths
// that explain notes' starts and ends, measured exactly or roughly.
#include "transcribe/tempo_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sound/player/player_token.h"

namespace quillora {
namespace {

// Each case is a length in 32nds and the composer's lengths that tie up to it, where a length of
// 32 is one 32nd and 1 is a whole note. For example, 3 units is 16 (two 32nds) tied to 32 (one
// 32nd), 31 units is 2+4+8+16+32, and 64 units is two whole notes.
TEST(TiedLengths, AreTheComposersLengthsLongestFirst) {
  const std::vector<std::pair<std::int32_t, std::vector<std::int32_t>>> cases =
      {{1, {32}},    {2, {16}},    {3, {16, 32}},           {6, {8, 16}},
       {8, {4}},     {12, {4, 8}}, {31, {2, 4, 8, 16, 32}}, {32, {1}},
       {40, {1, 4}}, {64, {1, 1}}};
  for (const auto& [units, lengths] : cases) {
    EXPECT_EQ(TiedLengths(units), lengths) << units << " 32nds";
  }
}

// PlayedMilliseconds is held to the sum of the player's own wait for each tied token, not to one
// division of the whole length. The tempos run from 4 to 899 to cover uneven ones.
TEST(PlayedMilliseconds, AreThePlayersWaitsForEachTiedNote) {
  for (const std::int32_t tempo : {4, 63, 80, 90, 121, 333, 899}) {
    for (const std::int32_t units : {1, 3, 7, 24, 33, 100}) {
      std::int64_t waits = 0;
      for (const std::int32_t length : TiedLengths(units)) {
        // The key is arbitrary: only the token's waitMilliseconds is summed.
        waits += ReadPlayerToken(std::to_string(length) + "c1", tempo)
                     .waitMilliseconds;
      }
      EXPECT_EQ(PlayedMilliseconds(units, tempo), waits)
          << units << " 32nds at " << tempo;
    }
  }
}

// A rhythm of notes (units) and the pauses after them, laid out with the
// player's waits at `tempo`, each note's sound stopping `detachMs` before
// its end and every other start `jitterMs` early, the others as late.
struct Rhythm {
  std::vector<std::pair<std::int32_t, std::int32_t>> notes;  // units, rest
};

// The grid position `at` advances by each note's and pause's played milliseconds without jitter,
// so the jitter never accumulates. Starts alternate early and late: with jitterMs 4 the first note
// starts 4 ms late, the second 4 ms early, and so on. Each end is start plus length minus
// detachMs, and all times are converted to seconds.
std::vector<NoteTiming> Timings(const Rhythm& rhythm, std::int32_t tempo,
                                double detachMs = 0, double jitterMs = 0) {
  std::vector<NoteTiming> timings;
  double at = 0;
  int sign = 1;
  for (const auto& [units, rest] : rhythm.notes) {
    const double ms = static_cast<double>(PlayedMilliseconds(units, tempo));
    const double start = at + sign * jitterMs;
    sign = -sign;
    timings.push_back({start / 1000, (start + ms - detachMs) / 1000, 1.0});
    at += ms + static_cast<double>(PlayedMilliseconds(rest, tempo));
  }
  return timings;
}

struct GridCase {
  const char* name;
  Rhythm rhythm;
  std::int32_t tempo;     // played at
  // This may differ from `tempo` when the fit prefers another tempo that writes the same waits
  // with other lengths.
  std::int32_t expected;  // written at
  double detachMs = 0;
  double jitterMs = 0;
};

void PrintTo(const GridCase& c, std::ostream* out) { *out << c.name; }

class FindsTheGrid : public testing::TestWithParam<GridCase> {};

// Durations are compared in played milliseconds, not units, so a tempo read as twice or half as
// fast still passes when every note and pause lasts exactly as long as played.
TEST_P(FindsTheGrid, WithTheSameDurations) {
  const GridCase& c = GetParam();
  const TempoGrid grid =
      FitTempo(Timings(c.rhythm, c.tempo, c.detachMs, c.jitterMs));
  EXPECT_EQ(grid.tempo, c.expected);
  ASSERT_EQ(grid.notes.size(), c.rhythm.notes.size());
  for (std::size_t i = 0; i < grid.notes.size(); ++i) {
    const auto [units, rest] = c.rhythm.notes[i];
    EXPECT_EQ(PlayedMilliseconds(grid.notes[i].units, grid.tempo),
              PlayedMilliseconds(units, c.tempo))
        << "note " << i;
    EXPECT_EQ(PlayedMilliseconds(grid.notes[i].restUnits, grid.tempo),
              PlayedMilliseconds(rest, c.tempo))
        << "pause after note " << i;
  }
}

// Two units are a sixteenth; the {4, 2} pairs are eighths followed by a sixteenth's pause.
const Rhythm kFurElise{{{2, 0},
                        {2, 0},
                        {2, 0},
                        {2, 0},
                        {2, 0},
                        {2, 0},
                        {2, 0},
                        {2, 0},
                        {4, 2},
                        {2, 0},
                        {2, 0},
                        {2, 0},
                        {4, 2},
                        {2, 0},
                        {8, 0}}};
const Rhythm kQuarters{{{8, 0}, {8, 0}, {8, 0}, {8, 0}, {16, 0}, {8, 0}}};
const Rhythm kDotted{{{6, 0}, {2, 0}, {12, 4}, {3, 0}, {1, 0}, {8, 0}}};
const Rhythm kEighthsAndWhole{{{4, 0}, {4, 0}, {4, 4}, {32, 0}, {4, 0}}};
// Dotted lengths in a tune of some length, as a recording holds them.
const Rhythm kDottedTune{{{6, 0},
                          {2, 0},
                          {4, 0},
                          {4, 0},
                          {12, 4},
                          {3, 0},
                          {1, 0},
                          {4, 0},
                          {8, 0},
                          {6, 0},
                          {2, 0},
                          {16, 0}}};

// Where `expected` differs from the played tempo (91 to 90, 400 to 100, 30 to 56, 160 to 80), the
// grid must still reproduce every wait exactly.
INSTANTIATE_TEST_SUITE_P(
    Rhythms, FindsTheGrid,
    testing::Values(
        GridCase{"sixteenths_at_80", kFurElise, 80, 80},
        GridCase{"quarters_at_120", kQuarters, 120, 120},
        GridCase{"quarters_at_90_keep_the_round_tempo", kQuarters, 91, 90},
        GridCase{"quarters_at_125", kQuarters, 125, 125},
        GridCase{"quarters_at_400_read_at_100", kQuarters, 400, 100},
        GridCase{"quarters_at_30_read_at_56", kQuarters, 30, 56},
        GridCase{"dotted_at_100", kDotted, 100, 100},
        GridCase{"eighths_at_160_read_at_80", kEighthsAndWhole, 160, 80},
        GridCase{"a_whole_note_is_not_split", kEighthsAndWhole, 100, 100},
        GridCase{"detached_notes_are_written_whole", kQuarters, 120, 120, 25},
        GridCase{"dotted_notes_keep_their_pauses", kDotted, 100, 100, 25},
        GridCase{"starts_off_by_4_ms", kFurElise, 80, 80, 0, 4},
        GridCase{"dotted_starts_off_by_4_ms", kDottedTune, 140, 140, 10, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// A 10 ms sliver is inserted before the third note, and that note's start is moved 10 ms later.
// The fit must give the sliver 0 units and keep the second note's note-plus-rest at 8 units (a
// quarter).
TEST(FitTempo, LeavesOutASliverShorterThanHalfAThirtySecond) {
  std::vector<NoteTiming> timings = Timings(kQuarters, 120);
  // 10 ms at the start of the third note, where a room's echo of the
  // second one meets it.
  timings.insert(timings.begin() + 2,
                 {timings[2].start, timings[2].start + 0.010, 0.5});
  timings[3].start += 0.010;
  const TempoGrid grid = FitTempo(timings);
  EXPECT_EQ(grid.tempo, 120);
  ASSERT_EQ(grid.notes.size(), timings.size());
  EXPECT_EQ(grid.notes[2].units, 0);
  EXPECT_EQ(grid.notes[1].units + grid.notes[1].restUnits, 8);
}

// Empty input yields tempo 0 and no notes, not an exception.
TEST(FitTempo, GivesNothingForNoNotes) {
  const TempoGrid grid = FitTempo({});
  EXPECT_EQ(grid.tempo, 0);
  EXPECT_TRUE(grid.notes.empty());
}

}  // namespace
}  // namespace quillora
