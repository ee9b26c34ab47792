// The buffer a recording goes into: what the device appends comes back in
// order, clipped, up to the room reserved and no further; the meter's peak
// and length are read while the device appends.
#include "sound/output/capture_buffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "sound/output/microphone.h"

namespace quillora {
namespace {

// The first argument acts as the rate: five samples at 1000 per second give 0.005 s. Samples
// beyond full scale clip to 1.0 and -1.0, and NaN comes back as 0.
TEST(CaptureBuffer, KeepsTheBlocksInOrderAndClipsWhatLiesBeyondFullScale) {
  CaptureBuffer buffer(1000, 1.0);
  const std::vector<float> first = {0.25f, -0.5f, 1.5f};
  const std::vector<float> second = {-3.0f,
                                     std::numeric_limits<float>::quiet_NaN()};
  buffer.Append(first);
  buffer.Append(second);
  EXPECT_DOUBLE_EQ(buffer.Seconds(), 0.005);
  EXPECT_FALSE(buffer.Full());
  EXPECT_EQ(buffer.TakeSamples(),
            (std::vector<float>{0.25f, -0.5f, 1.0f, -1.0f, 0.0f}));
}

// Room is the rate times the longest recording, here 4 times 1.0. The second block keeps only 0.4,
// and the last block is dropped whole.
TEST(CaptureBuffer, DropsWhatExceedsTheLongestRecordingAndReportsItFull) {
  CaptureBuffer buffer(4, 1.0);  // room for 4 samples
  buffer.Append(std::vector<float>{0.1f, 0.2f, 0.3f});
  EXPECT_FALSE(buffer.Full());
  buffer.Append(std::vector<float>{0.4f, 0.5f, 0.6f});
  EXPECT_TRUE(buffer.Full());
  buffer.Append(std::vector<float>{0.7f});
  EXPECT_DOUBLE_EQ(buffer.Seconds(), 1.0);
  EXPECT_EQ(buffer.TakeSamples(), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
}

TEST(CaptureBuffer, TakesNothingOnceItsSamplesAreTaken) {
  CaptureBuffer buffer(10, 10.0);
  buffer.Append(std::vector<float>{0.1f});
  EXPECT_EQ(buffer.TakeSamples().size(), 1u);
  // A device that appends after the take neither allocates nor keeps it.
  buffer.Append(std::vector<float>{0.2f});
  // Once its samples are taken, the buffer reports itself full with no length, so later appends
  // are dropped.
  EXPECT_TRUE(buffer.Full());
  EXPECT_DOUBLE_EQ(buffer.Seconds(), 0.0);
  EXPECT_TRUE(buffer.TakeSamples().empty());
}

// The peak is the largest magnitude since the last take, and a take resets it to 0; -2.0 is
// clipped before it counts, giving 1.0.
TEST(CaptureBuffer, ThePeakIsTheLoudestSampleSinceItWasLastTaken) {
  CaptureBuffer buffer(1000, 1.0);
  buffer.Append(std::vector<float>{0.1f, -0.6f, 0.3f});
  buffer.Append(std::vector<float>{0.2f});
  EXPECT_FLOAT_EQ(buffer.TakePeak(), 0.6f);
  EXPECT_FLOAT_EQ(buffer.TakePeak(), 0.0f);
  buffer.Append(std::vector<float>{-2.0f});
  EXPECT_FLOAT_EQ(buffer.TakePeak(), 1.0f);
}

// The window reads the length and the peak while the device appends.
TEST(CaptureBuffer, IsReadWhileTheDeviceAppends) {
  // 12800 rising samples at 8000 per second make 1.6 s, well within the 10 s of room, and the last
  // sample, 12799 / 20000, is the loudest.
  constexpr int kBlocks = 200;
  constexpr int kBlockSize = 64;
  CaptureBuffer buffer(8000, 10.0);
  std::thread device([&buffer] {
    std::vector<float> block(kBlockSize);
    for (int b = 0; b < kBlocks; ++b) {
      for (int i = 0; i < kBlockSize; ++i) {
        block[i] = static_cast<float>(b * kBlockSize + i) / 20000.0f;
      }
      buffer.Append(block);
    }
  });
  double seconds = 0;
  float loudest = 0;
  // Spin until the whole 1.6 s is seen; the length must never go back while the device appends.
  while (seconds < kBlocks * kBlockSize / 8000.0) {
    const double now = buffer.Seconds();
    EXPECT_GE(now, seconds);
    seconds = now;
    loudest = std::max(loudest, buffer.TakePeak());
  }
  device.join();
  // A peak appended after the loop's last take is still held, so one more take after the join
  // catches it.
  loudest = std::max(loudest, buffer.TakePeak());
  EXPECT_FLOAT_EQ(loudest, (kBlocks * kBlockSize - 1) / 20000.0f);
  const std::vector<float> samples = buffer.TakeSamples();
  ASSERT_EQ(samples.size(), static_cast<std::size_t>(kBlocks * kBlockSize));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    ASSERT_FLOAT_EQ(samples[i], static_cast<float>(i) / 20000.0f) << i;
  }
}

struct MeterRow {
  const char* name;
  float peak;
  int percent;
};

void PrintTo(const MeterRow& row, std::ostream* out) { *out << row.name; }

class LevelMeterTest : public testing::TestWithParam<MeterRow> {};

TEST_P(LevelMeterTest, StandsOnADecibelScaleFromMinusSixty) {
  EXPECT_EQ(LevelPercent(GetParam().peak), GetParam().percent);
}

// A -60 dB floor maps to 0 and full scale to 100. For example, 0.5 is about -6.02 dB, and (60 -
// 6.02) / 60 = 0.8997, shown as 90; 0.01 is -40 dB, 20 / 60, shown as 33.
INSTANTIATE_TEST_SUITE_P(
    Peaks, LevelMeterTest,
    testing::Values(
        MeterRow{"silence", 0.0f, 0},
        MeterRow{"not_a_number", std::numeric_limits<float>::quiet_NaN(), 0},
        MeterRow{"below_the_floor", 0.0001f, 0},
        MeterRow{"at_the_floor", 0.001f, 0}, MeterRow{"minus_40_dB", 0.01f, 33},
        MeterRow{"minus_20_dB", 0.1f, 67}, MeterRow{"minus_6_dB", 0.5f, 90},
        MeterRow{"full_scale", 1.0f, 100},
        MeterRow{"beyond_full_scale", 4.0f, 100}),
    [](const testing::TestParamInfo<MeterRow>& info) {
      return std::string(info.param.name);
    });

// Relies on the machine having no microphone installed: OpenMicrophone returns null and explains
// why in error.
TEST(Microphone, WithoutAnInstalledOneNoneOpensAndTheReasonSaysSo) {
  CaptureBuffer buffer(8000, 1.0);
  std::string error;
  EXPECT_EQ(OpenMicrophone(buffer, error), nullptr);
  EXPECT_NE(error.find("no microphone could be opened"), std::string::npos)
      << error;
}

}  // namespace
}  // namespace quillora
