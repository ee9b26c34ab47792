/*
 * Tests `TToneGen` against a `RecordingOutput`, which records every play with its mode and image,
 * counts stops and holds a settable volume. The cases cover silent clamping by setters, and the
 * dirty flags that decide when `Play`, `PlayADSR` or `Prepare` synthesises again. They also cover
 * play modes, saving and restoring the output volume across the static instance count, and file
 * export. The rest handles the eight extra-tone entries and their single-entry copies, note names,
 * the binary extra-tone format, layout round trips, and creating and destroying generators on
 * different threads. The instance count is shared, so each test must destroy every generator it
 * makes.
 */
#include "sound/synth/tone_gen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>

#include "components/layout_format.h"
#include "recording_output.h"

namespace quillora {
namespace {

using testing_support::RecordingOutput;

// Reads sample `index` of a 16-bit image after its 44-byte header, in host byte order.
std::int16_t Sample16(std::span<const std::uint8_t> image, std::size_t index) {
  std::int16_t value;
  std::memcpy(&value, image.data() + 44 + 2 * index, 2);
  return value;
}

class ToneGenTest : public testing::Test {
 protected:
  // The count is static, so a generator left alive by an earlier test would skew the volume save
  // and restore checks.
  void SetUp() override { ASSERT_EQ(TToneGen::InstanceCount(), 0); }
  RecordingOutput output_;
};

// Member pointers let one loop drive each setter and getter pair. Out-of-range values are clamped
// with no error, and release 30 shows an in-range value stored as given.
TEST_F(ToneGenTest, SettersClampSilently) {
  TToneGen gen(nullptr, output_);
  const struct {
    const char* name;
    void (TToneGen::*set)(std::int32_t);
    std::int16_t (TToneGen::*get)() const;
    std::int32_t value, stored;
  } cases[] = {
      {"frequency 0", &TToneGen::SetFrequency, &TToneGen::Frequency, 0, 20},
      {"frequency 25000", &TToneGen::SetFrequency, &TToneGen::Frequency, 25000,
       20000},
      {"duration 5", &TToneGen::SetDuration, &TToneGen::Duration, 5, 10},
      {"duration 40000", &TToneGen::SetDuration, &TToneGen::Duration, 40000,
       32767},
      {"attack 150", &TToneGen::SetAttack, &TToneGen::Attack, 150, 100},
      {"sustain -1", &TToneGen::SetSustain, &TToneGen::Sustain, -1, 0},
      {"amplitude -3", &TToneGen::SetAMAmplitude, &TToneGen::AMAmplitude, -3,
       0},
      {"left volume 101", &TToneGen::SetLeftVolume, &TToneGen::LeftVolume, 101,
       100},
      {"release 30", &TToneGen::SetRelease, &TToneGen::Release, 30, 30},
  };
  for (const auto& c : cases) {
    (gen.*c.set)(c.value);
    EXPECT_EQ((gen.*c.get)(), c.stored) << c.name;
  }
}

TEST_F(ToneGenTest, SynthesisesOnlyWhenAFlagAsks) {
  TToneGen gen(nullptr, output_);
  // A fresh generator has every flag raised and no image yet, so its first play must synthesise.
  EXPECT_TRUE(gen.WaveDirty() && gen.EnvelopeDirty() && gen.EnvelopeApplied());
  EXPECT_TRUE(gen.GetDataBuffer().empty());

  gen.Play();
  // The buffer's address shows whether a play built a new image or reused the old one.
  const std::uint8_t* first = gen.GetDataBuffer().data();
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(gen.WaveDirty());
  EXPECT_TRUE(gen.EnvelopeDirty());
  EXPECT_FALSE(gen.EnvelopeApplied());
  gen.Play();  // unchanged settings: the same image plays again
  EXPECT_EQ(gen.GetDataBuffer().data(), first);

  gen.SetFrequency(gen.Frequency());  // storing the same value still marks
  EXPECT_TRUE(gen.WaveDirty());
  gen.Play();
  EXPECT_FALSE(gen.WaveDirty());

  gen.SetDecay(60);  // the envelope does not shape a plain play
  EXPECT_TRUE(gen.EnvelopeDirty());
  EXPECT_FALSE(gen.WaveDirty());
  gen.PlayADSR();
  EXPECT_FALSE(gen.EnvelopeDirty());
  EXPECT_TRUE(gen.EnvelopeApplied());
  gen.Play();  // back to the plain tone: a new synthesis
  EXPECT_FALSE(gen.EnvelopeApplied());
  // Five plays were made: three `Play` calls, one `PlayADSR` and the last `Play`.
  EXPECT_EQ(output_.plays.size(), 5u);
}

// Each new image is built in the last one's buffer; a tone after a longer or
// a shorter one still has exactly the bytes of a fresh generator's.
TEST_F(ToneGenTest, ImageAfterAnotherEqualsAFreshOne) {
  TToneGen reused(nullptr, output_);
  for (const auto& [frequency, duration] :
       {std::pair{440, 2000}, std::pair{523, 300}, std::pair{20, 4000}}) {
    reused.SetFrequency(frequency);
    reused.SetDuration(duration);
    reused.PrepareADSR();
    TToneGen fresh(nullptr, output_);
    fresh.SetFrequency(frequency);
    fresh.SetDuration(duration);
    fresh.PrepareADSR();
    // `PrepareADSR` builds without playing, so the two buffers can be compared directly.
    const auto a = reused.GetDataBuffer();
    const auto b = fresh.GetDataBuffer();
    EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end()))
        << frequency << " Hz " << duration << " ms";
  }
}

TEST_F(ToneGenTest, PlaysTheSynthesisedImageInTheAskedManner) {
  TToneGen gen(nullptr, output_);
  gen.SetFrequency(1000);
  gen.SetDuration(200);
  gen.SetWaveform(tgTriangle);
  // Loop takes precedence over async, and only a blocking play leaves the generator stopped
  // afterwards.
  const struct {
    bool async, loop;
    PlayMode mode;
    bool stoppedAfter;
  } cases[] = {
      {true, false, PlayMode::kAsync, false},
      {false, true, PlayMode::kLoop, false},  // a loop always returns at once
      {true, true, PlayMode::kLoop, false},
      {false, false, PlayMode::kWait, true},
  };
  for (const auto& c : cases) {
    gen.SetAsync(c.async);
    gen.SetLoop(c.loop);
    const int stopsBefore = output_.stops;
    gen.Play();
    EXPECT_EQ(output_.plays.back().mode, c.mode);
    EXPECT_EQ(gen.Stopped(), c.stoppedAfter);
    EXPECT_GT(output_.stops, stopsBefore);  // a play first ends any sound
  }
  const auto& image = output_.plays.back().image;
  // The default 16-bit mono format at 96000 Hz, over 200 ms, gives 38400 data bytes plus 76. The
  // first samples equal the triangle values of the synthesis tests.
  ASSERT_EQ(image.size(), 38476u);
  EXPECT_EQ(Sample16(image, 0), -32767);
  EXPECT_EQ(Sample16(image, 1), -31401);
  EXPECT_EQ(Sample16(image, 2), -30036);
  gen.Stop();
  EXPECT_TRUE(gen.Stopped());
}

TEST_F(ToneGenTest, FirstGeneratorSavesTheVolumeAndTheLastPutsItBack) {
  output_.volume = 0x12345678;
  auto first = std::make_unique<TToneGen>(nullptr, output_);
  // The first generator keeps the output's volume from before and then sets both channels full.
  EXPECT_EQ(TToneGen::GetOriginalVolume(), 0x12345678u);
  EXPECT_EQ(output_.volume, 0xFFFFFFFFu);  // full on both channels
  auto second = std::make_unique<TToneGen>(nullptr, output_);
  EXPECT_EQ(TToneGen::InstanceCount(), 2);
  // A second generator must not replace the saved volume with the full volume now in place.
  EXPECT_EQ(TToneGen::GetOriginalVolume(), 0x12345678u);

  second->SetLeftVolume(50);  // stopped: reaches the output at once
  // The left channel sits in the low 16 bits: 50 % of 65535 truncates to 32767, while the right
  // channel stays at 65535.
  EXPECT_EQ(output_.volume, 65535u * 65536u + 32767u);
  second->SetRightVolume(0);
  EXPECT_EQ(output_.volume, 32767u);

  first.reset();
  // Only the last generator's destruction restores the saved volume.
  EXPECT_EQ(output_.volume, 32767u);  // one generator is still there
  second.reset();
  EXPECT_EQ(TToneGen::InstanceCount(), 0);
  EXPECT_EQ(output_.volume, 0x12345678u);
}

TEST_F(ToneGenTest, VolumeWaitsForTheNextPlayWhileSounding) {
  TToneGen gen(nullptr, output_);
  // A default play is asynchronous, so the generator counts as sounding and holds the new volume
  // back.
  gen.Play();  // asynchronous: not stopped
  gen.SetLeftVolume(0);
  EXPECT_EQ(output_.volume, 0xFFFFFFFFu);
  gen.PresetVolume();
  // `PresetVolume` pushes the held volume: left 0 in the low word, right full in the high word.
  EXPECT_EQ(output_.volume, 0xFFFF0000u);
}

TEST_F(ToneGenTest, SingleVolumeOutputIsSavedForBothChannels) {
  output_.separateVolumes = false;
  output_.volume = 0x00001234;
  TToneGen gen(nullptr, output_);
  // A single-volume output's low 16 bits are saved as both channels.
  EXPECT_EQ(TToneGen::GetOriginalVolume(), 0x12341234u);
}

TEST_F(ToneGenTest, ExportWritesTheWholeImageOrReportsFailure) {
  const auto folder =
      std::filesystem::temp_directory_path() / "quillora_export_test";
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "tone.wav").string();
  // Any file left from an earlier run is removed, so the existence check below tests this run
  // only.
  std::filesystem::remove(path);

  TToneGen gen(nullptr, output_);
  // Without an image there is nothing to write, and no file may be created.
  EXPECT_FALSE(gen.ExportFile(path));
  EXPECT_FALSE(std::filesystem::exists(path));

  gen.Prepare();
  ASSERT_TRUE(gen.ExportFile(path));
  // The file holds the whole buffer, header and spare bytes included; 19276 bytes is the default
  // 100 ms tone.
  EXPECT_EQ(std::filesystem::file_size(path), gen.BufferSize());
  EXPECT_EQ(gen.BufferSize(), 19276u);
  std::ifstream file(path, std::ios::binary);
  char header[4];
  file.read(header, 4);
  EXPECT_EQ(std::string(header, 4), "RIFF");

  EXPECT_FALSE(
      gen.ExportFile((folder / "no such folder" / "tone.wav").string()));
  // /dev/full takes the open but refuses every byte.
  if (std::filesystem::exists("/dev/full")) {
    EXPECT_FALSE(gen.ExportFile("/dev/full"));
  }
  std::filesystem::remove_all(folder);
}

TEST_F(ToneGenTest, ExtraToneCopiesFollowTheLevel) {
  TToneGen gen(nullptr, output_);
  // Level 3 is entry index 2. The single-entry getters show the selected level's entry only after
  // `SetAMLevel`, not when an entry is set.
  gen.SetAMParameter(tgAMLevel3, 2.25f, 40, tgSquare);
  EXPECT_EQ(gen.AMAmplitude(), 0);  // the copies stay until the level moves
  gen.SetAMLevel(tgAMLevel3);
  EXPECT_EQ(gen.AMAmplitude(), 40);
  EXPECT_EQ(gen.AMWaveform(), tgSquare);
  EXPECT_EQ(gen.AMFrequency(), 2.25f);
  gen.SetAMAmplitude(150);
  // The amplitude setter clamps 150 to 100 and writes through to the selected entry.
  EXPECT_EQ(gen.AMAmplitudes()[2], 100);
  gen.ResetAM();
  EXPECT_EQ(gen.AMAmplitudes()[2], 0);
  // After `ResetAM` the frequency is back to the default, 0.5 × (index + 1) = 1.5 for entry 2.
  EXPECT_EQ(gen.AMFrequencies()[2], 1.5f);
  EXPECT_EQ(gen.AMAmplitude(), 100);  // the copy is not reset
}

TEST_F(ToneGenTest, NoteNamesSetFrequenciesAndKeepTheirOctave) {
  TToneGen gen(nullptr, output_);
  // A note without an octave takes the octave of the note before, and a name whose frequency is
  // above 20000 returns 0 and leaves the frequency as it was.
  EXPECT_EQ(gen.SetNote("A-"), 415);
  EXPECT_EQ(gen.Frequency(), 415);
  EXPECT_EQ(gen.SetNote("A"), 220);  // octave 3 from the note before
  EXPECT_EQ(gen.SetNote("O9E"), 0);  // above 20000 Hz: nothing changes
  EXPECT_EQ(gen.Frequency(), 220);
  EXPECT_EQ(gen.SetNote("A"), 220);

  gen.SetFrequency(440);
  // In multiplier mode an extra note is stored as its frequency divided by the main one, 523 /
  // 440.
  EXPECT_FLOAT_EQ(gen.SetAMNote(tgAMLevel1, "C"), 523.0f / 440.0f);
  EXPECT_FLOAT_EQ(gen.AMFrequencies()[0], 523.0f / 440.0f);
  EXPECT_EQ(gen.AMFrequency(), 0.5f);  // the copy is not updated
  EXPECT_EQ(gen.AMAmplitudes()[0], 0);
  gen.SetAMMultiplier(false);
  // With multipliers off the note's own frequency is stored. A name that yields 0 leaves the entry
  // unchanged.
  EXPECT_EQ(gen.SetAMNote(tgAMLevel2, "C"), 523.0f);
  EXPECT_EQ(gen.SetAMNote(tgAMLevel2, "H"), 0.0f);
  EXPECT_EQ(gen.AMFrequencies()[1], 523.0f);
}

TEST_F(ToneGenTest, StoredExtraTonesAreOneHundredBytes) {
  TToneGen gen(nullptr, output_);
  const Blob data = gen.WriteAMArrayData();
  // The 100 bytes are a 4-byte count followed by 8 entries of 12 bytes. The count byte is 7 for 8
  // entries, and the ten-entry case below writes 9. Within an entry, the amplitude sits at offset
  // 0 and the frequency at offset 8.
  ASSERT_EQ(data.size(), 100u);
  EXPECT_EQ(data[0], 7);
  for (std::size_t i = 0; i < 8; ++i) {
    float frequency;
    std::memcpy(&frequency, data.data() + 12 + 12 * i, 4);
    EXPECT_EQ(frequency, 0.5f * static_cast<float>(i + 1));
  }

  TToneGen other(nullptr, output_);
  other.SetAMParameter(tgAMLevel8, 7.0f, -2, tgNoise);
  // `SetAMParameter` stored -2, and reading it back keeps -2 rather than clamping it.
  other.ReadAMArrayData(other.WriteAMArrayData());
  EXPECT_EQ(other.AMAmplitudes()[7], -2);  // read back without clamping
  gen.ReadAMArrayData(other.WriteAMArrayData());
  EXPECT_EQ(gen.AMWaveforms()[7], tgNoise);
  EXPECT_EQ(gen.AMFrequencies()[7], 7.0f);
}

TEST_F(ToneGenTest, StoredExtraTonesReaderRefusesOrIgnoresSafely) {
  TToneGen gen(nullptr, output_);
  gen.SetAMParameter(tgAMLevel1, 9.0f, 33, tgSquare);
  const ToneSettings before = gen.Settings();
  auto unchanged = [&] {
    return gen.AMAmplitudes() == before.AMAmplitudes &&
           gen.AMFrequencies() == before.AMFrequencies &&
           gen.AMWaveforms() == before.AMWaveforms;
  };

  // A count of -1 is ignored without error, but short data, a truncated entry and a count too
  // large for the data throw `std::invalid_argument`. None of these may change the stored entries.
  gen.ReadAMArrayData(Blob{0xFF, 0xFF, 0xFF, 0xFF});  // count -1
  EXPECT_TRUE(unchanged());
  Blob shortData = TToneGen(nullptr, output_).WriteAMArrayData();
  shortData.resize(99);
  EXPECT_THROW(gen.ReadAMArrayData(shortData), std::invalid_argument);
  EXPECT_THROW(gen.ReadAMArrayData(Blob{7, 0}), std::invalid_argument);
  Blob hugeCount(100, 0);
  hugeCount[0] = hugeCount[1] = hugeCount[2] = 0xFF;
  hugeCount[3] = 0x7F;
  EXPECT_THROW(gen.ReadAMArrayData(hugeCount), std::invalid_argument);
  EXPECT_TRUE(unchanged());

  // Ten entries: the eight that exist are read, the rest passed over.
  Blob ten(4 + 12 * 10, 0);
  ten[0] = 9;
  for (std::size_t i = 0; i < 10; ++i)
    ten[4 + 12 * i] = static_cast<std::uint8_t>(i + 1);
  // Preparing first clears the wave flag, so the check below can show that reading does not raise
  // it.
  gen.Prepare();
  gen.ReadAMArrayData(ten);
  // Entry 8's amplitude byte is 8, so the eighth entry was read; the ninth and tenth have no place
  // to go.
  EXPECT_EQ(gen.AMAmplitudes()[7], 8);
  EXPECT_FALSE(gen.WaveDirty());  // reading marks nothing
}

TEST_F(ToneGenTest, StoredPropertiesRoundTripThroughALayout) {
  ComponentRegistry registry;
  TToneGen stored(nullptr, output_);
  stored.SetName("ToneGen1");
  stored.SetWaveform(tgTriangle);
  stored.SetDecay(60);
  stored.SetAMParameter(tgAMLevel2, 3.0f, 20, tgSawtooth);
  const LayoutNode node = SaveComponent(stored);
  std::vector<std::string> names;
  for (const LayoutProperty& p : node.properties) names.push_back(p.name);
  // Only these properties are saved, in this order; the rest of the generator is not written.
  EXPECT_EQ(names, (std::vector<std::string>{"Waveform", "Decay", "AMAmplitude",
                                             "AMWaveform", "AMFrequency",
                                             "AMArrayData"}));

  TToneGen loaded(nullptr, output_);
  // The node is formatted to text and parsed back, so the check covers the text form as well as
  // the node.
  LoadComponent(loaded, ParseLayout(FormatLayout(node)), registry);
  EXPECT_EQ(loaded.Waveform(), tgTriangle);
  EXPECT_EQ(loaded.Decay(), 60);
  EXPECT_EQ(loaded.AMAmplitudes()[1], 20);
  EXPECT_EQ(loaded.AMWaveforms()[1], tgSawtooth);
}

TEST_F(ToneGenTest, MalformedStoredExtraTonesFailTheLayout) {
  ComponentRegistry registry;
  TToneGen gen(nullptr, output_);
  // A 5-byte extra-tone blob is too short for its count, and the load fails as a whole with
  // `LayoutError`.
  EXPECT_THROW(
      LoadComponent(gen,
                    ParseLayout("TToneGen T { AMArrayData: <07000000 00> }"),
                    registry),
      LayoutError);
}

TEST(ToneGenThreadsTest, CreatedOnOneThreadDestroyedOnAnother) {
  RecordingOutput output;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        // Each generator is built on a worker thread and destroyed on a fresh one. With four
        // workers making 200 each, counter updates overlap across threads, and the count must
        // still return to 0.
        auto gen = std::make_unique<TToneGen>(nullptr, output);
        std::thread([g = std::move(gen)]() mutable { g.reset(); }).join();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(TToneGen::InstanceCount(), 0);
}

}  // namespace
}  // namespace quillora
