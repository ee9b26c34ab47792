// CaptureBuffer: the samples of a recording as a sound device delivers
// them, kept for the program to take when the recording ends.
//
// The device's thread appends blocks of mono samples; the window thread
// reads, while it goes on, how long the recording is and how loud it was
// since it last looked, and takes the samples once the device has stopped.
// Room for the longest recording is reserved up front, so appending never
// allocates; what would exceed it is dropped and the buffer reports itself
// full, which ends the recording.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

namespace quillora {

class CaptureBuffer {
 public:
  // A buffer for up to `longestSeconds` (more than 0) of samples at
  // `sampleRate` (1 or more) samples per second. Throws std::bad_alloc
  // when the room cannot be reserved.
  CaptureBuffer(std::uint32_t sampleRate, double longestSeconds);

  std::uint32_t SampleRate() const { return sampleRate_; }

  // On the device's thread: appends `samples` (-1 to 1; others are clipped,
  // NaN counts as silence) as far as they fit. Never allocates or throws.
  void Append(std::span<const float> samples) noexcept;

  // From any thread.
  double Seconds() const;
  // Whether samples are no longer taken: the room is used up, or they
  // were taken.
  bool Full() const { return full_.load(); }
  // The loudest sample's size since the last call (or the start), 0 to 1;
  // each call starts the next measure.
  float TakePeak() { return peak_.exchange(0.0f); }

  // The samples so far; the buffer is then empty and full. Call once the
  // device has stopped appending.
  std::vector<float> TakeSamples();

 private:
  const std::uint32_t sampleRate_;
  const std::size_t capacity_;
  mutable std::mutex mutex_;
  std::vector<float> samples_;  // guarded by mutex_
  std::atomic<std::size_t> count_{0};
  std::atomic<float> peak_{0.0f};
  std::atomic<bool> full_{false};
};

// Where a peak (0 to 1) stands on a level meter, in percent: -60 dBFS and
// below at 0, full scale at 100, linear in decibels between.
int LevelPercent(float peak);

}  // namespace quillora
