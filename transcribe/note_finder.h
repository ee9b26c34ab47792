// The notes a recording holds, read from its frames (pitch_track.h): where
// each starts and where its sound stops, and its key, before any tempo is
// known.
//
// Data flow:
//  1. Loudness: the recording's noise floor (the level of its frames with
//     no pitch) and its peak give the level above which it sounds at all
//     (SoundLevel).
//  2. Tuning: the clear frames' pitches, each less its nearest semitone,
//     averaged round the circle of one semitone, say how far the whole
//     recording lies from concert pitch; every pitch is read at that tuning.
//  3. Keys: each clear, loud frame votes for its nearest key; a Viterbi
//     path over "no note" and every key, which pays for each change, turns
//     the votes into runs, so a frame or two of a wrong or missing pitch
//     (where two notes overlap in the window) changes nothing.
//  4. Notes: each run of one key is a note. A start after silence is
//     placed where the loudness rises, an end before silence where it
//     falls for good (a reverberation's tail is no note); between two keys
//     that follow each other at once, at the change, unless the loudness
//     fell for good well before it (a room's tail that carries the pitch
//     up to the next note). A run too short and
//     unclear to be a note, between two others, is where a room's echo of
//     one note meets the next: the next note starts there.
//  5. Re-attacks: where a note's millisecond loudness dips and rises again
//     it may hold the same key twice (a gap or a new attack), or a room's
//     echoes may beat; each such place is kept with its depth, for the
//     caller to judge against the tempo (SplitNote).
//  6. Each note's evidence: how clear and steady its pitch is, how near its
//     semitone, and how much of its power lies at its fundamental. A chord
//     or a missing fundamental (whose "pitch" is the chord's common
//     subharmonic) has almost none there; such sounds, and notes of no
//     clear pitch, are left out and counted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "transcribe/pitch_track.h"

namespace quillora {

// A place inside a note where its loudness dips and rises again.
struct Reattack {
  double fall = 0;  // seconds: where the loudness has fallen
  double rise = 0;  // seconds: where it is back, the repeated note's start
  float depth = 0;  // dB below the note's loudness at its bottom
};

struct HeardNote {
  double start = 0;      // seconds from the recording's start
  double end = 0;        // seconds: where its sound stops, start < end
  std::int32_t key = 0;  // MIDI key at the recording's tuning (69 = A 440)
  // The measured pitch at the recording's tuning, as a fractional key.
  double pitch = 0;
  double clarity = 0;     // the median clarity of its frames, 0 to 1
  double steadiness = 0;  // the share of its clear frames on its key
  // The share of its power at its fundamental, 0 to 1: near 1 for a plain
  // tone, near 0 for a chord.
  double fundamentalShare = 0;
  std::vector<Reattack> reattacks;  // in order, inside start..end
};

struct HeardMelody {
  std::vector<HeardNote> notes;
  // How far the recording lies above concert pitch, in semitones, -0.5 to
  // 0.5.
  double tuning = 0;
  double soundSeconds = 0;  // how long the recording sounds at all
  // Sounds that were left out: no clear single pitch.
  std::size_t leftOut = 0;
  double leftOutSeconds = 0;
};

// The level in dB full scale from which `frames` (from FrameLevels) are
// worth a pitch search: 50 dB below their peak.
float SearchLevel(std::span<const PitchFrame> frames);

// The level in dB full scale above which `frames` (tracked by TrackPitch)
// sound: 8 dB above the noise floor, the median level of the frames with no
// pitch, and no lower than 45 dB below the peak.
float SoundLevel(std::span<const PitchFrame> frames);

// `note` as the notes that its re-attacks `at` (some of its own, in order)
// divide it into, each with its evidence and the re-attacks that lie in it.
std::vector<HeardNote> SplitNote(const HeardNote& note,
                                 std::span<const Reattack> at);

// The notes of `samples` (mono, at `sampleRate`), from their `frames`
// (tracked by TrackPitch from SearchLevel) and `millisecondLevels`
// (MillisecondLevels of the same samples).
HeardMelody FindNotes(std::span<const float> samples, double sampleRate,
                      std::span<const PitchFrame> frames,
                      std::span<const float> millisecondLevels);

}  // namespace quillora
