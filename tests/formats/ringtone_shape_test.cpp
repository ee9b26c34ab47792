// The ringtone's shaping on a melody of known samples: the plays, the
// pauses between them, the cut at the length limit and the fade, each
// sample held to the shape worked out frame by frame, whatever the block
// size the encoder reads in.
#include "formats/ringtone_shape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace quillora {
namespace {

// A melody of `frames` mono frames at 1000 frames per second (one frame a
// millisecond), frame f holding f + 1: a play that does not start again
// from its first frame shows at once.
class RampMelody final : public FrameStream {
 public:
  explicit RampMelody(std::uint64_t frames) : frames_(frames) {}
  std::uint32_t SampleRate() const override { return 1000; }
  std::uint16_t Channels() const override { return 1; }
  std::uint64_t FrameCount() const override { return frames_; }
  std::size_t Read(std::span<std::int16_t> out) override {
    std::size_t done = 0;
    while (done < out.size() && position_ < frames_) {
      out[done++] = static_cast<std::int16_t>(++position_);
    }
    return done;
  }
  void Rewind() override { position_ = 0; }

 private:
  std::uint64_t frames_;
  std::uint64_t position_ = 0;
};

std::vector<std::int16_t> ReadAll(FrameStream& sound, std::size_t blockFrames) {
  std::vector<std::int16_t> samples;
  std::vector<std::int16_t> block(blockFrames);
  while (const std::size_t frames = sound.Read(block)) {
    samples.insert(samples.end(), block.begin(),
                   block.begin() + static_cast<std::ptrdiff_t>(frames));
  }
  return samples;
}

struct ShapeCase {
  const char* name;
  std::uint64_t melodyFrames;
  RingtoneShape shape;
  std::uint64_t frames;      // the ringtone's length
  bool cut;                  // whether the limit cut it
  std::uint64_t fadeFrames;  // how many frames at the end fade
};

void PrintTo(const ShapeCase& c, std::ostream* out) { *out << c.name; }

class RingtoneShapes : public testing::TestWithParam<ShapeCase> {};

TEST_P(RingtoneShapes, PlaysPausesCutsAndFadesFrameByFrame) {
  const ShapeCase& c = GetParam();
  RampMelody melody(c.melodyFrames);
  ShapedRingtone ringtone(melody, c.shape);
  EXPECT_EQ(ringtone.FrameCount(), c.frames);
  EXPECT_EQ(ringtone.WasCut(), c.cut);

  const std::uint64_t period = c.melodyFrames + c.shape.pauseMilliseconds;
  for (const std::size_t blockFrames :
       {std::size_t{1}, std::size_t{333}, std::size_t{1} << 20}) {
    ringtone.Rewind();
    const std::vector<std::int16_t> samples = ReadAll(ringtone, blockFrames);
    ASSERT_EQ(samples.size(), c.frames) << blockFrames << "-frame blocks";
    for (std::uint64_t f = 0; f < c.frames; ++f) {
      const std::uint64_t inPeriod = f % period;
      std::int64_t expected = inPeriod < c.melodyFrames
                                  ? static_cast<std::int64_t>(inPeriod + 1)
                                  : 0;
      const std::uint64_t framesLeft = c.frames - f;
      if (framesLeft <= c.fadeFrames) {
        expected = expected * static_cast<std::int64_t>(framesLeft) /
                   static_cast<std::int64_t>(c.fadeFrames);
      }
      ASSERT_EQ(samples[f], expected)
          << "frame " << f << " in " << blockFrames << "-frame blocks";
    }
  }
}

RingtoneShape Shape(std::uint32_t repeats, std::uint32_t pause,
                    std::uint32_t fade,
                    std::optional<std::uint64_t> limit = std::nullopt) {
  return {.repeats = repeats,
          .pauseMilliseconds = pause,
          .fadeMilliseconds = fade,
          .maxLengthMilliseconds = limit};
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RingtoneShapes,
    testing::Values(
        ShapeCase{"the_melody_as_it_is", 700, Shape(1, 0, 0), 700, false, 0},
        ShapeCase{"no_limit_is_zero", 700, Shape(1, 0, 0, 0), 700, false, 0},
        ShapeCase{"three_plays_back_to_back", 700, Shape(3, 0, 0), 2100, false,
                  0},
        ShapeCase{"three_plays_with_pauses", 700, Shape(3, 250, 0), 2600, false,
                  0},
        ShapeCase{"faded_over_its_end", 700, Shape(2, 100, 300), 1500, false,
                  300},
        ShapeCase{"a_fade_longer_than_all_of_it", 700, Shape(1, 0, 5000), 700,
                  false, 700},
        // A cut fades over at least the last second, also mid-pause.
        ShapeCase{"cut_mid_play", 1500, Shape(4, 500, 0, 4000), 4000, true,
                  1000},
        ShapeCase{"cut_mid_pause", 1500, Shape(4, 2000, 0, 2500), 2500, true,
                  1000},
        ShapeCase{"cut_with_a_longer_fade", 1500, Shape(4, 0, 2000, 4000), 4000,
                  true, 2000},
        ShapeCase{"cut_shorter_than_a_second", 1500, Shape(1, 0, 0, 600), 600,
                  true, 600},
        ShapeCase{"a_limit_it_does_not_reach", 1500, Shape(2, 0, 0, 3000), 3000,
                  false, 0},
        // Repeats are taken within 1 to 1000.
        ShapeCase{"no_repeats_plays_once", 700, Shape(0, 100, 0), 700, false,
                  0},
        ShapeCase{"an_empty_melody_is_the_pauses", 0, Shape(3, 40, 0), 80,
                  false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillora
