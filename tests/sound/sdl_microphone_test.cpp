// The microphone on SDL's disk driver, which reads its input from a file:
// a prepared recording reaches the buffer sample for sample, then silence
// until the buffer is full; and a silent fallback is no microphone.
#include "sound/output/sdl_microphone.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "sound/output/sdl_sound_output.h"
#include "tests/support/wait_until.h"

namespace quillora {
namespace {

constexpr std::uint32_t kRate = 24000;

class SdlMicrophoneTest : public testing::Test {
 protected:
  SdlMicrophoneTest() {
    std::string pattern = testing::TempDir() + "quillora-mic-XXXXXX";
    const int fd = mkstemp(pattern.data());
    EXPECT_GE(fd, 0);
    close(fd);
    input_ = pattern;
  }
  ~SdlMicrophoneTest() override {
    std::remove(input_.c_str());
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILEIN");
    unsetenv("SDL_DISKAUDIODELAY");
  }

  // Prepares the disk driver's input: `samples` as raw native floats, read
  // without pauses.
  void PrepareInput(const std::vector<float>& samples) {
    std::ofstream(input_, std::ios::binary)
        .write(reinterpret_cast<const char*>(samples.data()),
               static_cast<std::streamsize>(samples.size() * sizeof(float)));
    // No thread of SDL runs yet, so the environment can still change.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILEIN", input_.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
  }

  std::string input_;
};

TEST_F(SdlMicrophoneTest, RecordsTheInputSampleForSampleThenSilence) {
  std::vector<float> tone;
  for (std::uint32_t i = 0; i < kRate / 2; ++i) {
    tone.push_back(0.5f * static_cast<float>(std::sin(i * 0.1)));
  }
  PrepareInput(tone);
  CaptureBuffer buffer(kRate, 2.0);
  std::string error;
  std::unique_ptr<Microphone> microphone = OpenSdlMicrophone(buffer, error);
  ASSERT_NE(microphone, nullptr) << error;
  ASSERT_TRUE(testing_support::WaitUntil([&] { return buffer.Full(); }))
      << "the recording stopped at " << buffer.Seconds() << " s";
  microphone.reset();
  const std::vector<float> recorded = buffer.TakeSamples();
  ASSERT_EQ(recorded.size(), 2u * kRate);
  for (std::size_t i = 0; i < recorded.size(); ++i) {
    const float expected = i < tone.size() ? tone[i] : 0.0f;
    ASSERT_EQ(recorded[i], expected) << "sample " << i;
  }
}

TEST_F(SdlMicrophoneTest, TheOutputsSilentFallbackIsNoMicrophone) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  const std::unique_ptr<SdlSoundOutput> output = SdlSoundOutput::Open();
  ASSERT_NE(output, nullptr);
  ASSERT_TRUE(output->IsSilentFallback());
  CaptureBuffer buffer(kRate, 1.0);
  std::string error;
  EXPECT_EQ(OpenSdlMicrophone(buffer, error), nullptr);
  EXPECT_NE(error.find("no microphone could be opened"), std::string::npos)
      << error;
}

TEST_F(SdlMicrophoneTest, ADriverWithoutADeviceGivesItsReason) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  CaptureBuffer buffer(kRate, 1.0);
  std::string error;
  EXPECT_EQ(OpenSdlMicrophone(buffer, error), nullptr);
  EXPECT_NE(error.find("no microphone could be opened: "), std::string::npos)
      << error;
}

}  // namespace
}  // namespace quillora
