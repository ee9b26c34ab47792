// The frame analysis under the transcriber: every 2 ms, how loud the
// recording is and which pitch it holds, if any; and a finer loudness
// curve, every millisecond, on which note starts and ends are placed.
//
// The pitch is YIN's (de Cheveigné and Kawahara, 2002): the cumulative
// mean normalised difference of a 12 ms window with itself shifted by each
// candidate period; the first period whose difference falls below a
// threshold (else the smallest difference) is the pitch, refined between
// samples by a parabola. A pure tone differs from itself by nothing at its
// period, noise by about as much as its own power, so the difference there
// also says how clearly the frame holds one pitch. Frames too quiet to
// hold a note skip the pitch search, which is where the time goes.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <span>
#include <vector>

namespace quillora {

struct PitchFrame {
  double seconds = 0;  // the centre of the frame's window
  float level = 0;     // dB of the window's mean square, full scale 0 dB
  // 1 - YIN's difference at the period found: near 1 for a steady tone,
  // near 0 for noise; 0 when the frame was not searched.
  float clarity = 0;
  // The period found as a fractional MIDI key (69 = 440 Hz); 0 when the
  // frame was not searched.
  float key = 0;
};

struct PitchTrackSettings {
  double hopSeconds = 0.002;
  double windowSeconds = 0.012;
  // The pitches searched, in Hz: the phone's three octaves (523 to
  // 3951 Hz) and more than an octave around them for other phones.
  double lowestHz = 180;
  double highestHz = 4500;
  // Frames quieter than this, in dB full scale, are not searched.
  float searchFromLevel = -90;
};

// The level of a silent window, so that levels stay finite.
inline constexpr float kSilenceLevel = -140.0f;

// Called with the share of the frames done, 0 to 1; returning false stops
// the analysis, which then returns the frames done so far.
using FrameProgress = std::function<bool(double fraction)>;

// The levels of `samples` (mono, -1 to 1) at `sampleRate` (8000 or more),
// one frame every hop: the first pass, which decides what is worth a pitch
// search. Frames lie wholly inside the samples; none when fewer samples
// than one window.
std::vector<PitchFrame> FrameLevels(std::span<const float> samples,
                                    double sampleRate,
                                    const PitchTrackSettings& settings = {});

// Fills in `frames`' clarity and key, from FrameLevels over the same
// samples, for every frame at or above `settings.searchFromLevel`.
// Returns false when `progress` stopped it.
bool TrackPitch(std::span<const float> samples, double sampleRate,
                std::span<PitchFrame> frames,
                const PitchTrackSettings& settings = {},
                const FrameProgress& progress = {});

// The level in dB full scale of each whole millisecond of `samples`, the
// mean square over that millisecond; kSilenceLevel for silence.
std::vector<float> MillisecondLevels(std::span<const float> samples,
                                     double sampleRate);

}  // namespace quillora
