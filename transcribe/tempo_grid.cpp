#include "transcribe/tempo_grid.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "base/tempo.h"
#include "sound/player/player_token.h"

namespace quillora {
namespace {

constexpr std::int32_t kUnitsPerWhole = 32;
constexpr std::int32_t kFirstClass = kMinTempo / 4;
constexpr std::int32_t kLastClass = kMaxTempo / 4;

// The expected measuring error of a time of `ms` milliseconds.
double Tolerance(double ms) { return 5.0 + 0.01 * ms; }
constexpr double kMisfitCap = 9;  // three tolerances
constexpr double kTokenCost = 2;
// How surely a note's end is measured, in 32nds: less surely than a start,
// as rooms ring on and players detach notes; and what a pause costs beyond
// its tokens, since a sound that stops a little early is more often a note
// played detached than one followed by a pause.
constexpr double kSplitTolerance = 0.35;
constexpr double kPauseCost = 2 * kTokenCost;
// A note shorter than this share of a 32nd is left out, at this cost
// times its weight.
constexpr double kShortestShare = 0.5;
constexpr double kLeaveOutCost = 3 * kTokenCost;
constexpr double kJoined = 0.001;  // seconds
constexpr double kPreferredTempo = 100;
// Costs this close are the same but for the player's cut milliseconds.
constexpr double kSameCost = 0.5;

std::int32_t TokenCount(std::int32_t units) {
  return units / kUnitsPerWhole +
         std::popcount(static_cast<std::uint32_t>(units % kUnitsPerWhole));
}

// The player's waits at one tempo class.
class ClassTimes {
 public:
  explicit ClassTimes(std::int32_t tempo) {
    for (std::size_t i = 0; i < waits_.size(); ++i) {
      const std::string token = std::to_string(kUnitsPerWhole >> i) + "-";
      waits_[i] = ReadPlayerToken(token, tempo).waitMilliseconds;
    }
    unit_ = ReadPlayerToken("1-", tempo).length / kUnitsPerWhole;
  }
  // A 32nd's length before the player cuts it to whole milliseconds.
  double Unit() const { return unit_; }
  std::int64_t Milliseconds(std::int32_t units) const {
    std::int64_t ms =
        static_cast<std::int64_t>(units / kUnitsPerWhole) * waits_.back();
    for (std::size_t i = 0; i + 1 < waits_.size(); ++i) {
      if (units & (1 << i)) ms += waits_[i];
    }
    return ms;
  }

 private:
  // Index i: the wait of 2^i 32nds, lengths 32, 16, 8, 4, 2 and 1.
  std::array<std::int64_t, 6> waits_{};
  double unit_ = 0;
};

std::int32_t Units(double ms, double unit) {
  const double units = std::round(ms / unit);
  return static_cast<std::int32_t>(
      std::clamp(units, 1.0, static_cast<double>(1 << 24)));
}

// How many of `span` 32nds of `unit` ms (none: as many as it likes) a
// sound of `sounding` ms takes, the rest being a pause: the split whose
// misfit, in kSplitTolerance of a 32nd, tokens and pause cost least. So a
// note a little detached is written whole, and a dotted note keeps its dot.
std::int32_t SoundingUnits(double sounding, double unit, std::int32_t span) {
  const std::int32_t nearest = Units(sounding, unit);
  const std::int32_t most = span > 0 ? span : nearest + 3;
  const auto cost = [&](std::int32_t units) {
    const double misfit = (sounding - units * unit) / (kSplitTolerance * unit);
    const std::int32_t rest = span > 0 ? most - units : 0;
    return misfit * misfit +
           kTokenCost * (TokenCount(units) + TokenCount(rest)) +
           (rest > 0 ? kPauseCost : 0.0);
  };
  std::int32_t best = std::clamp(nearest, 1, most);
  for (std::int32_t units = std::max(1, nearest - 3);
       units <= std::min(most, nearest + 3); ++units) {
    if (cost(units) < cost(best)) best = units;
  }
  if (cost(most) < cost(best)) best = most;
  return best;
}

struct ClassFit {
  double cost = std::numeric_limits<double>::infinity();
  std::vector<GridNote> notes;
};

ClassFit FitClass(std::span<const NoteTiming> notes, std::int32_t tempo) {
  const ClassTimes times(tempo);
  const double unit = times.Unit();
  ClassFit fit;
  fit.cost = 0;
  fit.notes.assign(notes.size(), GridNote{});
  const auto milliseconds = [](double seconds) { return 1000.0 * seconds; };
  std::vector<std::size_t> kept;
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const double span = milliseconds(
        (i + 1 < notes.size() ? notes[i + 1].start : notes[i].end) -
        notes[i].start);
    if (span < kShortestShare * unit) {
      fit.notes[i].units = 0;
      fit.cost += kLeaveOutCost * notes[i].weight;
    } else {
      kept.push_back(i);
    }
  }
  std::int64_t tokens = 0;
  for (std::size_t k = 0; k < kept.size(); ++k) {
    const std::size_t i = kept[k];
    const bool last = k + 1 == kept.size();
    const std::size_t next = last ? notes.size() : kept[k + 1];
    // A note left out right after this one sounds as part of it.
    double end = notes[i].end;
    for (std::size_t j = i + 1; j < next && notes[j].start <= end + kJoined;
         ++j) {
      end = std::max(end, notes[j].end);
    }
    const double sounding = milliseconds(end - notes[i].start);
    GridNote& note = fit.notes[i];
    double measured = sounding;
    if (!last) {
      measured = milliseconds(notes[next].start - notes[i].start);
      const std::int32_t span = Units(measured, unit);
      note.units = SoundingUnits(sounding, unit, span);
      note.restUnits = span - note.units;
    } else {
      note.units = SoundingUnits(sounding, unit, 0);
    }
    const double error =
        measured -
        static_cast<double>(times.Milliseconds(note.units + note.restUnits));
    note.misfit = error / unit;
    // The last note's end is measured less surely than a start.
    const double tolerance = Tolerance(measured) * (last ? 2.0 : 1.0);
    fit.cost += std::min(std::pow(error / tolerance, 2.0), kMisfitCap);
    tokens += TokenCount(note.units) + TokenCount(note.restUnits);
  }
  fit.cost += kTokenCost * static_cast<double>(tokens);
  return fit;
}

// Whether the fits at classes `a` and `b`, one a power of two times the
// other, write the same notes: every length and pause the same share of a
// whole note.
bool SameNotes(const ClassFit& a, std::int32_t aClass, const ClassFit& b,
               std::int32_t bClass) {
  const std::int32_t larger = std::max(aClass, bClass);
  const std::int32_t smaller = std::min(aClass, bClass);
  if (larger % smaller != 0 ||
      !std::has_single_bit(static_cast<std::uint32_t>(larger / smaller))) {
    return false;
  }
  const std::int64_t aScale = bClass > aClass ? larger / smaller : 1;
  const std::int64_t bScale = aClass > bClass ? larger / smaller : 1;
  for (std::size_t i = 0; i < a.notes.size(); ++i) {
    if (a.notes[i].units * aScale != b.notes[i].units * bScale ||
        a.notes[i].restUnits * aScale != b.notes[i].restUnits * bScale) {
      return false;
    }
  }
  return true;
}

// The roundest tempo of class `tempoClass`.
std::int32_t RoundestTempo(std::int32_t tempoClass) {
  const std::int32_t first = 4 * tempoClass;
  const std::int32_t last = std::min(first + 3, kMaxTempo);
  for (const std::int32_t step : {10, 5}) {
    for (std::int32_t tempo = first; tempo <= last; ++tempo) {
      if (tempo % step == 0) return tempo;
    }
  }
  return first;
}

}  // namespace

TempoGrid FitTempo(std::span<const NoteTiming> notes) {
  TempoGrid grid;
  if (notes.empty()) return grid;
  std::vector<ClassFit> fits(kLastClass + 1);
  std::int32_t best = kFirstClass;
  for (std::int32_t c = kFirstClass; c <= kLastClass; ++c) {
    fits[c] = FitClass(notes, 4 * c);
    if (fits[c].cost < fits[best].cost) best = c;
  }
  // Among the classes twice, four times... or half... as fast as the best
  // that write the very same notes with as many tokens, the one nearest
  // the preferred tempo.
  const auto distance = [](std::int32_t c) {
    return std::abs(std::log2(4.0 * c / kPreferredTempo));
  };
  std::int32_t chosen = best;
  for (std::int32_t c = kFirstClass; c <= kLastClass; ++c) {
    if (distance(c) < distance(chosen) &&
        fits[c].cost <= fits[best].cost + kSameCost &&
        SameNotes(fits[c], c, fits[best], best)) {
      chosen = c;
    }
  }
  grid.tempo = RoundestTempo(chosen);
  grid.unitSeconds = ClassTimes(grid.tempo).Unit() / 1000.0;
  grid.notes = std::move(fits[chosen].notes);
  return grid;
}

std::vector<std::int32_t> TiedLengths(std::int32_t units) {
  std::vector<std::int32_t> lengths(
      static_cast<std::size_t>(std::max(0, units / kUnitsPerWhole)), 1);
  for (std::int32_t length = 2; length <= kUnitsPerWhole; length *= 2) {
    if (units % kUnitsPerWhole & (kUnitsPerWhole / length)) {
      lengths.push_back(length);
    }
  }
  return lengths;
}

std::int64_t PlayedMilliseconds(std::int32_t units, std::int32_t tempo) {
  return ClassTimes(tempo).Milliseconds(units);
}

}  // namespace quillora
