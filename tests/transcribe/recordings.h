// Recordings of ringtones made for the transcriber's tests and benchmark:
// melodies sounded by the project's own player and by a synthesiser of the
// test's own, degraded as a phone recorded through a room would be, and the
// yardstick that says whether a transcription got them exactly.
//
// Data flow: a TestMelody (events of a key, or a pause, and a length in
// 32nds, at a tempo) is rendered by a Voice at 48000 Hz: the player
// (MelodySound, exactly what Quillora plays) or a sine, square or triangle
// with a short attack, release and gap of its own, every note attacked
// anew. A Degradation then filters it (300-3400 Hz), reverberates it,
// adds noise, pads it with silence and clicks, or round-trips it through
// an MP3 at 64 kbit/s with Debian's ffmpeg. ExpectedEvents says what a
// listener can hear of the melody, TranscribedEvents what a transcription
// wrote down, and SameMelody compares them: every key, and every note's and
// pause's duration within 2 %.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "transcribe/transcriber.h"

namespace quillora::test {

inline constexpr std::uint32_t kRecordingRate = 48000;

struct MelodyEvent {
  std::int32_t key = 0;    // MIDI key, 72 (c1) to 107 (b3); 0 for a pause
  std::int32_t units = 1;  // the length in 32nds
};

struct TestMelody {
  std::string name;
  std::vector<MelodyEvent> events;
  std::int32_t tempo = 120;

  // The composer's notation: each event in tied lengths, longest first.
  std::string Notation() const;
};

// A melody in the composer's notation (as the shipped melodies hold it).
TestMelody MelodyFromNotation(std::string name, std::string_view notes,
                              std::int32_t tempo);

// The melodies shipped in `folder` (melodies/*.qlr), sorted by name.
std::vector<TestMelody> ShippedMelodies(const std::filesystem::path& folder);

// `count` random melodies from `seed`: steps and leaps in octaves 1 to 3,
// repeated notes, pauses and dotted lengths, each at a tempo of its own
// whose shortest note lasts at least 45 ms.
std::vector<TestMelody> RandomMelodies(std::size_t count, std::uint32_t seed);

enum class Voice { kPlayer, kSine, kSquare, kTriangle };
inline constexpr Voice kVoices[] = {Voice::kPlayer, Voice::kSine,
                                    Voice::kSquare, Voice::kTriangle};
std::string_view VoiceName(Voice voice);

// `melody` sounded by `voice` at kRecordingRate, peaking at half of full
// scale; the test's own voices tuned `cents` above concert pitch (the
// player's pitches are its own).
std::vector<float> Render(const TestMelody& melody, Voice voice,
                          double cents = 0);

enum class Degradation {
  kClean,
  kBandPass,    // 4th-order Butterworth, 300 to 3400 Hz
  kReverb,      // a room: 0.4 s reverberation time, direct sound 3 dB above
  kNearReverb,  // the same room, the phone near: direct sound 10 dB above
  kNoise,       // white noise 20 dB below the melody's mean power
  kMp3,         // 64 kbit/s MP3 through ffmpeg, decoded back
  kEnds,        // 0.6 s of silence at both ends, a click in each
  kNoiseMp3,    // noise, then the MP3
  kPhone,       // band-pass, reverb, ends, noise, MP3: all of the above
};
inline constexpr Degradation kDegradations[] = {
    Degradation::kClean,      Degradation::kBandPass, Degradation::kReverb,
    Degradation::kNearReverb, Degradation::kNoise,    Degradation::kMp3,
    Degradation::kEnds,       Degradation::kNoiseMp3, Degradation::kPhone};
std::string_view DegradationName(Degradation degradation);

// `samples` (at kRecordingRate) degraded; `seed` makes the noise, and
// `scratch` is a folder for the MP3 round trip. Empty when ffmpeg failed.
std::vector<float> Degrade(std::vector<float> samples, Degradation degradation,
                           std::uint32_t seed,
                           const std::filesystem::path& scratch);

// Whether Debian's ffmpeg, which the MP3 round trip needs, runs.
bool HaveFfmpeg();

// Writes `samples` as a 16-bit mono WAV file. False on a failure.
bool WriteWav(const std::filesystem::path& file,
              const std::vector<float>& samples, std::uint32_t rate);

struct HeardEvent {
  std::int32_t key = 0;  // 0 for a pause
  std::int64_t milliseconds = 0;

  friend bool operator==(const HeardEvent&, const HeardEvent&) = default;
};

// What a listener hears of `melody` sounded by `voice`: its notes and
// pauses with the player's waits, pauses in a row as one, none at the ends
// (a recording cannot show them); for the player's own voice, notes of one
// key in a row as one, since the player does not restart a tone whose pitch
// stays.
std::vector<HeardEvent> ExpectedEvents(const TestMelody& melody, Voice voice);

// The notes and pauses that `transcription` wrote down, with the player's
// waits at its tempo.
std::vector<HeardEvent> TranscribedEvents(const Transcription& transcription);

// Every key equal, and every duration within 2 % of the expected.
bool SameMelody(const std::vector<HeardEvent>& expected,
                const std::vector<HeardEvent>& heard);

// How many of the expected notes (not pauses) an alignment of the two
// finds with their key and duration (within 2 %).
std::size_t MatchedNotes(const std::vector<HeardEvent>& expected,
                         const std::vector<HeardEvent>& heard);

// The events as text for a message: "e2:173 d#2:173 -:173 ...".
std::string Describe(const std::vector<HeardEvent>& events);

}  // namespace quillora::test
