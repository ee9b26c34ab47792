// quillora-cli transcribe through the companion's own entry: the melody
// file printed or saved, from a file or standard input, its warnings and
// the notes heard on standard error, and what it refuses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "cli/cli.h"
#include "cli/command_line.h"
#include "files/melody_file.h"
#include "tests/transcribe/recordings.h"

namespace quillora::test {
namespace {

namespace fs = std::filesystem;

// Sounded at tempo 100, the transcription must give back exactly these tokens, so the expected
// output below is built from this string.
constexpr const char* kNotes = "8e2 8d#2 8e2 8b1 4d2 8- 8c2 8a1 16c1 16e1 4a1";

class TranscribeCommand : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps concurrent test processes apart; TearDown removes the whole folder.
    folder_ = fs::temp_directory_path() /
              ("quillora_transcribe_command_" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // `melody` sounded by the player into a WAV file named `name`.
  fs::path Recording(const std::string& name, const TestMelody& melody) {
    const fs::path file = folder_ / name;
    // EXPECT rather than ASSERT because the helper returns a value; a failed write still returns
    // the path, and the later run then fails on the missing file.
    EXPECT_TRUE(WriteWav(file, Render(melody, Voice::kPlayer), kRecordingRate));
    return file;
  }
  fs::path Recording(const std::string& name) {
    return Recording(name, MelodyFromNotation("tune", kNotes, 100));
  }

  // `input` becomes the CLI's standard input; both output streams are kept in members for the
  // assertions.
  int Run(const std::vector<std::string>& args, const std::string& input = {}) {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = RunCli(args, in, out, err);
    out_ = out.str();
    err_ = err.str();
    return status;
  }

  fs::path folder_;
  std::string out_;
  std::string err_;
};

TEST_F(TranscribeCommand, PrintsTheMelodyFileTitledByTheFilesName) {
  EXPECT_EQ(Run({"transcribe", Recording("evening tune.wav").string()}),
            kExitOk);
  // The title is the file's name without its extension, and Temp is the tempo the transcription
  // found.
  EXPECT_EQ(out_, std::string("[Melody]\nTitle=evening tune\nNotes=") + kNotes +
                      "\nTemp=100\n");
  EXPECT_EQ(err_, "");
}

TEST_F(TranscribeCommand, SavesTheMelodyFileWithItsTitle) {
  const fs::path saved = folder_ / "heard.qlr";
  // With -o the file is written and nothing goes to standard output; --title replaces the
  // file-name title.
  EXPECT_EQ(Run({"transcribe", Recording("tune.wav").string(), "-o",
                 saved.string(), "--title", "Evening tune"}),
            kExitOk);
  EXPECT_EQ(out_, "");
  EXPECT_EQ(LoadMelodyFile(saved), (MelodyFile{"Evening tune", kNotes, "100"}));
}

// "-" makes the CLI read the WAV bytes from standard input, and then there is no file name to take
// a title from.
TEST_F(TranscribeCommand, ReadsStandardInput) {
  std::ifstream file(Recording("tune.wav"), std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(file),
                          std::istreambuf_iterator<char>()};
  EXPECT_EQ(Run({"transcribe", "-"}, bytes), kExitOk) << err_;
  EXPECT_EQ(out_,
            std::string("[Melody]\nTitle=\nNotes=") + kNotes + "\nTemp=100\n");
}

// --confidence writes a table of heard notes to standard error. A note carries the pause that
// follows it in its tokens, as "4d2 8-" shows.
TEST_F(TranscribeCommand, ListsTheNotesHeardWithTheirConfidence) {
  EXPECT_EQ(Run({"transcribe", Recording("tune.wav").string(), "--confidence"}),
            kExitOk);
  EXPECT_TRUE(
      err_.starts_with("note  time     confidence  tokens\n"
                       "   1  0:00.00        1.00  8e2\n"))
      << err_;
  EXPECT_NE(err_.find("   5  0:01.10        1.00  4d2 8-\n"), std::string::npos)
      << err_;
}

TEST_F(TranscribeCommand, WarnsOfWhatChanged) {
  // A melody a whole octave below the phone's.
  TestMelody lower = MelodyFromNotation("low", "4c2 4e2 4g2 2c3", 120);
  // Lowering by 24 moves c2 (key 84) to 60, one octave below c1 (72). The transcriber therefore
  // moves it up one octave and writes 4c1 where the notation said 4c2.
  for (MelodyEvent& event : lower.events) event.key -= 24;
  const fs::path file = folder_ / "low.wav";
  ASSERT_TRUE(WriteWav(file, Render(lower, Voice::kTriangle), kRecordingRate));
  EXPECT_EQ(Run({"transcribe", file.string()}), kExitOk);
  EXPECT_NE(out_.find("\nNotes=4c1 4e1 4g1 2c2\n"), std::string::npos) << out_;
  EXPECT_EQ(err_,
            "quillora-cli: warning: the melody was moved up 1 octave to fit "
            "the phone's octaves\n");
}

TEST_F(TranscribeCommand, SaysWhenThereIsNoMelody) {
  const fs::path silence = folder_ / "silence.wav";
  // One second of zeros at the recording rate.
  ASSERT_TRUE(WriteWav(silence, std::vector<float>(kRecordingRate, 0.0f),
                       kRecordingRate));
  EXPECT_EQ(Run({"transcribe", silence.string()}), kExitFailure);
  EXPECT_EQ(out_, "");
  EXPECT_EQ(err_, "quillora-cli: " + silence.string() +
                      ": no melody found: the recording is silent\n");
}

TEST_F(TranscribeCommand, RefusesWhatIsNoSoundFile) {
  const fs::path missing = folder_ / "missing.wav";
  // A missing file is a usage error, reported with the system's message.
  EXPECT_EQ(Run({"transcribe", missing.string()}), kExitUsage);
  EXPECT_EQ(err_, "quillora-cli: " + missing.string() +
                      ": No such file or directory\n");

  // With no file argument the CLI reads standard input, and text there is refused as unreadable
  // sound.
  EXPECT_EQ(Run({"transcribe"}, "8c2 8e2 4g2"), kExitUsage);
  EXPECT_TRUE(
      err_.starts_with("quillora-cli: standard input: not a sound "
                       "file that can be read"))
      << err_;
  EXPECT_EQ(out_, "");

  // Only one recording may be named.
  EXPECT_EQ(Run({"transcribe", "a.wav", "b.wav"}), kExitUsage);
  EXPECT_TRUE(err_.starts_with(
      "quillora-cli: transcribe: unexpected argument 'b.wav'\n"))
      << err_;
}

}  // namespace
}  // namespace quillora::test
