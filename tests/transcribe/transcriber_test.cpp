// The transcriber on recordings made in the test: a few melodies sounded by
// the player and by the test's own voices, clean, with noise and an MP3
// round trip, and padded with silence and clicks, each written down
// exactly; off concert pitch and off the phone's octaves; and sounds that
// hold no melody. The full table over many melodies and every degradation
// is the benchmark's (bench/transcribe_bench).
#include "transcribe/transcriber.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <random>

#include "tests/transcribe/recordings.h"

namespace quillora::test {
namespace {

// Builds a melody from raw keys and units, for lengths such as dotted ones that are given as units
// rather than notation.
TestMelody Melody(std::string name, std::vector<MelodyEvent> events,
                  std::int32_t tempo) {
  return {std::move(name), std::move(events), tempo};
}

// Short melodies that between them hold what a transcriber can get wrong.
std::vector<TestMelody> SmallMelodies() {
  // Later tests pick melodies by index: 0 (fur_elise) for progress and 2 (octaves_and_pauses) for
  // tuning, so reordering this list changes them.
  return {
      MelodyFromNotation("fur_elise",
                         "16e2 16d#2 16e2 16d#2 16e2 16b1 16d2 16c2 8a1 16- "
                         "16c1 16e1 16a1 8b1 16- 16e1 16g#1 16b1 8c2",
                         80),
      // A key repeated: the player holds it as one tone, the test's voices
      // attack it anew.
      MelodyFromNotation(
          "repeats", "8c2 8c2 4c2 8e2 8e2 4e2 16g2 16g2 16g2 16g2 2c3", 140),
      // Every octave, its lowest and highest notes, and pauses.
      MelodyFromNotation("octaves_and_pauses",
                         "4c1 8- 8g1 4c2 16- 16e2 8g2 4c3 8- 8b3 2c1", 100),
      // Dotted lengths (written as tied notes) and a 32nd.
      Melody("dotted",
             {{76, 6}, {79, 2}, {81, 3}, {83, 1}, {84, 12}, {0, 4}, {79, 24}},
             120),
  };
}

struct RecordingCase {
  TestMelody melody;
  Voice voice;
  Degradation degradation;
};

void PrintTo(const RecordingCase& c, std::ostream* out) {
  *out << c.melody.name << " " << VoiceName(c.voice) << " "
       << DegradationName(c.degradation);
}

std::string CaseName(const testing::TestParamInfo<RecordingCase>& info) {
  // Any character that is not a letter or digit becomes '_' so the parameter name is usable in a
  // test name.
  std::string name = info.param.melody.name + "_" +
                     std::string(VoiceName(info.param.voice)) + "_" +
                     std::string(DegradationName(info.param.degradation));
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

// 4 melodies by 4 voices by 3 degradations gives 48 cases.
std::vector<RecordingCase> RecordingCases() {
  std::vector<RecordingCase> cases;
  for (const TestMelody& melody : SmallMelodies()) {
    for (const Voice voice : kVoices) {
      for (const Degradation degradation :
           {Degradation::kClean, Degradation::kEnds, Degradation::kNoiseMp3}) {
        cases.push_back({melody, voice, degradation});
      }
    }
  }
  return cases;
}

class TranscribesExactly : public testing::TestWithParam<RecordingCase> {};

TEST_P(TranscribesExactly, EveryNoteAndPause) {
  const RecordingCase& c = GetParam();
  // Only the MP3 case needs ffmpeg; the others run without it.
  if (c.degradation == Degradation::kNoiseMp3 && !HaveFfmpeg()) {
    GTEST_SKIP() << "ffmpeg is needed for the MP3 round trip";
  }
  // The fixed seed 7 makes the noise the same on every run.
  const std::vector<float> recording =
      Degrade(Render(c.melody, c.voice), c.degradation, 7,
              std::filesystem::temp_directory_path());
  // Degrade returns empty when the ffmpeg round trip failed.
  ASSERT_FALSE(recording.empty());
  const Transcription transcription =
      TranscribeMelody(recording, kRecordingRate);
  ASSERT_TRUE(transcription.ok()) << transcription.error;
  const std::vector<HeardEvent> expected = ExpectedEvents(c.melody, c.voice);
  const std::vector<HeardEvent> heard = TranscribedEvents(transcription);
  EXPECT_TRUE(SameMelody(expected, heard))
      << "expected " << Describe(expected) << "\nheard    " << Describe(heard)
      << "\nat tempo " << transcription.tempo << ": " << transcription.notes;
  // Besides matching, every heard note must reach at least kUncertainNote confidence.
  for (const TranscribedNote& note : transcription.heard) {
    EXPECT_GE(note.confidence, kUncertainNote) << note.tokens;
  }
}

INSTANTIATE_TEST_SUITE_P(Recordings, TranscribesExactly,
                         testing::ValuesIn(RecordingCases()), CaseName);

// The notation, tempo and lengths of a clean transcription: the very
// tokens of the melody file (or a tempo twice or half as fast, which the
// transcriber takes only when it is nearer 100).
TEST(Transcription, WritesTheMelodysOwnTokensAndTempo) {
  const TestMelody melody = MelodyFromNotation(
      "tune", "8c2 16d2 16e2 4g2 8- 8a1 2c2 4e2 8f2 16f2", 120);
  const Transcription transcription =
      TranscribeMelody(Render(melody, Voice::kPlayer), kRecordingRate);
  ASSERT_TRUE(transcription.ok()) << transcription.error;
  EXPECT_EQ(transcription.tempo, 120);
  EXPECT_EQ(transcription.notes, "8c2 16d2 16e2 4g2 8- 8a1 2c2 4e2 8f2 16f2");
  // Ten tokens give eight heard notes: "4g2 8-" is one note with its following pause, and "8f2
  // 16f2" is one note because the player holds a repeated key as one tone.
  ASSERT_EQ(transcription.heard.size(), 8u);
  EXPECT_EQ(transcription.heard[3].tokens, "4g2 8-");
  // A quarter is 8 units and the eighth pause is 4.
  EXPECT_EQ(transcription.heard[3].units, 8);
  EXPECT_EQ(transcription.heard[3].restUnits, 4);
  EXPECT_EQ(transcription.heard[7].tokens, "8f2 16f2");
  EXPECT_TRUE(transcription.warnings.empty());
}

struct TuningCase {
  const char* name;
  double cents;
  const char* warning;  // a part of the warning; "" for none
};

void PrintTo(const TuningCase& c, std::ostream* out) { *out << c.name; }

class ReadsAtTheRecordingsOwnTuning
    : public testing::TestWithParam<TuningCase> {};

// The square voice is rendered off pitch by `cents`. The notes must still be read exactly, the
// measured tuning must lie within 3 cents, and only the far cases (35 sharp, 42 flat) may warn,
// while 8 cents sharp stays silent.
TEST_P(ReadsAtTheRecordingsOwnTuning, AndSaysHowFarOffItLies) {
  const TestMelody melody = SmallMelodies()[2];
  const Transcription transcription = TranscribeMelody(
      Render(melody, Voice::kSquare, GetParam().cents), kRecordingRate);
  ASSERT_TRUE(transcription.ok()) << transcription.error;
  EXPECT_TRUE(SameMelody(ExpectedEvents(melody, Voice::kSquare),
                         TranscribedEvents(transcription)))
      << transcription.notes;
  EXPECT_NEAR(transcription.tuningCents, GetParam().cents, 3);
  const std::string warning = GetParam().warning;
  if (warning.empty()) {
    EXPECT_TRUE(transcription.warnings.empty());
  } else {
    ASSERT_EQ(transcription.warnings.size(), 1u);
    EXPECT_NE(transcription.warnings[0].find(warning), std::string::npos)
        << transcription.warnings[0];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tunings, ReadsAtTheRecordingsOwnTuning,
    testing::Values(TuningCase{"concert_pitch", 0, ""},
                    TuningCase{"a_little_sharp", 8, ""},
                    TuningCase{"far_sharp", 35, "tuned 35 cents sharp"},
                    TuningCase{"far_flat", -42, "tuned 42 cents flat"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Transcription, MovesAMelodyBelowThePhoneUpByWholeOctaves) {
  // Keys 60 to 71 lie below c1 (72), so the whole melody is moved up 12 and 72 becomes 84; the
  // expected events are shifted to match.
  const TestMelody low = Melody(
      "low", {{60, 8}, {64, 8}, {67, 8}, {72, 16}, {71, 8}, {67, 8}}, 120);
  const Transcription transcription =
      TranscribeMelody(Render(low, Voice::kTriangle), kRecordingRate);
  ASSERT_TRUE(transcription.ok()) << transcription.error;
  TestMelody moved = low;
  for (MelodyEvent& event : moved.events) event.key += 12;
  EXPECT_TRUE(SameMelody(ExpectedEvents(moved, Voice::kTriangle),
                         TranscribedEvents(transcription)))
      << transcription.notes;
  ASSERT_EQ(transcription.warnings.size(), 1u);
  EXPECT_EQ(transcription.warnings[0],
            "the melody was moved up 1 octave to fit the phone's octaves");
}

TEST(Transcription, FoldsANoteStillOutsideIntoTheNearestOctave) {
  // Keys 74, 86 and 98 are d1, d2 and d3; 62 is a d one octave below the range even after any
  // shift. It alone is folded to d1, and the warning counts notes from 1, so it is note 4.
  const TestMelody wide =
      Melody("wide", {{74, 8}, {86, 8}, {98, 8}, {62, 8}, {79, 16}}, 100);
  const Transcription transcription =
      TranscribeMelody(Render(wide, Voice::kSine), kRecordingRate);
  ASSERT_TRUE(transcription.ok()) << transcription.error;
  EXPECT_EQ(transcription.notes, "4d1 4d2 4d3 4d1 2g1");
  ASSERT_EQ(transcription.warnings.size(), 1u);
  EXPECT_EQ(transcription.warnings[0],
            "note 4 lies 1 octave below the phone's range and was moved into "
            "octave 1");
}

// Sounds that hold no melody.
std::vector<float> Silence() { return std::vector<float>(3 * kRecordingRate); }

std::vector<float> WhiteNoise() {
  // The fixed seed makes the noise repeatable: three seconds with a standard deviation of 0.2.
  std::mt19937 random(1);
  std::normal_distribution<float> normal(0.0f, 0.2f);
  std::vector<float> samples(3 * kRecordingRate);
  for (float& x : samples) x = normal(random);
  return samples;
}

// Noise with speech's spectrum (falling 6 dB an octave above 500 Hz) and
// its syllables (four a second).
std::vector<float> SpeechLikeNoise() {
  std::vector<float> samples = WhiteNoise();
  // The pole of a one-pole low-pass with its corner at 500 Hz: exp(-2π·500/48000) ≈ 0.937.
  const double pole = std::exp(-2 * std::numbers::pi * 500.0 / kRecordingRate);
  double low = 0;
  for (std::size_t n = 0; n < samples.size(); ++n) {
    low = (1 - pole) * samples[n] + pole * low;
    // A raised cosine from 0 to 1 at 4 Hz swells the noise four times a second; the factor 4 below
    // restores level lost in the filter.
    const double syllables =
        0.5 - 0.5 * std::cos(2 * std::numbers::pi * 4.0 * n / kRecordingRate);
    samples[n] = static_cast<float>(4 * low * syllables);
  }
  return samples;
}

// C2, E2 and G2 together, held, then F2, A2 and C3.
std::vector<float> Chords() {
  std::vector<float> chords;
  for (const std::vector<std::int32_t>& keys :
       {std::vector{84, 88, 91}, std::vector{89, 93, 96}}) {
    std::vector<float> chord;
    for (const std::int32_t key : keys) {
      const std::vector<float> note =
          Render(Melody("note", {{key, 32}}, 120), Voice::kTriangle);
      chord.resize(note.size());
      for (std::size_t n = 0; n < note.size(); ++n) chord[n] += note[n] / 3;
    }
    chords.insert(chords.end(), chord.begin(), chord.end());
  }
  return chords;
}

struct NoMelodyCase {
  const char* name;
  std::vector<float> (*make)();
};

void PrintTo(const NoMelodyCase& c, std::ostream* out) { *out << c.name; }

class FindsNoMelody : public testing::TestWithParam<NoMelodyCase> {};

// A sound without a melody must fail with the "no melody found: " prefix and empty notes, and must
// not be marked cancelled.
TEST_P(FindsNoMelody, AndSaysSo) {
  const Transcription transcription =
      TranscribeMelody(GetParam().make(), kRecordingRate);
  EXPECT_FALSE(transcription.ok()) << transcription.notes;
  EXPECT_TRUE(transcription.error.starts_with("no melody found: "))
      << transcription.error;
  EXPECT_TRUE(transcription.notes.empty());
  EXPECT_FALSE(transcription.cancelled);
}

INSTANTIATE_TEST_SUITE_P(
    Sounds, FindsNoMelody,
    testing::Values(NoMelodyCase{"silence", Silence},
                    NoMelodyCase{"white_noise", WhiteNoise},
                    NoMelodyCase{"speech_like_noise", SpeechLikeNoise},
                    NoMelodyCase{"chords", Chords},
                    NoMelodyCase{"nothing",
                                 [] { return std::vector<float>{}; }},
                    NoMelodyCase{"a_few_samples",
                                 [] { return std::vector<float>(10, 0.5f); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Each refusal is checked by its exact message: a rate below 8000 Hz, a NaN sample, and a
// recording one second longer than kLongestTranscription (8000 extra samples at 8000 Hz), which
// the message shows as 10:01.00.
TEST(Transcription, RefusesWhatItCannotRead) {
  const std::vector<float> second(8000, 0.0f);
  EXPECT_EQ(TranscribeMelody(second, 4000).error,
            "a sample rate of 4000 Hz cannot be transcribed; rates from 8000 "
            "to 384000 Hz can");
  std::vector<float> broken(8000, 0.1f);
  broken[100] = std::nanf("");
  EXPECT_EQ(TranscribeMelody(broken, 8000).error,
            "the samples hold values that are no numbers");
  const std::vector<float> tooLong(
      static_cast<std::size_t>(kLongestTranscription * 8000) + 8000, 0.0f);
  EXPECT_EQ(TranscribeMelody(tooLong, 8000).error,
            "the recording lasts 10:01.00; at most 10 minutes are transcribed");
}

// Progress shares must come at least twice, never decrease, and end at exactly 1.0.
TEST(Transcription, ReportsProgressAndStopsAtACancel) {
  const std::vector<float> recording =
      Render(SmallMelodies()[0], Voice::kPlayer);
  std::vector<double> shares;
  TranscribeProgress progress;
  progress.onProgress = [&](double share) { shares.push_back(share); };
  ASSERT_TRUE(TranscribeMelody(recording, kRecordingRate, progress).ok());
  ASSERT_GE(shares.size(), 2u);
  EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
  EXPECT_EQ(shares.back(), 1.0);

  // The flag is set before the call, so the transcription stops at its first check, reports the
  // cancel as its error and writes no notes.
  std::atomic<bool> cancel = true;
  progress.cancel = &cancel;
  const Transcription cancelled =
      TranscribeMelody(recording, kRecordingRate, progress);
  EXPECT_TRUE(cancelled.cancelled);
  EXPECT_EQ(cancelled.error, "the transcription was cancelled");
  EXPECT_TRUE(cancelled.notes.empty());
}

}  // namespace
}  // namespace quillora::test
