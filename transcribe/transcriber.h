// Transcription: a recording of a ringtone written down in the phone
// composer's notation, at one tempo, ready to be keyed in.
//
// Data flow: mono samples at a known rate (a decoder's, formats/
// audio_decoder.h) go through
//  1. the frame analysis (pitch_track.h): a level every 2 ms, then YIN's
//     pitch and clarity for the frames loud enough to hold a note;
//  2. the note finder (note_finder.h): the recording's tuning, the runs of
//     one key with a start, an end, the evidence for their pitch and the
//     places where their loudness dips; sounds of no clear single pitch
//     (noise, speech, chords) are left out;
//  3. the tempo grid (tempo_grid.h), twice: first over the runs, against
//     which each dip is judged (a dip to silence, a shallower one where
//     the grid has a note, or a shallower one still on the melody's beat,
//     repeats the key; other dips are a room's beating); then over the
//     notes so split: the one tempo at which their
//     starts fall on whole 32nds with the simplest lengths, each note's
//     length and the pause after it, and the notes too short for it left
//     out;
//  4. the writing: each key becomes the composer's note, the melody moves
//     by whole octaves into the phone's octaves 1 to 3 and folds what still
//     lies outside (formats/octave_fit.h), lengths between the composer's
//     become tied notes, and each note gets a confidence.
// The analysis is the only part that takes time; it reports progress and
// stops at a cancel. Memory beside the samples is some 24 bytes per 2 ms
// frame, a byte per key and frame for the Viterbi path and 8 bytes per
// millisecond of loudness: about 32 MB for the longest recording taken,
// 10 minutes (whose samples at 24 kHz take 58 MB).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace quillora {

// The longest recording transcribed, in seconds.
inline constexpr double kLongestTranscription = 600;
// The sample rates taken; the pitches above half the rate are lost.
inline constexpr double kLowestTranscriptionRate = 8000;
inline constexpr double kHighestTranscriptionRate = 384000;
// The rate that a decoder best delivers for transcription: above twice the
// phone's highest note, and cheap to analyse.
inline constexpr std::uint32_t kTranscriptionRate = 24000;
// A note whose confidence lies below this is named in a warning.
inline constexpr double kUncertainNote = 0.5;
// Of one progress over decoding a recording and transcribing it, the share
// that the decoding takes.
inline constexpr double kDecodingShare = 0.3;

struct TranscribeProgress {
  // Called on the transcribing thread with the share done, 0 to 1.
  std::function<void(double fraction)> onProgress;
  // Read from the transcribing thread; once true the transcription stops.
  const std::atomic<bool>* cancel = nullptr;
};

struct TranscribedNote {
  std::int32_t semitone = 0;   // 0 (C) to 11 (B)
  std::int32_t octave = 1;     // the composer's octave, 1 to 3
  std::int32_t units = 1;      // its length in 32nds
  std::int32_t restUnits = 0;  // the pause after it, in 32nds
  // Its tokens and those of the pause after it: "8e2 16e2 16-".
  std::string tokens;
  double startSeconds = 0;  // where it was heard
  double endSeconds = 0;
  // 0 to 1: the weakest of its pitch's clarity, steadiness, nearness to
  // the semitone and fundamental, and its start's fit to the grid.
  double confidence = 0;
};

struct Transcription {
  // Empty when a melody was found; else why not ("no melody found: ...",
  // a recording too long, a cancel), and the other fields are empty.
  std::string error;
  bool cancelled = false;
  std::int32_t tempo = 0;  // 4 to 899
  // The melody in the composer's notation, tokens separated by one space.
  std::string notes;
  std::vector<TranscribedNote> heard;  // one per note heard, in order
  // How far the recording lies above concert pitch, in cents, -50 to 50.
  double tuningCents = 0;
  // What the listener should check: octaves moved, uncertain notes,
  // sounds left out, an unusual tuning.
  std::vector<std::string> warnings;

  bool ok() const { return error.empty(); }
};

// Transcribes `samples` (mono, -1 to 1) at `sampleRate` (8000 to 384000;
// 24000 costs least). Refuses more than 10 minutes and samples that are no
// numbers (NaN, infinite), and says "no melody found" for silence, noise,
// speech and chords.
Transcription TranscribeMelody(std::span<const float> samples,
                               double sampleRate,
                               const TranscribeProgress& progress = {});

// A time in a recording as the warnings give it: "1:02.35".
std::string RecordingTime(double seconds);

}  // namespace quillora
