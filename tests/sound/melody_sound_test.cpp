// The melody's sound read block by block: the same samples whatever the
// block size and after a rewind, the same sound at another rate as the
// voice's own samples converted whole, and a cancel that ends the
// recording early.
#include "sound/player/melody_sound.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "sound/output/pcm_convert.h"
#include "sound/output/wav_image.h"
#include "sound/player/melody_render.h"

namespace quillora {
namespace {

// Fused and split tones, rests, a faulty token and all three octaves.
constexpr const char* kMelody =
    "4c1 4c1 8- 8e1 16#f3 2cx 8a2 8a2 4- 32g1 1c3 16p 4#d2";
constexpr std::int32_t kTempo = 140;

std::vector<std::int16_t> ReadAll(FrameStream& sound, std::size_t blockFrames) {
  std::vector<std::int16_t> samples;
  std::vector<std::int16_t> block(blockFrames * sound.Channels());
  while (const std::size_t frames = sound.Read(block)) {
    samples.insert(
        samples.end(), block.begin(),
        block.begin() + static_cast<std::ptrdiff_t>(frames * sound.Channels()));
    if (frames < blockFrames) break;  // short only at the end
  }
  return samples;
}

// The voice's own samples, as the WAV render writes them.
std::vector<std::int16_t> WavRenderSamples(const std::string& melody,
                                           std::int32_t tempo) {
  std::ostringstream file;
  EXPECT_TRUE(RenderMelodyWav(melody, tempo, file).ok());
  const std::string bytes = file.str();
  const auto wav = ReadWavFormat(std::span(
      reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  std::vector<std::int16_t> samples(wav->samples.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(wav->samples[2 * i] |
                                           (wav->samples[2 * i + 1] << 8));
  }
  return samples;
}

struct BlockCase {
  const char* name;
  std::size_t frames;
};

void PrintTo(const BlockCase& c, std::ostream* out) { *out << c.name; }

class MelodySoundBlocks : public testing::TestWithParam<BlockCase> {};

TEST_P(MelodySoundBlocks, ReadsTheWavRendersSamplesAgainAfterARewind) {
  const std::vector<std::int16_t> reference = WavRenderSamples(kMelody, kTempo);
  MelodySound sound(kMelody, kTempo);
  ASSERT_EQ(sound.Channels(), 1);
  EXPECT_EQ(sound.SampleRate(), sound.VoiceRate());
  EXPECT_EQ(sound.FrameCount(), reference.size());
  EXPECT_EQ(ReadAll(sound, GetParam().frames), reference);
  sound.Rewind();
  EXPECT_EQ(ReadAll(sound, GetParam().frames), reference);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, MelodySoundBlocks,
    testing::Values(BlockCase{"one_frame", 1}, BlockCase{"seven_frames", 7},
                    BlockCase{"tone_block_and_one", 4097},
                    BlockCase{"more_than_the_melody", 1 << 22}),
    [](const auto& info) { return std::string(info.param.name); });

class MelodySoundRates : public testing::TestWithParam<std::uint32_t> {};

// Each tone converted on its own, as the sound output converts it, against
// the whole render converted at once: they differ only within the filter's
// reach of a tone's start or end. The rates have a whole number of frames
// per millisecond, so each tone starts on the frame where the whole
// conversion has it (at 44100 a start moves by up to a frame, a shift of
// phase that this comparison would take for a fault).
TEST_P(MelodySoundRates, IsTheVoicesSoundConvertedToTheRate) {
  const std::uint32_t rate = GetParam();
  MelodySound sound(kMelody, kTempo, rate);
  ASSERT_EQ(sound.SampleRate(), rate);
  EXPECT_EQ(sound.FrameCount(), sound.LengthMilliseconds() * rate / 1000);
  const std::vector<std::int16_t> samples = ReadAll(sound, 1000);
  ASSERT_EQ(samples.size(), sound.FrameCount());

  std::ostringstream file;
  ASSERT_TRUE(RenderMelodyWav(kMelody, kTempo, file).ok());
  const std::string bytes = file.str();
  const StereoFrames converted = ConvertToStereo16(
      *ReadWavFormat(std::span(
          reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())),
      rate, SoundEnds::kSilent);
  ASSERT_NEAR(static_cast<double>(converted.size() / 2),
              static_cast<double>(samples.size()), 1.0);
  double error = 0, signal = 0;
  for (std::size_t i = 0; i < samples.size() && 2 * i < converted.size(); ++i) {
    const double expected = converted[2 * i];
    error += (samples[i] - expected) * (samples[i] - expected);
    signal += expected * expected;
  }
  const double relativeError = std::sqrt(error / signal);
  std::printf("relative error at %u Hz: %.4f\n", rate, relativeError);
  EXPECT_LT(relativeError, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Rates, MelodySoundRates,
                         testing::Values(48000u, 32000u, 16000u),
                         [](const auto& info) {
                           return std::to_string(info.param) + "Hz";
                         });

TEST(MelodySoundTest, ACancelEndsTheRecordingAfterTheNoteInProgress) {
  const std::atomic<bool> cancel{true};
  const MelodySound cancelled(kMelody, kTempo, 0, &cancel);
  EXPECT_TRUE(cancelled.Cancelled());
  // The first note, and nothing after it.
  EXPECT_EQ(cancelled.LengthMilliseconds(),
            MelodySound("4c1", kTempo).LengthMilliseconds());

  const std::atomic<bool> carryOn{false};
  const MelodySound whole(kMelody, kTempo, 0, &carryOn);
  EXPECT_FALSE(whole.Cancelled());
  EXPECT_GT(whole.LengthMilliseconds(), 10 * cancelled.LengthMilliseconds());
}

}  // namespace
}  // namespace quillora
