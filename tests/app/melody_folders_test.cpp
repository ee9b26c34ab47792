// Where Save's dialog starts: the rule, and the user's folder made for it.
#include "app/melody_folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

namespace quillora {
namespace {

namespace fs = std::filesystem;

// One row of the start-folder table: whether the shipped folder may be written, the two
// environment values handed to SaveStartFolder, and the folder it must return.
struct StartFolderCase {
  std::string name;
  bool shippedWritable;
  std::string xdgDataHome, home;  // empty: unset
  fs::path expected;

  // Lets GoogleTest print only the row's name in failure messages, instead of the struct's raw
  // bytes.
  friend void PrintTo(const StartFolderCase& row, std::ostream* out) {
    *out << row.name;
  }
};

class SaveStartFolderTest : public testing::TestWithParam<StartFolderCase> {};

TEST_P(SaveStartFolderTest, PicksTheFolder) {
  const StartFolderCase& row = GetParam();
  // Every row passes the same shipped folder. The rows show the order of choice: a writable
  // shipped folder wins. Otherwise an absolute XDG_DATA_HOME gives
  // XDG_DATA_HOME/quillora/melodies, then an absolute HOME gives
  // HOME/.local/share/quillora/melodies, and otherwise the shipped folder is returned anyway.
  EXPECT_EQ(SaveStartFolder("/usr/lib/quillora/melodies", row.shippedWritable,
                            row.xdgDataHome, row.home),
            row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Environments, SaveStartFolderTest,
    testing::Values(
        StartFolderCase{"WritableShippedFolder", true, "/x/data", "/home/u",
                        "/usr/lib/quillora/melodies"},
        StartFolderCase{"ReadOnlyShippedFolderHomeOnly", false, "", "/home/u",
                        "/home/u/.local/share/quillora/melodies"},
        StartFolderCase{"XdgDataHomeSet", false, "/x/data", "/home/u",
                        "/x/data/quillora/melodies"},
        StartFolderCase{"XdgDataHomeWithTrailingSlash", false, "/x/data/",
                        "/home/u", "/x/data/quillora/melodies"},
        StartFolderCase{"XdgDataHomeRelativeIsIgnored", false, "data",
                        "/home/u", "/home/u/.local/share/quillora/melodies"},
        StartFolderCase{"XdgDataHomeWithoutHome", false, "/x/data", "",
                        "/x/data/quillora/melodies"},
        StartFolderCase{"NoHomeAtAll", false, "", "",
                        "/usr/lib/quillora/melodies"},
        StartFolderCase{"RelativeHome", false, "", "home/u",
                        "/usr/lib/quillora/melodies"}),
    [](const testing::TestParamInfo<StartFolderCase>& info) {
      // Parameterised test names may hold only letters, digits and underscores, so each row's name
      // is written without spaces.
      return info.param.name;
    });

// The environment of the process for one test, given back afterwards.
class ScopedVariable {
 public:
  // Sets the variable to `value`, or unsets it when `value` is nullopt, and keeps the earlier
  // state so the destructor can put it back.
  ScopedVariable(const char* name, std::optional<std::string> value)
      : name_(name) {
    // The string getenv returns may change with a later setenv, so it is copied into old_ before
    // Set runs.
    if (const char* old = getenv(name)) old_ = old;
    Set(value);
  }
  // A variable that was unset before is unset again, because old_ is then nullopt.
  ~ScopedVariable() { Set(old_); }

 private:
  void Set(const std::optional<std::string>& value) {
    if (value) {
      // The last argument 1 makes setenv overwrite a value that is already there.
      setenv(name_, value->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  // Only the pointer is kept, so the name passed in must outlive this object; the tests pass
  // string literals.
  const char* name_;
  std::optional<std::string> old_;
};

class MelodyFoldersOnDiskTest : public testing::Test {
 protected:
  MelodyFoldersOnDiskTest() {
    std::string pattern = testing::TempDir() + "melody_folders_XXXXXX";
    // mkdtemp creates a new directory and rewrites the trailing XXXXXX in the buffer itself, which
    // is why the pattern is a writable std::string.
    folder_ = mkdtemp(pattern.data());
  }
  ~MelodyFoldersOnDiskTest() override { fs::remove_all(folder_); }

  // Masking with 07777 drops the file-type bits, so a directory whose st_mode is 040700 gives
  // 0700.
  static unsigned Mode(const fs::path& path) {
    // Zero-initialised, so a path that stat cannot read reports mode 0.
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mode & 07777;
  }

  fs::path folder_;
};

TEST_F(MelodyFoldersOnDiskTest,
       NewFoldersAreTheOwnersOnlyOldOnesKeepTheirMode) {
  fs::create_directory(folder_ / "share");
  // The parent is set to 0755 explicitly, whatever the umask, so the test can show that a folder
  // which already exists keeps its mode.
  fs::permissions(folder_ / "share", fs::perms(0755));
  const fs::path own = folder_ / "share" / "quillora" / "melodies";
  ASSERT_TRUE(CreatePrivateFolders(own));
  EXPECT_TRUE(fs::is_directory(own));
  // Both folders created on the way get 0700, not only the last one.
  EXPECT_EQ(Mode(folder_ / "share" / "quillora"), 0700u);
  EXPECT_EQ(Mode(own), 0700u);
  EXPECT_EQ(Mode(folder_ / "share"), 0755u);
  // Calling it again on a tree that already exists still succeeds.
  EXPECT_TRUE(CreatePrivateFolders(own)) << "a second time";
}

TEST_F(MelodyFoldersOnDiskTest, AFileInTheWayIsNoFolder) {
  // A regular file named "data" sits where a folder would have to be created.
  std::ofstream(folder_ / "data") << "not a folder";
  EXPECT_FALSE(CreatePrivateFolders(folder_ / "data" / "quillora"));
  EXPECT_FALSE(IsWritableFolder(folder_ / "data"));
  EXPECT_FALSE(IsWritableFolder(folder_ / "missing"));
  EXPECT_TRUE(IsWritableFolder(folder_));
}

TEST_F(MelodyFoldersOnDiskTest, SaveStartsInAWritableShippedFolder) {
  // Aims the user's folder into the temporary folder, so any folder that gets made shows up as
  // folder_/data.
  const ScopedVariable data("XDG_DATA_HOME", (folder_ / "data").string());
  fs::create_directory(folder_ / "melodies");
  EXPECT_EQ(PrepareSaveFolder(folder_ / "melodies"), folder_ / "melodies");
  EXPECT_FALSE(fs::exists(folder_ / "data")) << "the user's folder was made";
}

TEST_F(MelodyFoldersOnDiskTest, ElseInTheUsersFolderMadeThen) {
  const ScopedVariable data("XDG_DATA_HOME", (folder_ / "data").string());
  const fs::path own = folder_ / "data" / "quillora" / "melodies";
  EXPECT_EQ(CurrentUserMelodiesFolder(), own);
  // The shipped folder does not exist, so the user's folder is created and returned.
  EXPECT_EQ(PrepareSaveFolder(folder_ / "no such folder"), own);
  EXPECT_TRUE(fs::is_directory(own));
  // folder_/data itself did not exist before, so it too is created with 0700.
  EXPECT_EQ(Mode(folder_ / "data"), 0700u);
}

TEST_F(MelodyFoldersOnDiskTest, WithoutXdgDataHomeUnderHome) {
  const ScopedVariable data("XDG_DATA_HOME", std::nullopt);
  const ScopedVariable home("HOME", folder_.string());
  const fs::path own = folder_ / ".local" / "share" / "quillora" / "melodies";
  EXPECT_EQ(PrepareSaveFolder(folder_ / "no such folder"), own);
  EXPECT_TRUE(fs::is_directory(own));
  // Both .local and .local/share are new under the temporary HOME, and they also get the
  // owner-only mode.
  EXPECT_EQ(Mode(folder_ / ".local" / "share"), 0700u);
}

TEST_F(MelodyFoldersOnDiskTest, AFolderThatCannotBeMadeGivesTheNearestAbove) {
  std::ofstream(folder_ / "data") << "not a folder";
  const ScopedVariable data("XDG_DATA_HOME", (folder_ / "data").string());
  // The user's folder cannot be created under a file, so the result is folder_, the nearest folder
  // above it that exists.
  EXPECT_EQ(PrepareSaveFolder(folder_ / "no such folder"), folder_);
}

}  // namespace
}  // namespace quillora
