/*
 * Checks how WAV images become interleaved 16-bit stereo frames, and how those frames are rendered
 * into playback blocks. The `Convert` helper parses an image with `ReadWavFormat` and passes the
 * format to `ConvertToStereo16`. The images are built with `MakeWav8` and `MakeWav16`. Same-rate
 * cases must decode exactly: an unsigned byte becomes (byte - 128) * 256, and a mono sample fills
 * both channels. Resampling cases check length, pitch, removal of aliases, seamless loops and
 * clipping. The last group checks `ScaleSample` and how `RenderBlock` moves its position and
 * applies the volume word.
 */
#include "sound/output/pcm_convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <vector>

#include "sound/output/wav_image.h"
#include "tests/sound/wav_test_images.h"

namespace quillora {
namespace {

using test::MakeWav16;
using test::MakeWav8;
using test::Sine;
using test::ToSamples16;

// Leaves the sound's ends silent unless told otherwise. A format that does not parse fails the
// current test and yields empty frames.
StereoFrames Convert(const std::vector<std::uint8_t>& image,
                     std::uint32_t outputRate,
                     SoundEnds ends = SoundEnds::kSilent) {
  const std::optional<WavFormat> format = ReadWavFormat(image);
  EXPECT_TRUE(format.has_value());
  if (!format) return {};
  return ConvertToStereo16(*format, outputRate, ends);
}

// Largest difference between channel `channel` of `frames` and `expected`,
// over frames [from, to).
double MaxError(const StereoFrames& frames, int channel,
                const std::vector<double>& expected, std::size_t from,
                std::size_t to) {
  // Worst absolute error seen so far; it stays 0 for an empty range.
  double worst = 0;
  for (std::size_t j = from; j < to; ++j) {
    // Frames are interleaved left, right, so channel `channel` of frame j is at index 2 * j +
    // channel.
    worst = std::max(worst, std::abs(frames[2 * j + channel] - expected[j]));
  }
  return worst;
}

// Root mean square of one channel over frames [from, to). `to` must exceed `from`; equal bounds
// would divide 0 by 0.
double Rms(const StereoFrames& frames, int channel, std::size_t from,
           std::size_t to) {
  double sum = 0;
  for (std::size_t j = from; j < to; ++j) {
    const double value = frames[2 * j + channel];
    sum += value * value;
  }
  // The sum is divided by the frame count before the root is taken.
  return std::sqrt(sum / static_cast<double>(to - from));
}

// --- Same rate: exact copies -----------------------------------------------

struct CopyCase {
  const char* name;
  std::vector<std::uint8_t> image;
  StereoFrames expected;
};

// Gives gtest the case's name for failure messages.
void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }

class SameRateCopy : public ::testing::TestWithParam<CopyCase> {};

TEST_P(SameRateCopy, DecodesEverySampleExactly) {
  // The output rate equals every image's rate of 48000, so no resampling takes place and the
  // output must match sample for sample.
  EXPECT_EQ(Convert(GetParam().image, 48000), GetParam().expected);
}

const std::uint8_t kBytesMono[] = {0, 1, 127, 128, 129, 255};
const std::uint8_t kBytesStereo[] = {0, 255, 128, 64};
const std::int16_t kWordsMono[] = {-32768, -1, 0, 1, 32767};
const std::int16_t kWordsStereo[] = {100, -200, 300, -400};

// Expected mono output lists each sample twice, left then right. The 8-bit values follow (byte -
// 128) * 256: 0 gives -32768, 127 gives -256, 128 gives 0 and 255 gives 32512.
INSTANTIATE_TEST_SUITE_P(
    Formats, SameRateCopy,
    ::testing::Values(CopyCase{"Unsigned8Mono",
                               MakeWav8(1, 48000, kBytesMono),
                               {-32768, -32768, -32512, -32512, -256, -256, 0,
                                0, 256, 256, 32512, 32512}},
                      CopyCase{"Unsigned8Stereo",
                               MakeWav8(2, 48000, kBytesStereo),
                               {-32768, 32512, 0, -16384}},
                      CopyCase{
                          "Signed16Mono",
                          MakeWav16(1, 48000, kWordsMono),
                          {-32768, -32768, -1, -1, 0, 0, 1, 1, 32767, 32767}},
                      CopyCase{"Signed16Stereo",
                               MakeWav16(2, 48000, kWordsStereo),
                               {100, -200, 300, -400}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Resampling ------------------------------------------------------------

struct LengthCase {
  std::uint32_t rate;
  std::size_t frames;
  std::uint32_t outputRate;
  // Frames expected after conversion: frames * outputRate / rate rounded to nearest, with an exact
  // half rounding up.
  std::size_t expectedFrames;
};

void PrintTo(const LengthCase& c, std::ostream* os) {
  *os << c.frames << " frames " << c.rate << " to " << c.outputRate;
}

class ResampledLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(ResampledLength, IsTheRoundedPlayingTimeInOutputFrames) {
  const LengthCase& c = GetParam();
  // The content is a constant; only the converted length is checked.
  const std::vector<std::int16_t> samples(c.frames, 1000);
  for (SoundEnds ends : {SoundEnds::kSilent, SoundEnds::kWrapped}) {
    // Both end modes must give the same length. The size counts samples, two per frame.
    EXPECT_EQ(Convert(MakeWav16(1, c.rate, samples), c.outputRate, ends).size(),
              2 * c.expectedFrames);
  }
}

// Worked values: 661 * 48000 / 44100 is 719.4, giving 719; 100 frames give 108.8, giving 109; 7 *
// 44100 / 48000 is 6.4, giving 6; an empty image stays empty.
INSTANTIATE_TEST_SUITE_P(
    Rates, ResampledLength,
    ::testing::Values(LengthCase{96000, 9600, 48000, 4800},
                      LengthCase{44100, 441, 48000, 480},
                      LengthCase{44100, 661, 48000, 719},  // 719.4
                      LengthCase{44100, 100, 48000, 109},  // 108.8
                      LengthCase{96000, 1, 48000, 1},      // 0.5, kept
                      LengthCase{22050, 1, 48000, 2},
                      LengthCase{8000, 3, 48000, 18},
                      LengthCase{48000, 7, 44100, 6},  // 6.4
                      LengthCase{96000, 0, 48000, 0}));

struct ToneCase {
  std::uint32_t rate;
  std::uint32_t outputRate;
  double frequency;
  std::size_t frames;  // of the image
};

void PrintTo(const ToneCase& c, std::ostream* os) {
  *os << c.frequency << " Hz " << c.rate << " to " << c.outputRate << ", "
      << c.frames << " frames";
}

class ResampledTone : public ::testing::TestWithParam<ToneCase> {
 protected:
  // Tests compare against 0.002 of this amplitude, which is 40 sample units.
  static constexpr double kAmplitude = 20000;
  // Frames near the ends, where the filter reaches past the sound.
  static constexpr std::size_t kEdge = 100;
};

// A tone below both limits keeps its pitch and level: each output frame
// matches the sine at that frame's place in the image.
TEST_P(ResampledTone, KeepsPitchAndLevel) {
  const ToneCase& c = GetParam();
  const StereoFrames out = Convert(
      MakeWav16(1, c.rate,
                ToSamples16(Sine(c.frequency, c.rate, c.frames, kAmplitude))),
      c.outputRate);
  const std::size_t outFrames = out.size() / 2;
  // At least one frame must lie between the two excluded edges.
  ASSERT_GT(outFrames, 2 * kEdge);
  const double pi = std::acos(-1.0);
  std::vector<double> ideal;
  for (std::size_t j = 0; j < outFrames; ++j) {
    // Position of output frame j in image frames. For 19200 frames at 96000 to 48000 there are
    // 9600 output frames, so place is 2j, and the ideal sine is evaluated at the image's rate.
    const double place = static_cast<double>(j) * c.frames / outFrames;
    ideal.push_back(kAmplitude *
                    std::sin(2 * pi * c.frequency * place / c.rate));
  }
  for (int channel : {0, 1}) {
    // Both channels carry the same mono sine and are checked separately.
    EXPECT_LT(MaxError(out, channel, ideal, kEdge, outFrames - kEdge),
              0.002 * kAmplitude)
        << "channel " << channel;
  }
}

// Every frequency is below half of both rates. With 19201 frames the output has 9601 frames, so j
// * 19201 / 9601 falls between image frames.
INSTANTIATE_TEST_SUITE_P(
    Rates, ResampledTone,
    ::testing::Values(
        ToneCase{96000, 48000, 1000, 19200},
        ToneCase{96000, 48000, 15000, 19200}, ToneCase{44100, 48000, 440, 8820},
        ToneCase{44100, 48000, 15000, 8820}, ToneCase{48000, 44100, 1000, 9600},
        ToneCase{96000, 44100, 5000, 19200}, ToneCase{22050, 48000, 3000, 4410},
        // Lengths whose frames fall at thousands of different
        // places between the image's frames.
        ToneCase{96000, 48000, 1000, 19201},
        ToneCase{44100, 48000, 3000, 9001}));

// Content above the output's limit is filtered away instead of folding back
// as a false tone (30 kHz would fold to 18 kHz at 48 kHz).
TEST(Resampling, RemovesWhatTheOutputRateCannotCarry) {
  struct Case {
    std::uint32_t rate, outputRate;
    double frequency;
  };
  for (const Case& c : {Case{96000, 48000, 30000}, Case{96000, 44100, 26000},
                        Case{96000, 48000, 40000}}) {
    // A tenth of a second of input at its own rate.
    const std::size_t inFrames = c.rate / 10;
    const StereoFrames out = Convert(
        MakeWav16(1, c.rate,
                  ToSamples16(Sine(c.frequency, c.rate, inFrames, 20000))),
        c.outputRate);
    const std::size_t outFrames = out.size() / 2;
    // The residual level must stay below 20, a thousandth of the tone's amplitude. The first and
    // last 100 frames are not counted. Unfiltered, 26 kHz at 44.1 kHz would fold to 18.1 kHz, and
    // 40 kHz at 48 kHz to 8 kHz.
    EXPECT_LT(Rms(out, 0, 100, outFrames - 100), 20000 * 1e-3)
        << c.frequency << " Hz from " << c.rate << " to " << c.outputRate;
  }
}

// A looping sound is resampled as the endless repetition it is: across the
// seam the output goes on as the same sine.
TEST(Resampling, WrappedLoopIsSeamless) {
  constexpr std::uint32_t kRate = 96000;
  constexpr std::size_t kLoopFrames = 960;  // ten cycles of 1 kHz
  const StereoFrames loop = Convert(
      MakeWav16(1, kRate, ToSamples16(Sine(1000, kRate, kLoopFrames, 20000))),
      48000, SoundEnds::kWrapped);
  // Ten milliseconds at 48 kHz is 480 frames.
  ASSERT_EQ(loop.size(), 2 * 480u);

  // Room for three passes of the loop, so two seams fall inside the block.
  StereoFrames played(2 * 3 * 480);
  std::size_t position = 0;
  // Full volume in both halves, looping from frame 0. No edge frames are excluded, because the
  // wrapped conversion has no ends.
  RenderBlock(loop, true, 0xFFFFFFFF, position, played);
  const std::vector<double> ideal = Sine(1000, 48000, 3 * 480, 20000);
  EXPECT_LT(MaxError(played, 0, ideal, 0, 3 * 480), 0.002 * 20000);
}

// A loop shorter than the filter's reach wraps around it several times.
TEST(Resampling, TinyLoopKeepsItsLevel) {
  // Three frames at 44100 give 3 * 48000 / 44100 = 3.27, so three output frames.
  const std::int16_t constant[] = {10000, 10000, 10000};
  const StereoFrames out =
      Convert(MakeWav16(1, 44100, constant), 48000, SoundEnds::kWrapped);
  ASSERT_EQ(out.size(), 2 * 3u);
  // With a constant input, every output sample must stay within 20 of it.
  for (std::int16_t sample : out) EXPECT_NEAR(sample, 10000, 20);
}

// The filter rings past a full-scale square's corners; the peaks are clipped
// rather than wrapping round to the other sign.
TEST(Resampling, FullScaleSquareClipsInsteadOfWrapping) {
  std::vector<std::int16_t> square;
  for (int i = 0; i < 9600; ++i) {
    // 48 input frames per half period at 96 kHz become 24 output frames per half at 48 kHz.
    square.push_back((i / 48) % 2 == 0 ? -32767 : 32767);
  }
  const StereoFrames out = Convert(MakeWav16(1, 96000, square), 48000);
  ASSERT_EQ(out.size(), 2 * 4800u);
  for (std::size_t j = 100; j < 4700; ++j) {
    // Frame's place within its half period; frames within 4 of a corner are skipped.
    const std::size_t inHalf = j % 24;
    if (inHalf < 4 || inHalf > 20) continue;  // near a corner
    // Input halves with an even index are low, so odd output halves are the high ones.
    const bool high = (j / 24) % 2 == 1;
    // A wrapped overshoot would turn the sign; a clipped one stays near full scale.
    EXPECT_GT(high ? out[2 * j] : -out[2 * j], 30000) << "frame " << j;
  }
}

// --- Volume and blocks -------------------------------------------------------

TEST(ScaleSample, IsLinearFromSilentToUnchanged) {
  struct Case {
    std::int16_t sample;
    std::uint16_t volume;
    std::int16_t expected;
  };
  // The result is sample * volume / 65535 truncated toward zero. 20000 at 32767 is 9999.7, giving
  // 9999. -32768 at 16384 is -8192.1, giving -8192. 1 at 65534 gives 0.
  for (const Case& c : {Case{32767, 65535, 32767}, Case{-32768, 65535, -32768},
                        Case{32767, 0, 0}, Case{-32768, 0, 0},
                        Case{20000, 32767, 9999}, Case{-20000, 32767, -9999},
                        Case{1, 65534, 0}, Case{-32768, 16384, -8192}}) {
    EXPECT_EQ(ScaleSample(c.sample, c.volume), c.expected)
        << c.sample << " at " << c.volume;
  }
}

class RenderBlockTest : public ::testing::Test {
 protected:
  // Three frames: (1, -1), (2, -2), (3, -3).
  const StereoFrames sound_ = {1, -1, 2, -2, 3, -3};
};

TEST_F(RenderBlockTest, SoundPlayedOnceIsFollowedBySilence) {
  // The block is prefilled with 99 so that every sample left unwritten would show.
  StereoFrames block(2 * 5, 99);
  std::size_t position = 0;
  // Returns the number of sound frames rendered; the rest of the block is zero-filled and
  // `position` moves to the sound's end.
  EXPECT_EQ(RenderBlock(sound_, false, 0xFFFFFFFF, position, block), 3u);
  EXPECT_EQ(block, (StereoFrames{1, -1, 2, -2, 3, -3, 0, 0, 0, 0}));
  // A second call finds the sound used up and renders only silence.
  EXPECT_EQ(RenderBlock(sound_, false, 0xFFFFFFFF, position, block), 0u);
  EXPECT_EQ(block, StereoFrames(2 * 5, 0));
}

TEST_F(RenderBlockTest, LoopWrapsWithinAndAcrossBlocks) {
  StereoFrames block(2 * 4);
  // Starting at frame 1, the block takes frames 2, 3, 1, 2. The position then rests on frame (3,
  // -3), where the next block begins.
  std::size_t position = 1;
  EXPECT_EQ(RenderBlock(sound_, true, 0xFFFFFFFF, position, block), 4u);
  EXPECT_EQ(block, (StereoFrames{2, -2, 3, -3, 1, -1, 2, -2}));
  RenderBlock(sound_, true, 0xFFFFFFFF, position, block);
  EXPECT_EQ(block, (StereoFrames{3, -3, 1, -1, 2, -2, 3, -3}));
}

TEST_F(RenderBlockTest, EmptyLoopIsSilence) {
  StereoFrames block(2 * 4, 99);
  std::size_t position = 0;
  // An empty loop renders nothing and fills the block with zeros instead of wrapping.
  EXPECT_EQ(RenderBlock({}, true, 0xFFFFFFFF, position, block), 0u);
  EXPECT_EQ(block, StereoFrames(2 * 4, 0));
}

TEST_F(RenderBlockTest, ScalesEachChannelByItsHalfOfTheVolumeWord) {
  const StereoFrames loud = {30000, -30000, -20000, 20000};
  StereoFrames block(4);
  std::size_t position = 0;
  // Left full (low half), right a quarter (high half).
  RenderBlock(loud, false, 0x4000FFFF, position, block);
  // The right channel is scaled by 0x4000 (16384): -30000 * 16384 / 65535 gives -7500, and 20000
  // gives 5000.
  EXPECT_EQ(block, (StereoFrames{30000, -7500, -20000, 5000}));
  // The first call moved the position to the end of the non-looping sound, so it is rewound.
  position = 0;
  RenderBlock(loud, false, 0xFFFF0000, position, block);
  // Left volume 0 silences the left channel; the right half is full.
  EXPECT_EQ(block, (StereoFrames{0, -30000, 0, 20000}));
}

}  // namespace
}  // namespace quillora
