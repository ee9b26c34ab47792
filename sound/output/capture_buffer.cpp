/*
 * Append clips samples into room reserved at construction under the mutex, then publishes the
 * count and raises the atomic peak; the window thread reads those atomics without locking and
 * moves the vector out with TakeSamples.
 */
#include "sound/output/capture_buffer.h"

#include <algorithm>
#include <cmath>

namespace quillora {
namespace {

// The meter's floor: quieter than a room's hum on a phone's microphone.
constexpr float kMeterFloorDecibels = -60.0f;

}  // namespace

CaptureBuffer::CaptureBuffer(std::uint32_t sampleRate, double longestSeconds)
    : sampleRate_(std::max<std::uint32_t>(sampleRate, 1)),
      capacity_(static_cast<std::size_t>(std::max(0.0, longestSeconds) *
                                         static_cast<double>(sampleRate_))) {
  samples_.reserve(capacity_);
}

void CaptureBuffer::Append(std::span<const float> samples) noexcept {
  float peak = 0.0f;
  {
    std::lock_guard lock(mutex_);
    // Once full_ is set, by overflow or by TakeSamples, room is 0 and later blocks are dropped
    // whole.
    const std::size_t room = full_ ? 0 : capacity_ - samples_.size();
    if (samples.size() > room) {
      samples = samples.first(room);
      full_ = true;
    }
    for (float sample : samples) {
      if (std::isnan(sample)) sample = 0.0f;
      sample = std::clamp(sample, -1.0f, 1.0f);
      peak = std::max(peak, std::fabs(sample));
      samples_.push_back(sample);  // within the reserved room
    }
    count_ = samples_.size();
  }
  float shown = peak_.load();
  // A failed exchange reloads shown, so the loop stops once the stored peak is at least as large.
  while (peak > shown && !peak_.compare_exchange_weak(shown, peak)) {
  }
}

double CaptureBuffer::Seconds() const {
  return static_cast<double>(count_.load()) / sampleRate_;
}

std::vector<float> CaptureBuffer::TakeSamples() {
  std::lock_guard lock(mutex_);
  std::vector<float> taken = std::move(samples_);
  samples_ = {};
  count_ = 0;
  full_ = true;
  return taken;
}

int LevelPercent(float peak) {
  if (!(peak > 0.0f)) return 0;
  const float decibels = 20.0f * std::log10(std::min(peak, 1.0f));
  // For example, a peak of 0.1 is -20 dB, so share is 1 - 20/60 ≈ 0.667, shown as 67.
  const float share = 1.0f - decibels / kMeterFloorDecibels;
  return static_cast<int>(std::lround(std::clamp(share, 0.0f, 1.0f) * 100));
}

}  // namespace quillora
