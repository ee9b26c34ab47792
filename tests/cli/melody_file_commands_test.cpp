// quillora-cli keys FILE.qlr and save FILE.qlr, run on strings.
#include "cli/melody_file_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cli/cli.h"
#include "tests/cli/cli_fixture.h"

namespace quillora {
namespace {

namespace fs = std::filesystem;

using testing_support::CliRun;

// Adds a byte-exact file reader to the shared CLI fixture, whose Run, Path and folder_ the tests
// use.
class MelodyFileCommandsTest : public testing_support::CliFixture {
 protected:
  // Binary mode keeps the CRLF line ends as written. A path that cannot be opened reads as an
  // empty string, which then fails the comparison.
  static std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

// Standard input "8c2, 8d2   16e2\n4f2" is saved as 8c2 8d2  16e24f2: the comma goes, three blanks
// become two, and the dropped line break joins 16e2 to 4f2.
TEST_F(MelodyFileCommandsTest, SaveWritesAsTheWindowDoes) {
  const CliRun run =
      Run({"save", Path("t.qlr"), "--title", "My tune", "--tempo", "90"},
          "8c2, 8d2   16e2\n4f2");
  EXPECT_EQ(run.status, kExitOk) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ReadBytes(Path("t.qlr")),
            "[Melody]\r\nTitle=My tune\r\nNotes=8c2 8d2  16e24f2\r\n"
            "Temp=90\r\n");
  // Without options: the window's fields at start-up.
  ASSERT_EQ(Run({"save", Path("d.qlr")}, "4c1").status, kExitOk);
  // With no options the Title line is still written, empty, and Temp is 120.
  EXPECT_EQ(ReadBytes(Path("d.qlr")),
            "[Melody]\r\nTitle=\r\nNotes=4c1\r\nTemp=120\r\n");
}

// The typed text mixes CRLF, a comma and several note forms. keys on the saved file must print
// exactly what keys prints for the text itself.
TEST_F(MelodyFileCommandsTest, KeysOfAFileMatchKeysOfTheTypedMelody) {
  const std::string typed = "4c1 8d1\r\n 8e2 4- 16#f2, 2.c3 8p 4b1";
  ASSERT_EQ(Run({"save", Path("k.qlr")}, typed).status, kExitOk);
  const CliRun fromFile = Run({"keys", Path("k.qlr")});
  EXPECT_EQ(fromFile.status, kExitOk) << fromFile.err;
  EXPECT_EQ(fromFile.out, Run({"keys"}, typed).out);
}

// An input that cannot be read exits 2 naming it; a file that cannot be
// written exits 1.
TEST_F(MelodyFileCommandsTest, FailuresExitWithTheReason) {
  const struct {
    std::vector<std::string> args;
    std::string input, err;
    int status;
  } cases[] = {
      {{"keys", Path("missing.qlr")},
       "",
       "quillora-cli: " + Path("missing.qlr") + ": no such file\n",
       kExitUsage},
      {{"keys", folder_.string()},
       "",
       "quillora-cli: " + folder_.string() + ": is a folder, not a melody\n",
       kExitUsage},
      {{"save", Path("t.qlr"), Path("missing.txt")},
       "",
       "quillora-cli: " + Path("missing.txt") + ": no such file\n",
       kExitUsage},
      {{"save", Path("none/t.qlr")},
       "4c1",
       "quillora-cli: Unable to write to " + Path("none/t.qlr") + "\n",
       kExitFailure},
      {{"save", Path("t.qlr"), "--title", "a\nb"},
       "4c1",
       "quillora-cli: Unable to write to " + Path("t.qlr") +
           ": the title holds a line break\n",
       kExitFailure},
  };
  for (const auto& c : cases) {
    const CliRun run = Run(c.args, c.input);
    EXPECT_EQ(run.status, c.status) << c.args[1];
    EXPECT_EQ(run.err, c.err);
  }
  // Two refused rows name t.qlr, the one with the unreadable input and the one with the line-break
  // title, and neither may leave that file behind.
  EXPECT_FALSE(fs::exists(Path("t.qlr")));
}

// Each list is a usage error: no file, two files, --tempo with no value or with a word, and an
// unknown option.
TEST_F(MelodyFileCommandsTest, SaveUsageErrorsExitTwo) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"save"},
           {"save", Path("a.qlr"), Path("b.qlr")},
           {"save", Path("a.qlr"), "--tempo"},
           {"save", Path("a.qlr"), "--tempo", "fast"},
           {"save", Path("a.qlr"), "--loud"}}) {
    const CliRun run = Run(args, "4c1");
    EXPECT_EQ(run.status, kExitUsage) << args.back();
    EXPECT_NE(run.err.find("quillora-cli: "), std::string::npos);
  }
  // None of these refused saves may leave a file in folder_.
  EXPECT_TRUE(fs::is_empty(folder_));
}

}  // namespace
}  // namespace quillora
