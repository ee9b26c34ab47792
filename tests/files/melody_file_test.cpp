// Melody files on disk: flattening, loading, and saves that either happen
// whole or leave the old file as it was.
#include "files/melody_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "notation/key_sequence.h"

namespace quillora {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// ---------------------------------------------------------------- flattening

TEST(FlattenMelodyTextTest, GivesOneLineWithTheSameNotes) {
  // Typed melody text and its one-line form. Line breaks vanish and join the notes on either side,
  // a comma becomes a separator, the ends are trimmed, blank runs shrink, and '.' in "4.c2"
  // becomes '#'.
  const struct {
    const char* text;
    const char* flat;
  } cases[] = {
      {"8c2, 8d2   16e2\n4f2", "8c2 8d2  16e24f2"},  // a line break joins
      {"8c2   8d2", "8c2  8d2"},                     // three blanks: two
      {"8c2    8d2", "8c2  8d2"},                    // four blanks: two
      {"8c2     8d2", "8c2   8d2"},                  // five blanks: three
      {"", ""},
      {" \t\r\n ", ""},
      {"\r\n 4.c2,8c2 \r\n", "4#c2 8c2"},
      {"4c2\r\n\r\n8d2", "4c28d2"},
  };
  for (const auto& c : cases) {
    // Prints the input with escapes, since several inputs differ only in blanks and line breaks.
    EXPECT_EQ(FlattenMelodyText(c.text), c.flat)
        << testing::PrintToString(c.text);
  }
}

// ------------------------------------------------------------- files on disk

class MelodyFileTest : public testing::Test {
 protected:
  // mkdtemp fills in the XXXXXX in place, hence pattern.data(). Each test gets its own new folder,
  // so listings can assert the exact set of files a save left behind.
  MelodyFileTest() {
    std::string pattern = testing::TempDir() + "melody_file_XXXXXX";
    folder_ = mkdtemp(pattern.data());
  }
  // Gives the owner full rights on the folder again before removing it. Errors are ignored because
  // a destructor must not throw.
  ~MelodyFileTest() override {
    std::error_code ignored;
    fs::permissions(folder_, fs::perms::owner_all, ignored);
    fs::remove_all(folder_, ignored);
  }

  fs::path File(const char* name) const { return folder_ / name; }

  // Binary mode keeps CR LF bytes unchanged. The temporary stream flushes and closes at the end of
  // the statement, before any later read.
  static void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // Reads every byte in binary mode so exact line ends can be compared. A file that cannot be
  // opened yields an empty string.
  static std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Lists only the direct entries of the folder. Tests compare it with the expected set to show no
  // temporary or extra file was left.
  std::set<std::string> FolderListing() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }
  // Saves and expects the refusal with its message for `path`.
  static void ExpectSaveFails(const fs::path& path, const MelodyFile& melody,
                              const std::string& message) {
    // A save that returns normally is itself a failure. Any exception other than FileWriteError
    // escapes and fails the test through gtest.
    try {
      SaveMelodyFile(path, melody);
      ADD_FAILURE() << "saved " << path;
    } catch (const FileWriteError& error) {
      EXPECT_EQ(error.what(), message);
    }
  }

  fs::path folder_;
  // A tune with a sharp, a rest and a tempo, used as the value being saved in most tests.
  const MelodyFile tune_{"Evening tune", "8c2 8e2 4g2 4- 8#f2 2c3", "140"};
};

// Load reads the Melody section whatever the case of its names, converts an 8-bit title, and keeps
// long notes whole. A missing title or notes key loads as empty and a missing tempo as "120", but
// an empty Temp value stays empty.
TEST_F(MelodyFileTest, LoadsWhatTheFileHolds) {
  const struct {
    const char* name;
    std::string content;
    MelodyFile expected;
  } cases[] = {
      {"written by Save",
       "[Melody]\r\nTitle=Evening tune\r\nNotes=8c2 8e2 4g2\r\nTemp=140\r\n",
       {"Evening tune", "8c2 8e2 4g2", "140"}},
      {"empty tempo", "[Melody]\r\nTemp=\r\n", {"", "", ""}},
      {"no Melody section", "[Other]\r\nTitle=x\r\n", {"", "", "120"}},
      {"no INI at all", "\x89PNG\r\n\x1A\n\0\0"s, {"", "", "120"}},
      {"names in other cases",
       "[melody]\nTITLE=a\nnotes=4c1\nTEMP=90",
       {"a", "4c1", "90"}},
      {"a title from an 8-bit system",
       "[Melody]\r\nTitle=Fr\xE8re Jacques\r\n",
       {"Fr\xC3\xA8re Jacques", "", "120"}},
      {"a melody longer than the old 2047-character cut",
       "[Melody]\r\nNotes=" + std::string(9000, 'x') + "\r\n",
       {"", std::string(9000, 'x'), "120"}},
  };
  for (const auto& c : cases) {
    // ofstream truncates by default, so each case overwrites the same file and sees none of the
    // earlier case's bytes.
    WriteBytes(File("in.qlr"), c.content);
    EXPECT_EQ(LoadMelodyFile(File("in.qlr")), c.expected) << c.name;
  }
}

// A missing file, a folder and an endless device each load the defaults without throwing, and
// nothing gets created in the folder.
TEST_F(MelodyFileTest, WhatCannotBeReadLoadsTheDefaults) {
  const MelodyFile defaults{"", "", "120"};
  EXPECT_EQ(LoadMelodyFile(File("missing.qlr")), defaults);
  EXPECT_EQ(LoadMelodyFile(folder_), defaults);
  EXPECT_EQ(LoadMelodyFile("/dev/zero"), defaults);  // endless, not regular
  EXPECT_EQ(FolderListing(), std::set<std::string>{});
}

TEST_F(MelodyFileTest, SaveWritesANewFile) {
  SaveMelodyFile(File("new.qlr"), tune_);
  EXPECT_EQ(ReadBytes(File("new.qlr")),
            "[Melody]\r\nTitle=Evening tune\r\nNotes=8c2 8e2 4g2 4- 8#f2 "
            "2c3\r\nTemp=140\r\n");
  // Only the target is left, so whatever the save wrote along the way is gone.
  EXPECT_EQ(FolderListing(), std::set<std::string>{"new.qlr"});
}

// Saving into an existing INI file changes only the three values in place. The comments, the other
// sections, the spacing around the equals signs and the LF line ends all stay.
TEST_F(MelodyFileTest, SaveIntoAnotherFileChangesOnlyTheThreeValues) {
  WriteBytes(File("mixed.ini"),
             "# settings\n[Window]\nleft = 10\n\n[Melody]\n; mine\n"
             "Title = Old\nNotes=4c1\nTemp =  90  \n\n[Zeta]\nz=1");
  SaveMelodyFile(File("mixed.ini"), tune_);
  EXPECT_EQ(ReadBytes(File("mixed.ini")),
            "# settings\n[Window]\nleft = 10\n\n[Melody]\n; mine\n"
            "Title = Evening tune\nNotes=8c2 8e2 4g2 4- 8#f2 2c3\n"
            "Temp =  140  \n\n[Zeta]\nz=1");
  // An INI file without the section gains it at its end.
  WriteBytes(File("other.ini"), "[Window]\r\nleft=10\r\n");
  SaveMelodyFile(File("other.ini"), tune_);
  EXPECT_EQ(ReadBytes(File("other.ini")),
            "[Window]\r\nleft=10\r\n[Melody]\r\nTitle=Evening tune\r\n"
            "Notes=8c2 8e2 4g2 4- 8#f2 2c3\r\nTemp=140\r\n");
}

// Saving through a symbolic link writes the file it points to, leaves the link a link, and keeps
// the target's permission bits. The listing shows no extra file.
TEST_F(MelodyFileTest, SaveKeepsThePermissionsAndFollowsLinks) {
  WriteBytes(File("shared.qlr"), "[Melody]\r\nTitle=x\r\n");
  fs::permissions(File("shared.qlr"), fs::perms::owner_read |
                                          fs::perms::owner_write |
                                          fs::perms::group_read);
  fs::create_symlink("shared.qlr", File("link.qlr"));
  SaveMelodyFile(File("link.qlr"), tune_);
  EXPECT_TRUE(fs::is_symlink(File("link.qlr")));
  EXPECT_EQ(LoadMelodyFile(File("shared.qlr")), tune_);
  EXPECT_EQ(
      fs::status(File("shared.qlr")).permissions(),
      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(FolderListing(), (std::set<std::string>{"link.qlr", "shared.qlr"}));
}

// Round trip: the title with its leading blanks and quotes comes back exactly. The saved notes
// also give the same key sequence and note table as the typed text, so flattening loses no note.
TEST_F(MelodyFileTest, SaveAndReopenGiveTheSameNotes) {
  const std::string typed = " 8c2, 8d2   16e2\r\n4f2  4.c3,8p\n4b1 \n";
  MelodyFile melody{"  \"Ode\"", FlattenMelodyText(typed), "90"};
  SaveMelodyFile(File("again.qlr"), melody);
  const MelodyFile loaded = LoadMelodyFile(File("again.qlr"));
  EXPECT_EQ(loaded, melody);  // title with its blanks and quotes, too

  NoteTable before, after;
  const KeySequence typedKeys = GenerateKeySequence(typed, before);
  const KeySequence loadedKeys = GenerateKeySequence(loaded.notes, after);
  EXPECT_EQ(loadedKeys.noteCount, typedKeys.noteCount);
  EXPECT_EQ(loadedKeys.keys, typedKeys.keys);
  // Compares entries only up to noteCount, the part both tables filled.
  for (int i = 0; i < typedKeys.noteCount; ++i) {
    EXPECT_EQ(after.entries[i], before.entries[i]) << "note " << i;
  }
}

// ------------------------------------------------------------ failed saves

TEST_F(MelodyFileTest, ALineBreakInAValueIsRefusedBeforeAnythingIsWritten) {
  const std::string before = "[Melody]\r\nTitle=Old\r\nTemp=90\r\n";
  WriteBytes(File("tune.qlr"), before);
  // Written raw, this title would add an [Evil] section. The save must refuse it with a message
  // naming the field.
  MelodyFile evil = tune_;
  evil.title = "x\r\n[Evil]\r\nk=v";
  ExpectSaveFails(File("tune.qlr"), evil,
                  "Unable to write to " + File("tune.qlr").string() +
                      ": the title holds a line break");
  MelodyFile pastedTempo = tune_;
  pastedTempo.tempo = "140\n";
  ExpectSaveFails(File("tune.qlr"), pastedTempo,
                  "Unable to write to " + File("tune.qlr").string() +
                      ": the tempo holds a line break");
  // Neither refusal touched the file or left any other file behind.
  EXPECT_EQ(ReadBytes(File("tune.qlr")), before);
  EXPECT_EQ(FolderListing(), std::set<std::string>{"tune.qlr"});
}

// A long melody saves and opens whole, and saves again unchanged. A value
// that would open as other text than was saved is refused while the window
// still holds it.
TEST_F(MelodyFileTest, LongMelodiesRoundTripAndUnreadableValuesAreRefused) {
  const std::string before = "[Melody]\r\nTitle=Old\r\nTemp=90\r\n";
  WriteBytes(File("tune.qlr"), before);
  MelodyFile longest = tune_;
  // 1000 repetitions of a 6-character note plus "4-" give 6002 characters of notes.
  for (int i = 0; i < 1000; ++i) longest.notes += "16c#2 ";
  longest.notes += "4-";
  SaveMelodyFile(File("long.qlr"), longest);
  EXPECT_EQ(LoadMelodyFile(File("long.qlr")), longest);
  const std::string saved = ReadBytes(File("long.qlr"));
  // Saving what was loaded must give the same bytes again, so load and save are exact inverses for
  // this melody.
  SaveMelodyFile(File("long.qlr"), LoadMelodyFile(File("long.qlr")));
  EXPECT_EQ(ReadBytes(File("long.qlr")), saved);

  MelodyFile notUtf8 = tune_;
  // This title is not valid UTF-8 and would be converted on read, reopening as other text. So the
  // save refuses it, and the old file stays as it was.
  notUtf8.title = "caf\xE9";
  ExpectSaveFails(File("tune.qlr"), notUtf8,
                  "Unable to write to " + File("tune.qlr").string() +
                      ": the title would not read back as written; a melody "
                      "file holds UTF-8 text");
  EXPECT_EQ(ReadBytes(File("tune.qlr")), before);
  EXPECT_EQ(FolderListing(), (std::set<std::string>{"long.qlr", "tune.qlr"}));
}

// With the file read-only, the save fails with the plain message and leaves no other file, though
// the folder itself stays writable.
TEST_F(MelodyFileTest, AReadOnlyFileIsLeftAlone) {
  const std::string before = "[Melody]\r\nTitle=Keep me\r\n";
  WriteBytes(File("locked.qlr"), before);
  fs::permissions(File("locked.qlr"),
                  fs::perms::owner_read | fs::perms::group_read);
  ExpectSaveFails(File("locked.qlr"), tune_,
                  "Unable to write to " + File("locked.qlr").string());
  EXPECT_EQ(ReadBytes(File("locked.qlr")), before);
  EXPECT_EQ(FolderListing(), std::set<std::string>{"locked.qlr"});
}

// The save does not create missing parent folders, so the listing stays empty.
TEST_F(MelodyFileTest, AMissingFolderIsNotCreated) {
  const fs::path path = folder_ / "no such folder" / "tune.qlr";
  ExpectSaveFails(path, tune_, "Unable to write to " + path.string());
  EXPECT_EQ(FolderListing(), std::set<std::string>{});
}

// The message names the absolute path built from the current folder. ExpectSaveFails does not
// throw, so the working folder is always restored.
TEST_F(MelodyFileTest, ARelativeNameIsReportedInFull) {
  const fs::path previous = fs::current_path();
  fs::current_path(folder_);
  ExpectSaveFails(
      "missing/tune.qlr", tune_,
      "Unable to write to " + (folder_ / "missing/tune.qlr").string());
  fs::current_path(previous);
}

// A device path is refused with the same plain message as a file that cannot be written.
TEST_F(MelodyFileTest, ADeviceIsNoMelodyFile) {
  ExpectSaveFails("/dev/full", tune_, "Unable to write to /dev/full");
}

// A file-size limit makes every write past a few bytes fail as on a full
// disk (EFBIG instead of ENOSPC; the write path is the same).
class FullDisk {
 public:
  // Keeps the old limits and SIGXFSZ handler first. SIGXFSZ is ignored so that a write past the
  // limit fails with EFBIG instead of ending the test process.
  explicit FullDisk(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved_;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  // Restores the limit and the handler so that later tests can write normally again.
  ~FullDisk() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit saved_{};
  void (*previousHandler_)(int);
};

TEST_F(MelodyFileTest, AFullDiskLeavesTheOldFileWhole) {
  const std::string before = "[Melody]\r\nTitle=Old\r\nNotes=4c1\r\n";
  WriteBytes(File("full.qlr"), before);
  {
    // The 16-byte limit is far below the size of the saved tune, so every full save fails. The
    // block scope ends the limit before the files are checked.
    FullDisk disk(16);
    ExpectSaveFails(File("full.qlr"), tune_,
                    "Unable to write to " + File("full.qlr").string());
    ExpectSaveFails(File("fresh.qlr"), tune_,
                    "Unable to write to " + File("fresh.qlr").string());
  }
  // The failed saves left the old file whole and no half-written "fresh.qlr" or other file in the
  // folder.
  EXPECT_EQ(ReadBytes(File("full.qlr")), before);
  EXPECT_EQ(FolderListing(), std::set<std::string>{"full.qlr"});
}

}  // namespace
}  // namespace quillora
