/*
 * Implements whole-file reading and atomic replacement on POSIX. Paths are resolved through
 * symbolic links first, so the temporary file sits beside the real target and the rename replaces
 * the target while the link stays. FileReplacement holds the target, the temporary path and an
 * open descriptor, and fd_ >= 0 is its ok(). Write appends through the descriptor. Commit copies
 * mode and owner, flushes, closes and renames. Abandon, which the destructor also runs, closes the
 * descriptor and unlinks the temporary file.
 */
#include "files/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <string>
#include <system_error>

namespace quillora {
namespace {

namespace fs = std::filesystem;

// The file a path names, through any symbolic links; the path itself when
// it names no link.
fs::path ResolvedTarget(const fs::path& path) {
  // Making the path absolute first gives a bare name such as "a.qlr" a real parent folder for the
  // temporary file. weakly_canonical also resolves a link whose target does not exist yet.
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  if (error) return path;
  if (!fs::is_symlink(fs::symlink_status(absolute, error))) return absolute;
  const fs::path resolved = fs::weakly_canonical(absolute, error);
  return error ? absolute : resolved;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // write may write fewer bytes than asked; the loop continues after them. It retries when
    // interrupted and fails on any other error.
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Creates a new, empty file beside `target` that no other writer uses.
int CreateTemporaryBeside(const fs::path& target, fs::path& temporary) {
  // The process id and the counter make names such as ".a.qlr.1234-0.tmp" differ between processes
  // and between calls. O_EXCL never opens an existing file, only EEXIST is retried, and any other
  // error returns -1 at once.
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = target.parent_path() / ("." + target.filename().string() + "." +
                                        std::to_string(::getpid()) + "-" +
                                        std::to_string(counter++) + ".tmp");
    const int fd = ::open(temporary.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Flushes the folder, so that the rename itself survives a power cut. Not
// every file system supports it; a failure changes nothing already done.
void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

FileContent ReadWholeFile(const fs::path& path, std::size_t maxBytes) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  // A missing file yields the default FileContent, whose state is kMissing.
  if (status.type() == fs::file_type::not_found) return {};
  if (error || status.type() != fs::file_type::regular) {
    return {FileContent::State::kUnusable, {}};
  }
  std::ifstream in(path, std::ios::binary);
  std::string bytes;
  char buffer[65536];
  while (in) {
    in.read(buffer, sizeof buffer);
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    // The limit is checked after each 64 KiB chunk, so an oversized file is never read much past
    // maxBytes.
    if (bytes.size() > maxBytes) return {FileContent::State::kUnusable, {}};
  }
  // The loop also ends on a read error; only reaching end of file counts as a complete read.
  if (!in.eof()) return {FileContent::State::kUnusable, {}};
  return {FileContent::State::kRead, std::move(bytes)};
}

bool MayReplaceFile(const fs::path& path) {
  const fs::path target = ResolvedTarget(path);
  struct stat old {};
  // Only a missing file passes when stat fails; any other error refuses. The write-bit test
  // refuses a file with no write permission even where access() would allow it.
  if (::stat(target.c_str(), &old) != 0) return errno == ENOENT;
  return S_ISREG(old.st_mode) && (old.st_mode & 0222) != 0 &&
         ::access(target.c_str(), W_OK) == 0;
}

bool ReplaceFileAtomically(const fs::path& path, std::string_view content) {
  FileReplacement replacement(path);
  // When Write fails or Commit is never reached, the destructor removes the temporary file.
  return replacement.Write(content) && replacement.Commit();
}

FileReplacement::FileReplacement(const fs::path& path) {
  if (!MayReplaceFile(path)) return;
  target_ = ResolvedTarget(path);
  fd_ = CreateTemporaryBeside(target_, temporary_);
  // Clearing the path stops Abandon from unlinking a name this object never created, such as a
  // file that another writer owns.
  if (fd_ < 0) temporary_.clear();
}

FileReplacement::~FileReplacement() { Abandon(); }

bool FileReplacement::Write(std::string_view bytes) {
  if (!ok()) return false;
  if (WriteAll(fd_, bytes)) return true;
  Abandon();
  return false;
}

bool FileReplacement::Commit() {
  if (!ok()) return false;
  struct stat old {};
  bool ok = true;
  if (::stat(target_.c_str(), &old) == 0) {
    // The mode is copied only when the target exists; otherwise the new file keeps the permissions
    // that open gave it.
    ok = ::fchmod(fd_, old.st_mode & 07777) == 0;
    // Keep the owner too where allowed (a superuser saving a user's file);
    // an ordinary user cannot and need not.
    if (ok && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
      // A failed fchown does not stop the commit.
      [[maybe_unused]] const int ignored =
          ::fchown(fd_, old.st_uid, old.st_gid);
    }
  }
  // Flushing before the rename puts the content on disk before the name points to it.
  ok = ok && ::fsync(fd_) == 0;
  // close is evaluated first, so it runs even after an earlier failure, and its own failure counts
  // too.
  ok = (::close(fd_) == 0) && ok;
  // Marking the descriptor closed keeps Abandon and the destructor from closing it a second time.
  fd_ = -1;
  ok = ok && ::rename(temporary_.c_str(), target_.c_str()) == 0;
  if (!ok) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
    return false;
  }
  temporary_.clear();
  // Clearing the temporary path first means a failed folder flush can no longer unlink the renamed
  // file.
  SyncFolder(target_.parent_path());
  return true;
}

void FileReplacement::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

}  // namespace quillora
