/*
 * Works out which folder Save's dialog starts in and creates the user's own melodies folder when
 * it is picked. UserMelodiesFolder and SaveStartFolder are pure rules over values passed in.
 * CurrentUserMelodiesFolder and PrepareSaveFolder feed those rules from the process environment,
 * using HomeFolder for the home folder. PrepareSaveFolder then builds the picked folder with
 * CreatePrivateFolders, or falls back to the nearest folder above it that exists.
 */
#include "app/melody_folders.h"

#include <errno.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

namespace quillora {
namespace {

// An unset variable and an empty one both come back as "", so callers treat them alike.
std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// HOME, or the account's home folder when HOME is unset or empty (a
// service started without one).
std::string HomeFolder() {
  std::string home = EnvironmentValue("HOME");
  if (!home.empty()) return home;
  // sysconf returns -1 when the system gives no size hint; a 16384-byte buffer is used then.
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // When the lookup fails or finds no entry, home stays empty, and UserMelodiesFolder then yields
  // an empty path.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) ==
          0 &&
      found != nullptr && found->pw_dir != nullptr) {
    home = found->pw_dir;
  }
  return home;
}

}  // namespace

std::filesystem::path UserMelodiesFolder(std::string_view xdgDataHome,
                                         std::string_view home) {
  const std::filesystem::path dataHome(xdgDataHome);
  // An empty or relative XDG_DATA_HOME is not absolute and falls through to the home rule; for
  // example "/x" gives "/x/quillora/melodies".
  if (dataHome.is_absolute()) return dataHome / "quillora" / "melodies";
  const std::filesystem::path homeFolder(home);
  if (homeFolder.is_absolute()) {
    return homeFolder / ".local" / "share" / "quillora" / "melodies";
  }
  // The empty result is the signal SaveStartFolder checks for.
  return {};
}

std::filesystem::path SaveStartFolder(const std::filesystem::path& shipped,
                                      bool shippedWritable,
                                      std::string_view xdgDataHome,
                                      std::string_view home) {
  if (shippedWritable) return shipped;
  std::filesystem::path own = UserMelodiesFolder(xdgDataHome, home);
  // With no usable home, the shipped folder is offered even though it is not writable.
  return own.empty() ? shipped : own;
}

std::filesystem::path CurrentUserMelodiesFolder() {
  return UserMelodiesFolder(EnvironmentValue("XDG_DATA_HOME"), HomeFolder());
}

bool IsWritableFolder(const std::filesystem::path& folder) {
  std::error_code error;
  // X_OK is required as well as W_OK, because a folder's entries can only be created through
  // search permission.
  return std::filesystem::is_directory(folder, error) &&
         ::access(folder.c_str(), W_OK | X_OK) == 0;
}

bool CreatePrivateFolders(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::path reached;
  // Path iteration yields the root first, then each name, so "/a/b" is reached as "/", "/a" and
  // "/a/b".
  for (const std::filesystem::path& part : folder) {
    reached /= part;
    if (std::filesystem::exists(reached, error)) continue;
    // Another process creating the same folder at the same time is fine.
    if (::mkdir(reached.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  // The final check catches the case where a part of the path exists but is a file rather than a
  // folder.
  return std::filesystem::is_directory(folder, error);
}

std::filesystem::path PrepareSaveFolder(const std::filesystem::path& shipped) {
  const std::filesystem::path start =
      SaveStartFolder(shipped, IsWritableFolder(shipped),
                      EnvironmentValue("XDG_DATA_HOME"), HomeFolder());
  // The shipped folder is returned without creating anything; only the user's own folder is built.
  if (start == shipped || CreatePrivateFolders(start)) return start;
  std::error_code error;
  std::filesystem::path near = start.parent_path();
  // For example, when ~/.local/share/quillora/melodies cannot be made, ~/.local/share/quillora is
  // tried, then ~/.local/share, and so on. The walk stops at the root, or at an empty path for a
  // relative start.
  while (!std::filesystem::is_directory(near, error) &&
         near != near.root_path()) {
    near = near.parent_path();
  }
  return near;
}

}  // namespace quillora
