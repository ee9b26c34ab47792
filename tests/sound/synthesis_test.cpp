/*
 * Checks the synthesis of tone images byte by byte, running every example on both the fast path
 * (`Fast`, over `SynthesizeWaveImage`) and `literal::Synthesize`, which must agree. Helpers read
 * header fields and samples straight from the raw image at fixed offsets. Each image is a 44-byte
 * header, then the data, then 32 spare bytes. The examples cover the header, data sizing, waveform
 * shapes, how levels wrap, and how extra layers get their amplitudes and frequencies. Two last
 * tests pin `NoiseGenerator`'s draws and check that its `Skip` equals stepping.
 */
#include "sound/synth/synthesis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "literal_synthesis.h"
#include "sound/output/wav_image.h"
#include "sound/synth/noise_generator.h"

namespace quillora {
namespace {

// The synthesis under test and its frame-by-frame yardstick must both meet
// every example, so each example runs on both.
using Synthesis = std::vector<std::uint8_t> (*)(const ToneSettings&);

// Turns the optional image into a plain byte vector, so both implementations share one signature.
// An empty vector stands for a failed synthesis, and every size assertion then fails on it.
std::vector<std::uint8_t> Fast(const ToneSettings& settings) {
  std::optional<WaveImage> image = SynthesizeWaveImage(settings);
  if (!image) return {};
  const auto bytes = image->Bytes();
  return {bytes.begin(), bytes.end()};
}

// Reads in the host's byte order, which matches the little-endian WAV fields only on a
// little-endian host. There is no bounds check, so `at + 4` must lie within the image.
std::uint32_t Read32(const std::vector<std::uint8_t>& image, std::size_t at) {
  std::uint32_t value;
  std::memcpy(&value, image.data() + at, 4);
  return value;
}
std::uint16_t Read16(const std::vector<std::uint8_t>& image, std::size_t at) {
  std::uint16_t value;
  std::memcpy(&value, image.data() + at, 2);
  return value;
}
// The 16-bit sample with index `sample`.
std::int16_t Sample16(const std::vector<std::uint8_t>& image,
                      std::size_t sample) {
  // 44 is the end of the header (RIFF, size, WAVE, a 24-byte fmt chunk, then the data tag and its
  // size), so sample n starts at byte 44 + 2n.
  return static_cast<std::int16_t>(Read16(image, 44 + 2 * sample));
}

// Starts from a default `ToneSettings`, so any field not set here keeps its default (96000 Hz,
// 16-bit, mono, as the next test shows).
ToneSettings Tone(std::int16_t frequency, std::int16_t duration, TTGWave wave) {
  ToneSettings settings;
  settings.Frequency = frequency;
  settings.Duration = duration;
  settings.Waveform = wave;
  return settings;
}

class SynthesisTest : public testing::TestWithParam<Synthesis> {
 protected:
  std::vector<std::uint8_t> Make(const ToneSettings& settings) {
    // Runs whichever implementation the suite was instantiated with.
    return GetParam()(settings);
  }
};

INSTANTIATE_TEST_SUITE_P(Implementations, SynthesisTest,
                         testing::Values(&Fast, &literal::Synthesize),
                         [](const auto& info) {
                           // Index 0 is `&Fast`, the first of the two values, so test names say
                           // which implementation failed.
                           return info.index == 0 ? "Fast" : "Literal";
                         });

TEST_P(SynthesisTest, NewToneIsA100MsSineWithItsHeader) {
  const std::vector<std::uint8_t> image = Make(ToneSettings{});
  // 100 ms at 96000 frames per second is 9600 frames of 2 bytes, giving 19200 data bytes; 44
  // header bytes plus 32 spare bytes make 19276.
  ASSERT_EQ(image.size(), 19276u);
  EXPECT_EQ(std::memcmp(image.data(), "RIFF", 4), 0);
  // The RIFF size is 19200 + 36 and leaves out the 32 spare bytes, so a reader sees only the
  // declared data.
  EXPECT_EQ(Read32(image, 4), 19236u);
  EXPECT_EQ(std::memcmp(image.data() + 8, "WAVEfmt ", 8), 0);
  EXPECT_EQ(Read32(image, 16), 16u);
  EXPECT_EQ(Read16(image, 20), 1u);
  EXPECT_EQ(Read16(image, 22), 1u);
  // The byte rate is 96000 × 1 channel × 2 bytes = 192000, and the block align is 2.
  EXPECT_EQ(Read32(image, 24), 96000u);
  EXPECT_EQ(Read32(image, 28), 192000u);
  EXPECT_EQ(Read16(image, 32), 2u);
  EXPECT_EQ(Read16(image, 34), 16u);
  EXPECT_EQ(std::memcmp(image.data() + 36, "data", 4), 0);
  EXPECT_EQ(Read32(image, 40), 19200u);

  // The reader of the sound output accepts it as 100 ms of 16-bit mono.
  const std::optional<WavFormat> format = ReadWavFormat(image);
  ASSERT_TRUE(format.has_value());
  EXPECT_EQ(format->DurationMs(), 100u);
}

// One row of expected sizes. `dataSize` is the truncated product of rate, duration in ms and bytes
// per frame, divided by 1000. For example, 44100 × 15 × 4 / 1000 = 2646 for 16-bit stereo, while
// 8-bit mono gives trunc(661.5) = 661.
struct SizeCase {
  const char* name;
  std::int16_t duration;
  TTGResolution resolution;
  TTGQuality quality;
  bool stereo;
  std::uint32_t dataSize;
  std::uint16_t channels;
  std::uint32_t rate;
  std::uint16_t bits;
  // Test output names the row, not its bytes.
  friend void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }
};

class SynthesisSizeTest
    : public testing::TestWithParam<std::tuple<Synthesis, SizeCase>> {};

// The square tone at 1000 Hz only fills the data; the row alone fixes the sizes and format fields.
TEST_P(SynthesisSizeTest, SizesTheDataAndDescribesItsFormat) {
  const auto& [synthesis, c] = GetParam();
  ToneSettings settings = Tone(1000, c.duration, tgSquare);
  settings.Resolution = c.resolution;
  settings.Quality = c.quality;
  settings.Stereo = c.stereo;
  const std::vector<std::uint8_t> image = synthesis(settings);
  // The image is always the data plus 44 header bytes plus 32 spare bytes.
  ASSERT_EQ(image.size(), c.dataSize + 76u);
  EXPECT_EQ(Read32(image, 4), c.dataSize + 36);
  EXPECT_EQ(Read32(image, 40), c.dataSize);
  EXPECT_EQ(Read16(image, 22), c.channels);
  EXPECT_EQ(Read32(image, 24), c.rate);
  // For example, stereo 16-bit at 96000 Hz gives 2 × 96000 × 16 / 8 = 384000 bytes per second.
  EXPECT_EQ(Read32(image, 28), c.channels * c.rate * c.bits / 8);
  EXPECT_EQ(Read16(image, 32), c.channels * c.bits / 8);
  EXPECT_EQ(Read16(image, 34), c.bits);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, SynthesisSizeTest,
    testing::Combine(
        testing::Values(&Fast, &literal::Synthesize),
        testing::Values(SizeCase{"200ms_16bit_hiq_mono", 200, tg16Bit, tgHiQ,
                                 false, 38400, 1, 96000, 16},
                        SizeCase{"15ms_8bit_loq_mono", 15, tg8Bit, tgLoQ, false,
                                 661, 1, 44100, 8},
                        SizeCase{"15ms_16bit_loq_stereo", 15, tg16Bit, tgLoQ,
                                 true, 2646, 2, 44100, 16},
                        SizeCase{"10ms_8bit_hiq_stereo", 10, tg8Bit, tgHiQ,
                                 true, 1920, 2, 96000, 8},
                        SizeCase{"longest_16bit_hiq_stereo", 32767, tg16Bit,
                                 tgHiQ, true, 12582528, 2, 96000, 16})),
    [](const auto& info) {
      // Pointer comparison picks the implementation's prefix; the row's own name follows it.
      const Synthesis synthesis = std::get<0>(info.param);
      return std::string(synthesis == &Fast ? "Fast_" : "Literal_") +
             std::get<1>(info.param).name;
    });

// 15 ms of 16-bit mono at 44100 Hz is 1323 bytes: the last frame, 661,
// starts in the data and ends in the first spare byte. At 1000 Hz a cycle
// is 44.1 frames and cycle 16 starts at trunc(15 * 44.1) = 661, so the frame
// holds the square's low level.
TEST_P(SynthesisTest, CompletesTheLastFrameInTheSpareBytes) {
  // At the low quality the rate is 44100, so the data is 44100 × 15 × 2 / 1000 = 1323 bytes, an
  // odd count that splits frame 661.
  ToneSettings settings = Tone(1000, 15, tgSquare);
  settings.Quality = tgLoQ;
  const std::vector<std::uint8_t> image = Make(settings);
  ASSERT_EQ(image.size(), 1323u + 76u);
  EXPECT_EQ(Sample16(image, 660), 32767);
  EXPECT_EQ(Sample16(image, 661), -32767);
  // Byte 44 + 1323 is the second half of frame 661, so the check starts one byte later: the other
  // 31 spare bytes must stay zero.
  for (std::size_t at = 44 + 1324; at < image.size(); ++at) {
    EXPECT_EQ(image[at], 0) << "spare byte " << at;
  }
}

// 10 ms at 96000 Hz is exactly 960 whole frames, so the last 32 bytes are all spare. They hold 128
// in 8-bit images, whose samples are unsigned around 128, and 0 in signed 16-bit ones.
TEST_P(SynthesisTest, SilenceFillsTheSpareBytes) {
  for (TTGResolution resolution : {tg16Bit, tg8Bit}) {
    ToneSettings settings = Tone(1000, 10, tgSquare);
    settings.Resolution = resolution;
    const std::vector<std::uint8_t> image = Make(settings);
    const std::uint8_t silence = resolution == tg8Bit ? 128 : 0;
    for (std::size_t at = image.size() - 32; at < image.size(); ++at) {
      EXPECT_EQ(image[at], silence) << "byte " << at;
    }
  }
}

// At 96000 / 1000 a cycle is 96 frames. Over 48 frames the level climbs by 65534 / 48 ≈ 1365.29 a
// frame, truncated toward zero: frame 1 is trunc(-31401.7) = -31401 and frame 47 is trunc(31401.6)
// = 31401. Frames 49 to 95 are not pinned here.
TEST_P(SynthesisTest, TriangleRisesOverHalfACycleAndRestartsLow) {
  const std::vector<std::uint8_t> image = Make(Tone(1000, 200, tgTriangle));
  ASSERT_EQ(image.size(), 38400u + 76u);
  EXPECT_EQ(Sample16(image, 0), -32767);
  EXPECT_EQ(Sample16(image, 1), -31401);
  EXPECT_EQ(Sample16(image, 2), -30036);
  EXPECT_EQ(Sample16(image, 47), 31401);
  EXPECT_EQ(Sample16(image, 48), 32767);
  EXPECT_EQ(Sample16(image, 96), -32767);
}

TEST_P(SynthesisTest, SquareIsLowForHalfACycleThenHigh) {
  const std::vector<std::uint8_t> image = Make(Tone(1000, 200, tgSquare));
  // The first two 96-frame cycles: frames 0 to 47 and 96 to 143 are low, the rest high.
  for (std::size_t i = 0; i < 192; ++i) {
    EXPECT_EQ(Sample16(image, i), i % 96 < 48 ? -32767 : 32767)
        << "sample " << i;
  }
}

// The expected values fix the noise sequence drawn from a fresh generator. The same settings must
// then give the same bytes even after a longer synthesis in between, so no generator state carries
// over from one synthesis to the next.
TEST_P(SynthesisTest, NoiseRestartsWithEverySynthesis) {
  const ToneSettings noise = Tone(1000, 200, tgNoise);
  const std::vector<std::uint8_t> first = Make(noise);
  EXPECT_EQ(Sample16(first, 0), -30711);
  EXPECT_EQ(Sample16(first, 1), 23661);
  EXPECT_EQ(Sample16(first, 2), -19491);

  ToneSettings other = noise;
  other.Duration = 300;
  Make(other);
  EXPECT_EQ(Make(noise), first);
}

// A sawtooth is at its lowest only where a cycle starts: for 440 Hz a cycle
// is 218.18... frames long, so the cycles are 218 or 219 frames.
TEST_P(SynthesisTest, CyclesEndWhereTheirPeriodMultiplesAreTruncated) {
  // Cycle k starts at trunc(k × 218.18): 436.36 becomes 436, 654.5 becomes 654 and 872.7 becomes
  // 872. The first 1000 frames lie well inside the 9600 of the 100 ms image.
  const std::vector<std::uint8_t> image = Make(Tone(440, 100, tgSawtooth));
  std::vector<std::size_t> cycleStarts;
  for (std::size_t i = 0; i < 1000; ++i) {
    if (Sample16(image, i) == -32767) cycleStarts.push_back(i);
  }
  EXPECT_EQ(cycleStarts, (std::vector<std::size_t>{0, 218, 436, 654, 872}));
}

// The noise layer makes the match sensitive to draw order: a noise value drawn per channel rather
// than per frame would make left and right differ.
TEST_P(SynthesisTest, StereoFramesRepeatTheMonoSample) {
  for (TTGResolution resolution : {tg16Bit, tg8Bit}) {
    ToneSettings mono = Tone(523, 50, tgTriangle);
    mono.Resolution = resolution;
    mono.AMAmplitudes[0] = 40;
    mono.AMWaveforms[0] = tgNoise;
    ToneSettings stereo = mono;
    stereo.Stereo = true;
    const std::vector<std::uint8_t> left = Make(mono);
    const std::vector<std::uint8_t> both = Make(stereo);
    const std::size_t sampleSize = resolution == tg8Bit ? 1 : 2;
    const std::size_t dataSize = left.size() - 76;
    // Stereo doubles each frame, so the data doubles while header and spare bytes stay at 76.
    ASSERT_EQ(both.size() - 76, 2 * dataSize);
    for (std::size_t at = 0; at < dataSize; at += sampleSize) {
      // Mono sample `at` must appear as the left half of stereo frame `at` / `sampleSize`, and
      // then again as its right half.
      ASSERT_EQ(std::memcmp(&left[44 + at], &both[44 + 2 * at], sampleSize), 0)
          << "left sample at " << at;
      ASSERT_EQ(std::memcmp(&left[44 + at], &both[44 + 2 * at + sampleSize],
                            sampleSize),
                0)
          << "right sample at " << at;
    }
  }
}

// A square of amplitude A has the levels trunc(Lo) and trunc(Hi / 2); 8-bit
// samples add trunc(128 + v) - 128. Extra amplitudes below 0 raise the main
// tone above 100 %, and its levels wrap around.
struct LevelCase {
  const char* name;
  TTGResolution resolution;
  // At 0 Hz the extra layer adds nothing audible, but its amplitude still changes the main tone's
  // share, which is 100 minus it.
  std::int16_t silentExtraAmplitude;  // an extra tone of 0 Hz
  std::int32_t low;
  std::int32_t high;
};

TEST_P(SynthesisTest, SquareLevelsWrapAroundTheSampleRange) {
  const LevelCase cases[] = {
      {"16bit_full", tg16Bit, 0, -32767, 32767},
      {"16bit_double_wraps", tg16Bit, -100, 2, -2},
      {"16bit_three_halves", tg16Bit, -50, 16386, -16386},
      {"8bit_full", tg8Bit, 0, 1, 255},
      {"8bit_double_wraps", tg8Bit, -100, 130, 126},
      {"8bit_a_third_truncates_after_the_offset", tg8Bit, 67, 86, 169},
  };
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(c.name);
    ToneSettings settings = Tone(1000, 10, tgSquare);
    settings.Resolution = c.resolution;
    settings.AMUseMultiplier = false;
    settings.AMAmplitudes[3] = c.silentExtraAmplitude;
    settings.AMFrequencies[3] = 0;
    const std::vector<std::uint8_t> image = Make(settings);
    // 8-bit samples are read as unsigned bytes, so the expected values sit around 128, not 0.
    auto at = [&](std::size_t frame) -> std::int32_t {
      return c.resolution == tg8Bit ? image[44 + frame]
                                    : Sample16(image, frame);
    };
    EXPECT_EQ(at(0), c.low);
    EXPECT_EQ(at(47), c.low);
    EXPECT_EQ(at(48), c.high);
    EXPECT_EQ(at(95), c.high);
  }
}

// Pairs of settings that must sound the same: the first spells out a rule of
// how the layers are chosen, the second is the plain equivalent.
struct SameToneCase {
  const char* name;
  ToneSettings tone;
  ToneSettings equivalent;
};

// Without `AMUseMultiplier` set, the frequencies are multipliers of the 1000 Hz main tone: 1.5,
// 2.5, 3.5 and so on for successive extra layers.
ToneSettings WithExtras(TTGWave mainWave, std::initializer_list<int> amplitudes,
                        TTGWave extraWave = tgSquare, float frequency = 1.5f) {
  ToneSettings settings = Tone(1000, 40, mainWave);
  int i = 0;
  for (int amplitude : amplitudes) {
    settings.AMAmplitudes[i] = static_cast<std::int16_t>(amplitude);
    settings.AMWaveforms[i] = extraWave;
    settings.AMFrequencies[i] = frequency + i;
    ++i;
  }
  return settings;
}

// Layer index 2 is given an absolute frequency in Hz, so only the quality and the layer's own
// waveform and frequency vary between cases.
ToneSettings ExtraInHz(TTGQuality quality, TTGWave wave, float hz) {
  ToneSettings settings = Tone(1000, 40, tgSine);
  settings.Quality = quality;
  settings.AMUseMultiplier = false;
  settings.AMAmplitudes[2] = 50;
  settings.AMWaveforms[2] = wave;
  settings.AMFrequencies[2] = hz;
  return settings;
}

// `AMUseMultiplier` keeps its default here, which these cases rely on to treat the frequency as a
// factor of 440 Hz.
ToneSettings ExtraMultiplied(float multiplier) {
  ToneSettings settings = Tone(440, 40, tgSine);
  settings.AMAmplitudes[0] = 50;
  settings.AMWaveforms[0] = tgSawtooth;
  settings.AMFrequencies[0] = multiplier;
  return settings;
}

ToneSettings ExtraAt(float hz) {
  // Starts from the multiplied form so that the two sides of each case differ only in how the
  // frequency is given.
  ToneSettings settings = ExtraMultiplied(0);
  settings.AMUseMultiplier = false;
  settings.AMFrequencies[0] = hz;
  return settings;
}

const float kInfinity = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Each pair must give byte-equal images. The multiplied cases clamp: 440 × 0.01 = 4.4 becomes 20,
// 440 × 100 = 44000 becomes 20000, and 440 × 1.5 = 660 matches 660.9 Hz truncated. Absolute
// frequencies are not clamped: below zero, above 32767, infinite or NaN they silence the layer.
TEST_P(SynthesisTest, ChoosesLayerAmplitudesAndFrequencies) {
  const SameToneCase cases[] = {
      // Amplitudes summing to 120 scale to 25 and 75; the main tone is
      // silent, whatever its waveform.
      {"sum_120_scales_to_25_and_75", WithExtras(tgSine, {30, 90}),
       WithExtras(tgTriangle, {25, 75})},
      // 150 scales to 3 x 33: the main tone stays silent rather than take
      // the remaining 1 %.
      {"sum_150_silences_the_main_tone", WithExtras(tgSine, {50, 50, 50}),
       WithExtras(tgSquare, {50, 50, 50})},
      {"zero_amplitudes_leave_the_main_tone_alone",
       WithExtras(tgTriangle, {0, 0, 0}), Tone(1000, 40, tgTriangle)},
      {"multiplied_below_20_hz_is_20", ExtraMultiplied(0.01f), ExtraAt(20)},
      {"multiplied_above_20000_hz_is_20000", ExtraMultiplied(100),
       ExtraAt(20000)},
      {"multiplied_is_truncated", ExtraMultiplied(1.5f), ExtraAt(660.9f)},
      {"multiplied_infinity_is_20000", ExtraMultiplied(kInfinity),
       ExtraAt(20000)},
      {"multiplied_not_a_number_is_silent", ExtraMultiplied(kNaN), ExtraAt(0)},
      {"hz_is_truncated", ExtraAt(440.99f), ExtraAt(440)},
      {"negative_hz_is_silent", ExtraAt(-440), ExtraAt(0)},
      {"hz_beyond_16_bits_is_silent", ExtraAt(40000), ExtraAt(0)},
      {"infinite_hz_is_silent", ExtraAt(kInfinity), ExtraAt(0)},
      {"hz_not_a_number_is_silent", ExtraAt(kNaN), ExtraAt(0)},
      // Above 29400 Hz at 44100 frames per second a triangle's half period
      // is 0 frames: it is left out.
      {"triangle_without_half_period_is_silent",
       ExtraInHz(tgLoQ, tgTriangle, 30000), ExtraInHz(tgLoQ, tgTriangle, 0)},
      {"triangle_at_highest_hz_is_silent", ExtraInHz(tgLoQ, tgTriangle, 32767),
       ExtraInHz(tgLoQ, tgTriangle, 0)},
  };
  // Images are compared whole, header and spare bytes included.
  for (const SameToneCase& c : cases) {
    EXPECT_EQ(Make(c.tone), Make(c.equivalent)) << c.name;
  }
}

// The other side of the cases above: the layers they silence would be heard.
TEST_P(SynthesisTest, LayersAtTheEdgesStillSound) {
  // Each tone must differ from its silenced twin. The square keeps sounding at 30000 Hz, and the
  // triangle does at 29000 Hz and at 96000 frames per second, where 30000 Hz spans 3.2 frames a
  // cycle. 32767 Hz is the highest absolute frequency kept. Amplitudes summing to 99 leave the
  // main tone 1 %, so its waveform shows.
  const SameToneCase cases[] = {
      {"square_at_30000_hz", ExtraInHz(tgLoQ, tgSquare, 30000),
       ExtraInHz(tgLoQ, tgSquare, 0)},
      {"triangle_at_29000_hz", ExtraInHz(tgLoQ, tgTriangle, 29000),
       ExtraInHz(tgLoQ, tgTriangle, 0)},
      {"triangle_at_30000_hz_in_hiq", ExtraInHz(tgHiQ, tgTriangle, 30000),
       ExtraInHz(tgHiQ, tgTriangle, 0)},
      {"hz_at_32767", ExtraAt(32767), ExtraAt(0)},
      {"sum_99_leaves_the_main_tone_1_percent",
       WithExtras(tgSine, {33, 33, 33}), WithExtras(tgSquare, {33, 33, 33})},
  };
  for (const SameToneCase& c : cases) {
    EXPECT_NE(Make(c.tone), Make(c.equivalent)) << c.name;
  }
}

TEST(NoiseGeneratorTest, DrawsFromAStateStartingAtOne) {
  NoiseGenerator generator;
  // The bound 65535 is passed on each draw; these three values fix the sequence from the initial
  // state.
  EXPECT_EQ(generator.Next(65535), 2056u);
  EXPECT_EQ(generator.Next(65535), 56428u);
  EXPECT_EQ(generator.Next(65535), 13276u);
}

TEST(NoiseGeneratorTest, SkipEqualsThatManyDraws) {
  // The counts include 0, small steps, a power of two and over three million, and `Skip` must land
  // on the same state each time. `Next(1)` advances the state once per draw whatever its bound.
  for (std::uint64_t draws : {0, 1, 2, 3, 4, 5, 17, 1000, 65536, 3145729}) {
    NoiseGenerator stepped;
    for (std::uint64_t i = 0; i < draws; ++i) stepped.Next(1);
    NoiseGenerator skipped;
    skipped.Skip(draws);
    EXPECT_EQ(skipped.State(), stepped.State()) << draws << " draws";
  }
}

}  // namespace
}  // namespace quillora
