/*
 * Checks ADSRWaveform, which scales sample bytes in place by an attack, hold, decay, sustain and
 * release envelope whose phases take percentage shares of the frames. A parameterised test traces
 * every frame's expected value through Expected. It requires the phases to cover frames 0 to F
 * without a gap and nothing past F to change. Layout tests cover 8- and 16-bit, mono and stereo
 * samples, a buffer ending before F, and clamping of out-of-range settings.
 */
#include "sound/synth/envelope.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <vector>

namespace quillora {
namespace {

// Reads one 16-bit sample in native byte order; the sample index is frame * channels + channel, at
// two bytes each.
std::int16_t Get16(const std::vector<std::uint8_t>& samples, std::size_t frame,
                   std::size_t channel = 0, std::size_t channels = 1) {
  std::int16_t value;
  std::memcpy(&value, samples.data() + 2 * (frame * channels + channel), 2);
  return value;
}
// Mono only: the sample of frame n sits at byte 2n.
void Set16(std::vector<std::uint8_t>& samples, std::size_t frame,
           std::int16_t value) {
  std::memcpy(samples.data() + 2 * frame, &value, 2);
}

enum class Kind { kAttack, kHold, kDecay, kSustain, kRelease };

// Inclusive frame range of one phase; the ranges in a row must follow each other from frame 0 to
// F.
struct PhaseRange {
  Kind kind;
  std::int64_t first;
  std::int64_t last;
};

// Each frame's value from its phase, frame index k and count n, and the
// original sample x.
std::int64_t Expected(Kind kind, std::int64_t k, std::int64_t n, std::int64_t x,
                      int sustain) {
  // With n = last - first and k running from 0 to n, attack rises from 0 to x, decay falls from x
  // to the sustain level, and release falls from that level to 0; the casts truncate toward zero.
  // For example, decay with sustain 50, n = 1920 and k = 960 gives x - trunc(x * 0.25).
  switch (kind) {
    case Kind::kAttack:
      return static_cast<std::int64_t>(k * x * (1.0 / n));
    case Kind::kHold:
      return x;
    case Kind::kDecay:
      return x - static_cast<std::int64_t>(k * x *
                                           ((100 - sustain) / double(n) / 100));
    case Kind::kSustain:
      return static_cast<std::int64_t>(x * (sustain / 100.0));
    case Kind::kRelease:
      return static_cast<std::int64_t>((n - k) * x *
                                       (sustain / 100.0 / double(n)));
  }
  return 0;
}

struct PhaseTableCase {
  const char* name;
  EnvelopeSettings envelope;
  std::vector<PhaseRange> phases;
  // Test output names the row, not its bytes.
  friend void PrintTo(const PhaseTableCase& c, std::ostream* os) {
    *os << c.name;
  }
};

// 100 ms at 96000 frames per second, 16-bit mono: 19200 bytes, frames 0 to
// F = 9600, the last of them in the spare bytes. Every frame holds its own
// value, so a phase that starts or ends one frame off changes some value.
class EnvelopePhaseTest : public testing::TestWithParam<PhaseTableCase> {
 protected:
  // 9600 frames of data, numbered 0 to 9599; frames F = 9600 and F + 1 lie in the 32 spare bytes.
  static constexpr std::uint32_t kDataSize = 19200;
  static constexpr std::size_t kLastFrame = 9600;

  // Frames up to F + 1 are filled, so the test can show that F + 1 stays untouched.
  EnvelopePhaseTest() : samples_(kDataSize + 32) {
    for (std::size_t frame = 0; frame <= kLastFrame + 1; ++frame) {
      Set16(samples_, frame, Original(frame));
    }
  }
  // Signs alternate and magnitudes vary: frame 3 holds 23000 and frame 4 holds -25000; all values
  // stay within 16 bits.
  static std::int16_t Original(std::size_t frame) {
    return static_cast<std::int16_t>(frame % 2 ? 20000 + frame % 7 * 1000
                                               : -21000 - frame % 5 * 1000);
  }
  std::vector<std::uint8_t> samples_;
};

TEST_P(EnvelopePhaseTest, EveryFrameFollowsItsPhase) {
  const PhaseTableCase& c = GetParam();
  // false selects mono.
  ADSRWaveform(samples_, kDataSize, false, tg16Bit, c.envelope);

  std::int64_t expectedFirst = 0;
  for (const PhaseRange& phase : c.phases) {
    // Each phase must start on the frame after the previous one ended, and the first must start at
    // 0.
    ASSERT_EQ(phase.first, expectedFirst) << "phases leave a gap";
    const std::int64_t n = phase.last - phase.first;
    for (std::int64_t frame = phase.first; frame <= phase.last; ++frame) {
      ASSERT_EQ(Get16(samples_, frame),
                Expected(phase.kind, frame - phase.first, n, Original(frame),
                         c.envelope.Sustain))
          << "frame " << frame;
    }
    expectedFirst = phase.last + 1;
  }
  EXPECT_EQ(expectedFirst, kLastFrame + 1) << "the last phase ends at F";
  EXPECT_EQ(Get16(samples_, kLastFrame + 1), Original(kLastFrame + 1))
      << "nothing is written after frame F";
}

// In the first row the shares of 9600 frames show directly: attack at 10% spans 960 steps, hold at
// 5% spans 480, and decay at 20% spans 1920.
INSTANTIATE_TEST_SUITE_P(
    Envelopes, EnvelopePhaseTest,
    testing::Values(
        PhaseTableCase{"initial_values",
                       {.Attack = 10,
                        .Hold = 5,
                        .Decay = 20,
                        .Sustain = 50,
                        .Release = 30},
                       {{Kind::kAttack, 0, 960},
                        {Kind::kHold, 961, 1441},
                        {Kind::kDecay, 1442, 3362},
                        {Kind::kSustain, 3363, 6723},
                        {Kind::kRelease, 6724, 9600}}},
        // 105 in total scales to 9, 4, 57 and 30: no sustain phase.
        PhaseTableCase{"melody_player_values",
                       {.Attack = 10,
                        .Hold = 5,
                        .Decay = 60,
                        .Sustain = 50,
                        .Release = 30},
                       {{Kind::kAttack, 0, 864},
                        {Kind::kHold, 865, 1249},
                        {Kind::kDecay, 1250, 6722},
                        {Kind::kRelease, 6723, 9600}}},
        PhaseTableCase{
            "no_attack_starts_with_hold",
            {.Attack = 0, .Hold = 5, .Decay = 20, .Sustain = 70, .Release = 30},
            {{Kind::kHold, 0, 480},
             {Kind::kDecay, 481, 2401},
             {Kind::kSustain, 2402, 6722},
             {Kind::kRelease, 6723, 9600}}},
        // Without a release the sustain runs to frame F.
        PhaseTableCase{
            "no_release_sustains_to_the_end",
            {.Attack = 25, .Hold = 0, .Decay = 25, .Sustain = 40, .Release = 0},
            {{Kind::kAttack, 0, 2400},
             {Kind::kDecay, 2401, 4801},
             {Kind::kSustain, 4802, 9600}}},
        PhaseTableCase{
            "all_release",
            {.Attack = 0, .Hold = 0, .Decay = 0, .Sustain = 80, .Release = 100},
            {{Kind::kRelease, 0, 9600}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A sustain-only envelope, y = trunc(x * 0.5), on two frames and the frame
// F = 2 in the spare bytes: y goes to every channel of the frame, 8-bit
// samples are offset by 128, and halves round toward zero.
struct LayoutCase {
  const char* name;
  TTGResolution resolution;
  bool stereo;
  std::vector<std::uint8_t> before;  // data, then the spare frame
  std::vector<std::uint8_t> after;
};

std::vector<std::uint8_t> Bytes16(std::initializer_list<std::int16_t> values) {
  std::vector<std::uint8_t> bytes(2 * values.size());
  std::memcpy(bytes.data(), values.begin(), bytes.size());
  return bytes;
}

// Worked through: 8-bit 27 is -101 after the offset, halves to -50 and is stored as 78, and 32767
// halves to 16383. In stereo, the first channel's value (27 rather than 200) fills both samples of
// the frame.
TEST(EnvelopeLayoutTest, WritesEachFramesValueToAllItsSamples) {
  const LayoutCase cases[] = {
      {"16bit_mono", tg16Bit, false, Bytes16({-101, 101, 9}),
       Bytes16({-50, 50, 4})},
      {"16bit_stereo", tg16Bit, true, Bytes16({-101, 7, 32767, -32768, 9, 9}),
       Bytes16({-50, -50, 16383, 16383, 4, 4})},
      {"8bit_mono", tg8Bit, false, {27, 229, 255}, {78, 178, 191}},
      {"8bit_stereo",
       tg8Bit,
       true,
       {27, 200, 0, 0, 128, 128},
       {78, 78, 64, 64, 128, 128}},
  };
  const EnvelopeSettings sustainOnly{
      .Attack = 0, .Hold = 0, .Decay = 0, .Sustain = 50, .Release = 0};
  for (const LayoutCase& c : cases) {
    std::vector<std::uint8_t> samples = c.before;
    // Two thirds of the bytes are data and the third frame is F; the 32 bytes of 0x5A padding
    // after it are cut off again before comparing.
    const auto dataSize =
        static_cast<std::uint32_t>(samples.size() * 2 / 3);  // two of 3 frames
    samples.resize(samples.size() + 32, 0x5A);
    ADSRWaveform(samples, dataSize, c.stereo, c.resolution, sustainOnly);
    samples.resize(c.after.size());
    EXPECT_EQ(samples, c.after) << c.name;
  }
}

TEST(EnvelopeLayoutTest, LeavesOutFramesBeyondTheSamplesGiven) {
  // Four frames of data and no spare bytes: frame F = 4 lies outside.
  std::vector<std::uint8_t> buffer = Bytes16({1000, 1000, 1000, 1000});
  buffer.resize(buffer.size() + 4, 0x5A);
  // The span ends at byte 8, so frame F = 4 falls outside it and the padding must stay 0x5A.
  ADSRWaveform(std::span(buffer).first(8), 8, false, tg16Bit,
               EnvelopeSettings{});
  EXPECT_EQ(Get16(buffer, 0), 500);  // the sustain phase, frames 0 and 1
  for (std::size_t at = 8; at < buffer.size(); ++at) {
    EXPECT_EQ(buffer[at], 0x5A) << "byte " << at;
  }
}

TEST(EnvelopeLayoutTest, ClampsSharesAndLevelToPercentages) {
  std::vector<std::uint8_t> clamped = Bytes16({800, 800, 800, 800, 800});
  clamped.resize(clamped.size() + 32);
  std::vector<std::uint8_t> plain = clamped;
  // Shares below 0 count as 0 and shares above 100 count as 100, and a sustain of 150 acts as 100,
  // so both calls give the same bytes.
  ADSRWaveform(
      clamped, 8, false, tg16Bit,
      {.Attack = -5, .Hold = 0, .Decay = 300, .Sustain = 150, .Release = -1});
  ADSRWaveform(
      plain, 8, false, tg16Bit,
      {.Attack = 0, .Hold = 0, .Decay = 100, .Sustain = 100, .Release = 0});
  EXPECT_EQ(clamped, plain);
}

}  // namespace
}  // namespace quillora
