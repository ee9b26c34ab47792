#include "transcribe/pitch_track.h"

#include <algorithm>
#include <cmath>

namespace quillora {
namespace {

// YIN's threshold: the first period whose normalised difference falls below
// it is taken, which keeps a tone from being read an octave low.
constexpr double kYinThreshold = 0.2;
constexpr std::size_t kProgressFrames = 2048;

struct Geometry {
  std::size_t hop = 0;
  std::size_t window = 0;
  std::size_t shortestPeriod = 0;
  std::size_t longestPeriod = 0;
};

Geometry GeometryFor(double sampleRate, const PitchTrackSettings& settings) {
  Geometry geometry;
  geometry.hop = std::max<std::size_t>(
      1,
      static_cast<std::size_t>(std::lround(sampleRate * settings.hopSeconds)));
  geometry.window = std::max<std::size_t>(
      8, static_cast<std::size_t>(
             std::lround(sampleRate * settings.windowSeconds)));
  geometry.shortestPeriod = std::max<std::size_t>(
      2, static_cast<std::size_t>(std::floor(sampleRate / settings.highestHz)));
  geometry.longestPeriod = std::max<std::size_t>(
      geometry.shortestPeriod + 2,
      static_cast<std::size_t>(std::ceil(sampleRate / settings.lowestHz)));
  return geometry;
}

float Decibels(double meanSquare) {
  return meanSquare > 1e-14 ? static_cast<float>(10.0 * std::log10(meanSquare))
                            : kSilenceLevel;
}

// The squared difference of `window` samples from `x` and from `x + lag`,
// summed in eight lanes so that the compiler can keep them in vector
// registers without reordering a single sum.
double Difference(const float* x, std::size_t window, std::size_t lag) {
  float lanes[8] = {};
  const float* y = x + lag;
  std::size_t j = 0;
  for (; j + 8 <= window; j += 8) {
    for (std::size_t k = 0; k < 8; ++k) {
      const float d = x[j + k] - y[j + k];
      lanes[k] += d * d;
    }
  }
  double sum = 0;
  for (; j < window; ++j) {
    const double d = x[j] - y[j];
    sum += d * d;
  }
  for (const float lane : lanes) sum += lane;
  return sum;
}

// YIN on the window at `x` (window + longestPeriod samples readable).
// Sets the frame's clarity and key.
void FindPeriod(const float* x, const Geometry& geometry, double sampleRate,
                std::vector<double>& differences,
                std::vector<double>& normalised, PitchFrame& frame) {
  differences.assign(geometry.longestPeriod + 2, 0.0);
  normalised.assign(geometry.longestPeriod + 2, 1.0);
  double cumulative = 0;
  std::size_t chosen = 0;
  std::size_t last = geometry.longestPeriod;
  for (std::size_t lag = 1; lag <= last; ++lag) {
    const double difference = Difference(x, geometry.window, lag);
    differences[lag] = difference;
    cumulative += difference;
    normalised[lag] = cumulative > 0
                          ? difference * static_cast<double>(lag) / cumulative
                          : 1.0;
    if (lag < geometry.shortestPeriod) continue;
    if (chosen == 0 && normalised[lag] < kYinThreshold) chosen = lag;
    // Once below the threshold, follow the dip to its bottom and stop: the
    // longer periods are not needed.
    if (chosen != 0) {
      if (normalised[lag] <= normalised[chosen]) {
        chosen = lag;
      } else {
        last = lag;
      }
    }
  }
  if (chosen == 0) {
    chosen = geometry.shortestPeriod;
    for (std::size_t lag = geometry.shortestPeriod;
         lag <= geometry.longestPeriod; ++lag) {
      if (normalised[lag] < normalised[chosen]) chosen = lag;
    }
  }
  // A parabola through the dip and its neighbours places the period between
  // samples: through the plain differences, whose dip a parabola fits far
  // better than the normalised one's at short periods (a fifth of a
  // semitone better at 4 kHz sampled at 24 kHz).
  double period = static_cast<double>(chosen);
  if (chosen > 1 && chosen + 1 <= last) {
    const double before = differences[chosen - 1];
    const double at = differences[chosen];
    const double after = differences[chosen + 1];
    const double curvature = before - 2 * at + after;
    if (curvature > 0) {
      const double shift = 0.5 * (before - after) / curvature;
      if (std::abs(shift) < 1) period += shift;
    }
  }
  frame.clarity =
      static_cast<float>(std::clamp(1.0 - normalised[chosen], 0.0, 1.0));
  frame.key =
      static_cast<float>(69.0 + 12.0 * std::log2(sampleRate / period / 440.0));
}

}  // namespace

std::vector<PitchFrame> FrameLevels(std::span<const float> samples,
                                    double sampleRate,
                                    const PitchTrackSettings& settings) {
  const Geometry geometry = GeometryFor(sampleRate, settings);
  std::vector<PitchFrame> frames;
  if (samples.size() < geometry.window) return frames;
  const std::size_t count =
      (samples.size() - geometry.window) / geometry.hop + 1;
  frames.resize(count);
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t start = k * geometry.hop;
    double sum = 0;
    for (std::size_t j = 0; j < geometry.window; ++j) {
      sum += static_cast<double>(samples[start + j]) * samples[start + j];
    }
    frames[k].seconds = (static_cast<double>(start) +
                         0.5 * static_cast<double>(geometry.window)) /
                        sampleRate;
    frames[k].level = Decibels(sum / static_cast<double>(geometry.window));
  }
  return frames;
}

bool TrackPitch(std::span<const float> samples, double sampleRate,
                std::span<PitchFrame> frames,
                const PitchTrackSettings& settings,
                const FrameProgress& progress) {
  const Geometry geometry = GeometryFor(sampleRate, settings);
  const std::size_t reach = geometry.window + geometry.longestPeriod + 2;
  std::vector<float> padded;  // a frame near the end, followed by silence
  std::vector<double> differences, normalised;
  for (std::size_t k = 0; k < frames.size(); ++k) {
    if (progress && k % kProgressFrames == 0 &&
        !progress(static_cast<double>(k) /
                  static_cast<double>(frames.size()))) {
      return false;
    }
    PitchFrame& frame = frames[k];
    frame.clarity = 0;
    frame.key = 0;
    if (frame.level < settings.searchFromLevel) continue;
    const std::size_t start = k * geometry.hop;
    if (start >= samples.size()) break;
    const float* x = samples.data() + start;
    if (start + reach > samples.size()) {
      padded.assign(reach, 0.0f);
      std::copy(samples.begin() + static_cast<std::ptrdiff_t>(start),
                samples.end(), padded.begin());
      x = padded.data();
    }
    FindPeriod(x, geometry, sampleRate, differences, normalised, frame);
  }
  if (progress) progress(1.0);
  return true;
}

std::vector<float> MillisecondLevels(std::span<const float> samples,
                                     double sampleRate) {
  const double perBin = sampleRate / 1000.0;
  const auto bins =
      static_cast<std::size_t>(static_cast<double>(samples.size()) / perBin);
  std::vector<float> levels(bins);
  for (std::size_t b = 0; b < bins; ++b) {
    const auto begin = static_cast<std::size_t>(std::lround(b * perBin));
    const auto end =
        std::min(samples.size(),
                 static_cast<std::size_t>(std::lround((b + 1) * perBin)));
    double sum = 0;
    for (std::size_t j = begin; j < end; ++j) {
      sum += static_cast<double>(samples[j]) * samples[j];
    }
    levels[b] =
        Decibels(end > begin ? sum / static_cast<double>(end - begin) : 0.0);
  }
  return levels;
}

}  // namespace quillora
