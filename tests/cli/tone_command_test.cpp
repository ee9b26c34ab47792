// quillora-cli tone writing files: each option must reach the tone
// generator, so every file is compared byte for byte with the image of a
// generator set up by hand the same way.
#include "cli/tone_command.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/tone_options.h"
#include "sound/synth/tone_gen.h"

namespace quillora {
namespace {

using Args = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

struct CliRun {
  int status;
  std::string out, err;
};

CliRun RunCompanion(const Args& args) {
  std::istringstream in;
  std::ostringstream out, err;
  const int status = RunCli(args, in, out, err);
  return {status, out.str(), err.str()};
}

// Reads the whole file in binary mode for the byte-for-byte comparison.
Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file),
          std::istreambuf_iterator<char>()};
}

// A fresh directory for the files of one test.
class ToneFileTest : public testing::Test {
 protected:
  // mkdtemp replaces XXXXXX in place and creates the directory, so each test writes into its own.
  // The ASSERT stops the test if creation fails.
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quillora-cli-XXXXXX")
            .string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  // Removes the directory along with every file the test wrote.
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string PathOf(const std::string& name) const {
    return (dir_ / name).string();
  }

  std::filesystem::path dir_;
};

// The options are passed after "tone" and before -o. envelope makes the reference use PrepareADSR
// instead of Prepare, matching --envelope.
struct FileCase {
  const char* name;
  Args options;
  // Sets up the reference generator as the options should.
  std::function<void(TToneGen&)> setUp;
  bool envelope = false;
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class ToneFileContentTest : public ToneFileTest,
                            public testing::WithParamInterface<FileCase> {};

// The command must finish with exit 0 and write nothing on either stream. A reference generator is
// then set up by the case and prepared, and its data buffer must equal the written file byte for
// byte.
TEST_P(ToneFileContentTest, IsTheImageOfAGeneratorSetUpTheSameWay) {
  const std::string path = PathOf("tone.wav");
  Args args{"tone"};
  args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
  args.insert(args.end(), {"-o", path});
  const CliRun run = RunCompanion(args);
  ASSERT_EQ(run.status, kExitOk) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");

  TToneGen reference(nullptr);
  GetParam().setUp(reference);
  if (GetParam().envelope) {
    reference.PrepareADSR();
  } else {
    reference.Prepare();
  }
  const std::span<const std::uint8_t> image = reference.GetDataBuffer();
  // An empty buffer could match an empty file, so it is ruled out first.
  ASSERT_FALSE(image.empty());
  EXPECT_EQ(ReadFile(path), Bytes(image.begin(), image.end()));
}

// Defaults: an empty option list must match a generator left as constructed.
INSTANTIATE_TEST_SUITE_P(
    Options, ToneFileContentTest,
    testing::Values(
        FileCase{"Defaults", {}, [](TToneGen&) {}},
        FileCase{"Square",
                 {"-w", "square", "-f", "1000"},
                 [](TToneGen& g) {
                   g.SetWaveform(tgSquare);
                   // -f 1000 reaches the generator as a plain frequency.
                   g.SetFrequency(1000);
                 }},
        FileCase{"Sawtooth",
                 {"-w", "sawtooth"},
                 [](TToneGen& g) { g.SetWaveform(tgSawtooth); }},
        FileCase{"Noise",
                 {"-w", "noise"},
                 [](TToneGen& g) { g.SetWaveform(tgNoise); }},
        FileCase{"Duration",
                 {"--duration", "37"},
                 [](TToneGen& g) { g.SetDuration(37); }},
        // Note names from a new generator's octave 4; octaves start at A.
        FileCase{"NoteSharp",
                 {"--note", "C#"},
                 [](TToneGen& g) { g.SetFrequency(554); }},
        FileCase{"NoteWithOctave",
                 {"--note", "O3A"},
                 [](TToneGen& g) { g.SetFrequency(220); }},
        FileCase{"NoteAnOctaveDown",
                 {"--note", "<G"},
                 [](TToneGen& g) { g.SetFrequency(392); }},
        FileCase{
            "Stereo", {"--stereo"}, [](TToneGen& g) { g.SetStereo(true); }},
        FileCase{"EightBit",
                 {"--resolution", "8"},
                 [](TToneGen& g) { g.SetResolution(tg8Bit); }},
        FileCase{"LowQuality",
                 {"--quality", "lo"},
                 [](TToneGen& g) { g.SetQuality(tgLoQ); }},
        FileCase{
            "EnvelopeWithItsDefaults", {"--envelope"}, [](TToneGen&) {}, true},
        FileCase{"EnvelopeValues",
                 {"--envelope", "--attack", "25", "--hold", "0", "--decay",
                  "10", "--sustain", "80", "--release", "40"},
                 [](TToneGen& g) {
                   // Hold 0 is given explicitly and must still reach the generator.
                   g.SetAttack(25);
                   g.SetHold(0);
                   g.SetDecay(10);
                   g.SetSustain(80);
                   g.SetRelease(40);
                 },
                 true},
        FileCase{"ExtraTonesAsMultipliers",
                 {"--extra", "1:30:square:2", "--extra", "3:20:sawtooth:1.5"},
                 [](TToneGen& g) {
                   // SetAMParameter takes level, frequency, amplitude and waveform, so
                   // "1:30:square:2" becomes level 1, 2.0, 30 and square. The command line's
                   // amplitude and frequency swap places here.
                   g.SetAMParameter(tgAMLevel1, 2.0f, 30, tgSquare);
                   g.SetAMParameter(tgAMLevel3, 1.5f, 20, tgSawtooth);
                 }},
        FileCase{"ExtraToneInHz",
                 {"--extra-hz", "--extra", "8:50:triangle:660"},
                 [](TToneGen& g) {
                   // --extra-hz turns multiplier mode off, so 660 is a frequency in Hz rather than
                   // a factor.
                   g.SetAMMultiplier(false);
                   g.SetAMParameter(tgAMLevel8, 660.0f, 50, tgTriangle);
                 }},
        FileCase{"ExtraAmplitudesAbove100SilenceTheMainTone",
                 {"--extra", "1:30:sine:2", "--extra", "2:90:noise:3"},
                 [](TToneGen& g) {
                   // The amplitudes add up to 120, yet the reference needs only these two calls,
                   // so the command adds no setting of its own for that sum.
                   g.SetAMParameter(tgAMLevel1, 2.0f, 30, tgSine);
                   g.SetAMParameter(tgAMLevel2, 3.0f, 90, tgNoise);
                 }},
        FileCase{"Everything",
                 {"-n", "E", "-d", "55", "-w", "triangle", "--resolution", "8",
                  "--quality", "lo", "--stereo", "--extra", "4:25:sine:0.5",
                  "--envelope", "--attack", "30", "--sustain", "20"},
                 [](TToneGen& g) {
                   // -n E reaches the generator as 659.
                   g.SetFrequency(659);
                   g.SetDuration(55);
                   g.SetWaveform(tgTriangle);
                   g.SetResolution(tg8Bit);
                   g.SetQuality(tgLoQ);
                   g.SetStereo(true);
                   g.SetAMParameter(tgAMLevel4, 0.5f, 25, tgSine);
                   // Only attack and sustain are given, so hold, decay and release keep the
                   // generator's own values.
                   g.SetAttack(30);
                   g.SetSustain(20);
                 },
                 true}),
    [](const auto& info) { return std::string(info.param.name); });

// The old 100000-byte file is larger than the new one, so the exact size shows the file was
// truncated and not overwritten in place. The 1920 bytes come from 10 ms × 96 samples per ms × 2
// bytes.
TEST_F(ToneFileTest, ReplacesAnExistingFile) {
  const std::string path = PathOf("tone.wav");
  std::ofstream(path) << std::string(100000, 'x');
  ASSERT_EQ(RunCompanion({"tone", "-d", "10", "-o", path}).status, kExitOk);
  // 10 ms at 96000 Hz, 16-bit, mono: 1920 bytes of samples.
  EXPECT_EQ(std::filesystem::file_size(path), 44u + 1920u + 32u);
}

// A path in a missing directory and the directory itself both fail to open for writing. Each exits
// 1 and quotes the path.
TEST_F(ToneFileTest, AFileThatCannotBeWrittenIsNamed) {
  for (const std::string& path :
       {PathOf("missing-directory/tone.wav"), dir_.string()}) {
    const CliRun run = RunCompanion({"tone", "-o", path});
    EXPECT_EQ(run.status, kExitFailure) << path;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "quillora-cli: cannot write '" + path + "'\n");
  }
}

// -f 0 is refused even though -o came earlier, so the whole command line is checked before any
// file is created.
TEST_F(ToneFileTest, AFaultyCommandLineWritesNoFile) {
  const std::string path = PathOf("tone.wav");
  EXPECT_EQ(RunCompanion({"tone", "-o", path, "-f", "0"}).status, kExitUsage);
  EXPECT_FALSE(std::filesystem::exists(path));
}

// Every listed option text must appear in the help, which goes to standard output with exit 0.
TEST(ToneHelpTest, DocumentsEveryOption) {
  const CliRun toneHelp = RunCompanion({"tone", "--help"});
  EXPECT_EQ(toneHelp.status, kExitOk);
  EXPECT_EQ(toneHelp.err, "");
  EXPECT_NE(toneHelp.out.find("Usage: quillora-cli tone"), std::string::npos);
  for (const char* option :
       {"-f, --frequency", "-n, --note", "-d, --duration", "-w, --waveform",
        "--resolution", "--quality", "--stereo", "--extra LEVEL", "--extra-hz",
        "--envelope", "--attack", "--hold", "--decay", "--sustain", "--release",
        "-o, --output", "-p, --play", "-h, --help"}) {
    EXPECT_NE(toneHelp.out.find(option), std::string::npos) << option;
  }
}

#ifndef QUILLORA_HAVE_SOUND_OUTPUT
// --play alone is a valid command line, so in a build without sound output it fails with exit 1,
// not a usage error.
TEST(TonePlayTest, ABuildWithoutSoundOutputSaysSo) {
  const CliRun run = RunCompanion({"tone", "--play"});
  EXPECT_EQ(run.status, kExitFailure);
  EXPECT_EQ(run.err,
            "quillora-cli: this quillora-cli was built without sound "
            "output\n");
}
#endif

}  // namespace
}  // namespace quillora
