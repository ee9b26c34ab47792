#include "transcribe/note_finder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillora {
namespace {

// The keys searched: F#3 (185 Hz) to C#8 (4435 Hz), round the pitch
// tracker's range.
constexpr std::int32_t kLowestKey = 54;
constexpr std::int32_t kHighestKey = 109;

// A frame votes for a key when it is this clear and this near the key.
constexpr float kVotingClarity = 0.6f;
constexpr double kVotingDistance = 0.4;  // semitones
constexpr float kTuningClarity = 0.8f;

// The Viterbi path's costs, in the units of one mismatched frame.
constexpr double kChangeCost = 10;
constexpr double kOtherKeyCost = 3;
constexpr double kOctaveSlipCost = 1.5;  // a vote an octave or two off
constexpr double kNoteWithoutVoteLoud = 0.6;
constexpr double kNoteWithoutVoteQuiet = 2;
constexpr double kNoVoteForNote = 3;

// The recording's loudness: its peak is the level that this share of its
// frames stay below; pitches are searched down to kAudibleRange below it
// (not below kQuietest), and a frame sounds 8 dB above the floor (the
// median level of frames with no pitch, when enough of them), and no
// lower than 45 dB below the peak.
constexpr double kPeakShare = 0.995;
constexpr float kAudibleRange = 50;
constexpr float kQuietest = -90;
constexpr float kNoiseClarity = 0.5f;
constexpr double kLeastNoiseShare = 0.02;
constexpr float kAboveFloor = 8;
constexpr float kBelowPeak = 45;

// Loudness shapes, in dB and milliseconds.
constexpr float kEdgeDrop = 6;  // a note's sound starts here
// and stops here: nearer its level, as a room's tail falls away from it
// slowly.
constexpr float kEndDrop = 3;
constexpr float kDipDepth = 4;     // a repeated note's gap or attack
constexpr long kDipReach = 40;     // how far a dip looks for its shoulders
constexpr float kSilentGap = 20;   // a dip to silence, whatever the room
constexpr long kDipSpacing = 20;   // the deepest dip within this wins
constexpr double kJoinGap = 0.04;  // seconds: no pitch, but no silence either
constexpr double kShortestNote = 0.015;  // seconds
// A fall this long before the next key is a room's tail, not the gap a
// player leaves between notes.
constexpr double kTail = 0.03;  // seconds

// A note's evidence is taken from its middle: its edges are where windows
// straddle two sounds.
constexpr double kEdgeShare = 0.2;
constexpr double kFundamentalWindow = 0.024;  // seconds
constexpr int kFundamentalWindows = 5;
constexpr double kLeastFundamental = 0.1;
constexpr double kLeastClarity = 0.5;
// A run between two notes shorter than this, and less clear, steady or
// near its key than these, is where one note's echo meets the next.
constexpr double kTransition = 0.06;  // seconds
constexpr double kClearNote = 0.9;
constexpr double kSteadyNote = 0.7;
constexpr double kNearKey = 0.2;    // semitones
constexpr double kPlainTone = 0.6;  // of its power at the fundamental

float Percentile(std::vector<float> values, double share) {
  if (values.empty()) return kSilenceLevel;
  const auto at = static_cast<std::size_t>(
      share * static_cast<double>(values.size() - 1) + 0.5);
  std::nth_element(values.begin(), values.begin() + static_cast<long>(at),
                   values.end());
  return values[at];
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  const std::size_t middle = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + static_cast<long>(middle),
                   values.end());
  return values[middle];
}

// The circular mean of each clear frame's distance from its nearest
// semitone.
double EstimateTuning(std::span<const PitchFrame> frames, float soundLevel) {
  double sine = 0;
  double cosine = 0;
  for (const PitchFrame& frame : frames) {
    if (frame.clarity < kTuningClarity || frame.level < soundLevel) continue;
    const double angle = 2 * std::numbers::pi * frame.key;
    sine += std::sin(angle);
    cosine += std::cos(angle);
  }
  if (sine == 0 && cosine == 0) return 0;
  return std::atan2(sine, cosine) / (2 * std::numbers::pi);
}

// Each frame's vote: its key, or 0 for none.
std::vector<std::int32_t> Votes(std::span<const PitchFrame> frames,
                                float soundLevel, double tuning) {
  std::vector<std::int32_t> votes(frames.size(), 0);
  for (std::size_t t = 0; t < frames.size(); ++t) {
    const PitchFrame& frame = frames[t];
    if (frame.clarity < kVotingClarity || frame.level < soundLevel) continue;
    const double pitch = frame.key - tuning;
    const double key = std::round(pitch);
    if (std::abs(pitch - key) > kVotingDistance || key < kLowestKey ||
        key > kHighestKey) {
      continue;
    }
    votes[t] = static_cast<std::int32_t>(key);
  }
  return votes;
}

// The cheapest path of states (0: no note, else a key) through the votes.
std::vector<std::int32_t> KeyPath(std::span<const std::int32_t> votes,
                                  std::span<const PitchFrame> frames,
                                  float soundLevel) {
  constexpr std::size_t kStates = kHighestKey - kLowestKey + 2;
  const auto keyOf = [](std::size_t state) {
    return state == 0 ? 0 : kLowestKey + static_cast<std::int32_t>(state) - 1;
  };
  const auto emission = [&](std::size_t t, std::size_t state) {
    const std::int32_t vote = votes[t];
    const std::int32_t key = keyOf(state);
    if (vote == 0) {
      if (key == 0) return 0.0;
      return frames[t].level >= soundLevel ? kNoteWithoutVoteLoud
                                           : kNoteWithoutVoteQuiet;
    }
    if (key == 0) return kNoVoteForNote;
    if (key == vote) return 0.0;
    const std::int32_t distance = std::abs(key - vote);
    return distance == 12 || distance == 24 ? kOctaveSlipCost : kOtherKeyCost;
  };

  std::vector<std::uint8_t> from(votes.size() * kStates);
  std::vector<double> cost(kStates, 0.0);
  std::vector<double> next(kStates);
  for (std::size_t t = 0; t < votes.size(); ++t) {
    std::size_t best = 0;
    for (std::size_t s = 1; s < kStates; ++s) {
      if (cost[s] < cost[best]) best = s;
    }
    for (std::size_t s = 0; s < kStates; ++s) {
      const double change = cost[best] + kChangeCost;
      const bool stay = t == 0 || cost[s] <= change;
      from[t * kStates + s] = static_cast<std::uint8_t>(stay ? s : best);
      next[s] = (stay ? cost[s] : change) + emission(t, s);
    }
    cost.swap(next);
  }
  std::vector<std::int32_t> path(votes.size(), 0);
  if (votes.empty()) return path;
  std::size_t state = static_cast<std::size_t>(
      std::min_element(cost.begin(), cost.end()) - cost.begin());
  for (std::size_t t = votes.size(); t-- > 0;) {
    path[t] = keyOf(state);
    state = from[t * kStates + state];
  }
  return path;
}

// Millisecond levels smoothed over three bins, so that a low tone's
// periods do not read as dips.
std::vector<float> SmoothedLevels(std::span<const float> levels) {
  std::vector<float> smoothed(levels.size());
  for (std::size_t b = 0; b < levels.size(); ++b) {
    double power = 0;
    int count = 0;
    for (std::size_t k = b == 0 ? 0 : b - 1;
         k <= std::min(levels.size() - 1, b + 1); ++k) {
      power += std::pow(10.0, levels[k] / 10.0);
      ++count;
    }
    smoothed[b] = static_cast<float>(10.0 * std::log10(power / count + 1e-30));
  }
  return smoothed;
}

class Loudness {
 public:
  explicit Loudness(std::span<const float> millisecondLevels)
      : levels_(SmoothedLevels(millisecondLevels)) {}

  long Bins() const { return static_cast<long>(levels_.size()); }
  float At(long bin) const {
    return bin >= 0 && bin < Bins() ? levels_[static_cast<std::size_t>(bin)]
                                    : kSilenceLevel;
  }
  static long Bin(double seconds) {
    return static_cast<long>(std::floor(seconds * 1000.0));
  }
  float Median(double from, double to) const {
    std::vector<float> values;
    for (long b = std::max(0L, Bin(from)); b < std::min(Bins(), Bin(to)); ++b) {
      values.push_back(At(b));
    }
    return Percentile(std::move(values), 0.5);
  }
  float Lowest(double from, double to) const {
    float lowest = 0;
    for (long b = Bin(from); b <= Bin(to); ++b)
      lowest = std::min(lowest, At(b));
    return lowest;
  }
  // Where a sound of `level` that follows quieter sound rises, searched
  // from `from` to `to`: after the last bin below its edge, or `otherwise`
  // when none lies below.
  double Rise(double from, double to, float level, double otherwise) const {
    for (long b = Bin(to); b >= Bin(from); --b) {
      if (At(b) < level - kEdgeDrop) return (b + 1) / 1000.0;
    }
    return otherwise;
  }
  // Where a sound of `level` stops for good between `from` and `to`: after
  // the last bin at or above its edge.
  double Fall(double from, double to, float level) const {
    for (long b = Bin(to) - 1; b >= Bin(from); --b) {
      if (At(b) >= level - kEndDrop) return (b + 1) / 1000.0;
    }
    return from;
  }
  // The bins between `from` and `to` where the loudness dips by kDipDepth
  // and rises again, deepest first within kDipSpacing of each other.
  std::vector<long> Dips(double from, double to) const {
    const long first = Bin(from) + 10;
    const long last = Bin(to) - 10;
    std::vector<std::pair<float, long>> found;
    for (long b = first; b <= last; ++b) {
      if (At(b) > At(b - 1) || At(b) > At(b + 1)) continue;
      float left = kSilenceLevel;
      float right = kSilenceLevel;
      for (long k = std::max(Bin(from), b - kDipReach); k < b; ++k) {
        left = std::max(left, At(k));
      }
      for (long k = b + 1; k <= std::min(Bin(to), b + kDipReach); ++k) {
        right = std::max(right, At(k));
      }
      const float depth = std::min(left, right) - At(b);
      if (depth >= kDipDepth) found.push_back({-depth, b});
    }
    std::sort(found.begin(), found.end());
    std::vector<long> dips;
    for (const std::pair<float, long>& dip : found) {
      const long bin = dip.second;
      const bool near = std::any_of(dips.begin(), dips.end(), [&](long taken) {
        return std::abs(taken - bin) < kDipSpacing;
      });
      if (!near) dips.push_back(bin);
    }
    std::sort(dips.begin(), dips.end());
    return dips;
  }

 private:
  std::vector<float> levels_;
};

// A run of one key, then of one note once split at its dips.
struct Piece {
  double start = 0;
  double end = 0;
  std::int32_t key = 0;
  bool afterSilence = true;  // starts after no note, or at a dip
  bool beforeSilence = true;
  float level = 0;
};

std::vector<Piece> Runs(std::span<const std::int32_t> path,
                        std::span<const PitchFrame> frames) {
  const auto boundary = [&](std::size_t t) {
    if (t == 0) return frames[0].seconds;
    if (t >= frames.size()) return frames.back().seconds;
    return 0.5 * (frames[t - 1].seconds + frames[t].seconds);
  };
  std::vector<Piece> runs;
  for (std::size_t t = 0; t < path.size();) {
    std::size_t end = t;
    while (end < path.size() && path[end] == path[t]) ++end;
    if (path[t] != 0) {
      Piece run;
      run.start = boundary(t);
      run.end = boundary(end);
      run.key = path[t];
      run.afterSilence = t == 0 || path[t - 1] == 0;
      run.beforeSilence = end == path.size() || path[end] == 0;
      runs.push_back(run);
    }
    t = end;
  }
  return runs;
}

// Two runs with no pitch but no silence between them meet in the middle;
// otherwise each edge goes where the loudness rises or falls.
void PlaceEdges(std::vector<Piece>& pieces, const Loudness& loudness) {
  for (Piece& piece : pieces) {
    piece.level = loudness.Median(piece.start, piece.end);
  }
  for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
    Piece& before = pieces[i];
    Piece& after = pieces[i + 1];
    if (!before.beforeSilence) continue;  // the key changes at once
    const double gap = after.start - before.end;
    const float quietest = loudness.Lowest(before.end, after.start);
    if (gap < kJoinGap && quietest >= before.level - kEdgeDrop &&
        quietest >= after.level - kEdgeDrop) {
      const double middle = 0.5 * (before.end + after.start);
      before.end = middle;
      after.start = middle;
      before.beforeSilence = false;
      after.afterSilence = false;
    }
  }
  double previousEnd = 0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    Piece& piece = pieces[i];
    const double nextStart =
        i + 1 < pieces.size() ? pieces[i + 1].start : loudness.Bins() / 1000.0;
    // After silence the sound was there already if nothing lies below.
    if (piece.afterSilence) {
      const double from = std::max(previousEnd, piece.start - 0.03);
      piece.start = loudness.Rise(from, piece.start + 0.015, piece.level, from);
    }
    if (piece.beforeSilence) {
      piece.end =
          std::max(piece.start + 0.001,
                   loudness.Fall(piece.start, std::max(piece.end, nextStart),
                                 piece.level));
    } else {
      // A room's tail may keep the pitch up to the next note: the sound
      // stopped where the loudness fell for good, when that is well before.
      const double fall = loudness.Fall(piece.start, piece.end, piece.level);
      if (piece.end - fall >= kTail)
        piece.end = std::max(piece.start + 0.001, fall);
    }
    previousEnd = piece.end;
  }
}

// The re-attacks inside `piece`: each dip's edges lie half way, in dB,
// from its bottom to the note's level.
std::vector<Reattack> Reattacks(const Piece& piece, const Loudness& loudness) {
  std::vector<Reattack> found;
  double from = piece.start;
  for (const long dip : loudness.Dips(piece.start, piece.end)) {
    const float bottom = loudness.At(dip);
    const float edge = 0.5f * (bottom + piece.level);
    long fall = dip;
    while (fall > loudness.Bin(from) && loudness.At(fall - 1) < edge) --fall;
    long rise = dip;
    while (rise < loudness.Bin(piece.end) && loudness.At(rise) < edge) ++rise;
    Reattack reattack;
    reattack.fall = fall / 1000.0;
    reattack.rise = rise / 1000.0;
    reattack.depth = piece.level - bottom;
    found.push_back(reattack);
    from = reattack.rise;
  }
  return found;
}

// The share of the power of `samples` that lies at `hertz`: the Hann-
// windowed projection onto the frequency against the windowed power.
double ShareAt(std::span<const float> samples, double sampleRate,
               double hertz) {
  if (samples.size() < 16) return 0;
  const double step = 2 * std::numbers::pi * hertz / sampleRate;
  double real = 0, imaginary = 0, power = 0, weights = 0;
  const double n = static_cast<double>(samples.size());
  for (std::size_t j = 0; j < samples.size(); ++j) {
    const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * (j + 0.5) / n);
    const double x = samples[j];
    real += w * x * std::cos(step * j);
    imaginary += w * x * std::sin(step * j);
    power += w * x * x;
    weights += w;
  }
  if (power <= 0) return 0;
  const double tone =
      2 * (real * real + imaginary * imaginary) / (weights * weights);
  return std::clamp(tone / (power / weights), 0.0, 1.0);
}

// The median share at `hertz` (within 20 cents) over a few short windows
// between `from` and `to` (seconds): short, so that a jump of the tone's
// phase (a looping sound's seam) spoils one window, not the measure.
double FundamentalShare(std::span<const float> samples, double sampleRate,
                        double hertz, double from, double to) {
  const double window = std::min(kFundamentalWindow, to - from);
  const int count =
      std::clamp(static_cast<int>((to - from) / kFundamentalWindow), 1,
                 kFundamentalWindows);
  std::vector<double> shares;
  for (int k = 0; k < count; ++k) {
    const double start =
        from + (to - from - window) * (count == 1 ? 0.5 : k / (count - 1.0));
    const auto first = static_cast<std::size_t>(std::clamp(
        start * sampleRate, 0.0, static_cast<double>(samples.size())));
    const auto last = static_cast<std::size_t>(
        std::clamp((start + window) * sampleRate, 0.0,
                   static_cast<double>(samples.size())));
    // A little around the measured pitch, in case it is a little off.
    double share = 0;
    for (const double cents : {-20.0, -10.0, 0.0, 10.0, 20.0}) {
      share = std::max(share,
                       ShareAt(samples.subspan(first, last - first), sampleRate,
                               hertz * std::pow(2.0, cents / 1200)));
    }
    shares.push_back(share);
  }
  return Median(std::move(shares));
}

}  // namespace

float SearchLevel(std::span<const PitchFrame> frames) {
  std::vector<float> levels;
  levels.reserve(frames.size());
  for (const PitchFrame& frame : frames) levels.push_back(frame.level);
  return std::max(Percentile(std::move(levels), kPeakShare) - kAudibleRange,
                  kQuietest);
}

float SoundLevel(std::span<const PitchFrame> frames) {
  std::vector<float> levels, noise;
  levels.reserve(frames.size());
  for (const PitchFrame& frame : frames) {
    levels.push_back(frame.level);
    if (frame.clarity < kNoiseClarity) noise.push_back(frame.level);
  }
  const float peak = Percentile(std::move(levels), kPeakShare);
  // Too few frames without a pitch show no floor: a room's echo may fill
  // every pause.
  const float floor = noise.size() >= kLeastNoiseShare * frames.size()
                          ? Percentile(std::move(noise), 0.5)
                          : kSilenceLevel;
  return std::max(floor + kAboveFloor, peak - kBelowPeak);
}

HeardMelody FindNotes(std::span<const float> samples, double sampleRate,
                      std::span<const PitchFrame> frames,
                      std::span<const float> millisecondLevels) {
  HeardMelody melody;
  if (frames.empty()) return melody;
  const float soundLevel = SoundLevel(frames);
  const double hop =
      frames.size() > 1 ? frames[1].seconds - frames[0].seconds : 0.0;
  for (const PitchFrame& frame : frames) {
    if (frame.level >= soundLevel) melody.soundSeconds += hop;
  }
  melody.tuning = EstimateTuning(frames, soundLevel);

  const std::vector<std::int32_t> votes =
      Votes(frames, soundLevel, melody.tuning);
  const std::vector<std::int32_t> path = KeyPath(votes, frames, soundLevel);
  const Loudness loudness(millisecondLevels);
  std::vector<Piece> pieces = Runs(path, frames);
  PlaceEdges(pieces, loudness);
  double transitionStart = -1;
  for (const Piece& piece : pieces) {
    const double length = piece.end - piece.start;
    // A sliver where the key path wavers is no sound of its own.
    if (length < kShortestNote) continue;
    HeardNote note;
    note.start = piece.start;
    note.end = piece.end;
    note.key = piece.key;
    const double from = piece.start + kEdgeShare * length;
    const double to = piece.end - kEdgeShare * length;
    std::vector<double> pitches, clarities;
    std::size_t clear = 0, onKey = 0;
    for (auto frame = std::lower_bound(
             frames.begin(), frames.end(), from,
             [](const PitchFrame&f, double t) { return f.seconds < t; });
         frame != frames.end() && frame->seconds <= to; ++frame) {
      clarities.push_back(frame->clarity);
      if (frame->clarity < kVotingClarity) continue;
      ++clear;
      const double pitch = frame->key - melody.tuning;
      pitches.push_back(pitch);
      if (std::lround(pitch) == piece.key) ++onKey;
    }
    note.clarity = Median(std::move(clarities));
    note.pitch = pitches.empty() ? piece.key : Median(std::move(pitches));
    note.steadiness = clear > 0 ? static_cast<double>(onKey) / clear : 0.0;
    const double hertz =
        440.0 * std::pow(2.0, (note.pitch + melody.tuning - 69.0) / 12.0);
    note.fundamentalShare =
        FundamentalShare(samples, sampleRate, hertz, from, to);
    const bool between = !piece.afterSilence && !piece.beforeSilence;
    if (between && length < kTransition &&
        (note.clarity < kClearNote || note.steadiness < kSteadyNote ||
         std::abs(note.pitch - note.key) > kNearKey ||
         note.fundamentalShare < kPlainTone)) {
      // A room's echo of the note before meeting this one: the next note
      // starts here.
      if (transitionStart < 0) transitionStart = piece.start;
      continue;
    }
    if (transitionStart >= 0 && !piece.afterSilence) {
      note.start = transitionStart;
    }
    transitionStart = -1;
    if (note.fundamentalShare < kLeastFundamental ||
        note.clarity < kLeastClarity) {
      ++melody.leftOut;
      melody.leftOutSeconds += length;
      continue;
    }
    note.reattacks = Reattacks(piece, loudness);
    // A silent gap right at an edge is the silence beside the note; a
    // shallower dip there is where the note's sound builds up.
    std::vector<Reattack>& dips = note.reattacks;
    while (!dips.empty() && dips.front().fall - note.start < kShortestNote) {
      if (dips.front().depth >= kSilentGap) note.start = dips.front().rise;
      dips.erase(dips.begin());
    }
    while (!dips.empty() && note.end - dips.back().rise < kShortestNote) {
      if (dips.back().depth >= kSilentGap) note.end = dips.back().fall;
      dips.pop_back();
    }
    melody.notes.push_back(std::move(note));
  }
  return melody;
}

std::vector<HeardNote> SplitNote(const HeardNote& note,
                                 std::span<const Reattack> at) {
  std::vector<HeardNote> parts;
  HeardNote part = note;
  part.reattacks.clear();
  std::size_t next = 0;
  for (const Reattack& reattack : note.reattacks) {
    const bool splits = next < at.size() && at[next].rise == reattack.rise;
    if (!splits) {
      part.reattacks.push_back(reattack);
      continue;
    }
    ++next;
    HeardNote first = part;
    first.end = std::max(reattack.fall, first.start + 0.001);
    parts.push_back(std::move(first));
    part.start = reattack.rise;
    part.reattacks.clear();
  }
  part.end = std::max(part.end, part.start + 0.001);
  parts.push_back(std::move(part));
  return parts;
}

}  // namespace quillora
