// Reading a whole file, and replacing one without ever leaving it half
// written.
//
// A replacement writes the new content to a temporary file in the same
// folder, flushes it to the disk, gives it the old file's permissions and
// renames it over the old file, which the system does in one step: at any
// moment the file holds either all of its old content or all of its new
// one. On any failure the old file is left as it was and the temporary file
// is removed. POSIX only.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace quillora {

struct FileContent {
  enum class State {
    kRead,     // `bytes` holds the whole file
    kMissing,  // no file of that name
    kUnusable  // not a regular file, unreadable, or larger than the limit
  };
  State state = State::kMissing;
  std::string bytes;
};

// Reads the regular file `path` if it holds at most `maxBytes` bytes.
FileContent ReadWholeFile(const std::filesystem::path& path,
                          std::size_t maxBytes);

// Whether `path` may be replaced: it does not exist (its folder decides), or
// it is a regular file that we may write to and that is not marked read-only
// (a file without any write permission counts as read-only even for the
// superuser).
bool MayReplaceFile(const std::filesystem::path& path);

// Replaces (or creates) the file `path` with `content` as described above.
// A symbolic link is followed: the file it points to is replaced and the
// link stays. Returns false, with nothing changed, on any failure: a
// read-only file, a missing or unwritable folder, a full disk.
bool ReplaceFileAtomically(const std::filesystem::path& path,
                           std::string_view content);

// The same replacement for content that is written piece by piece (a long
// render, an encoder that writes a file by its name): the pieces go into
// the temporary file, and Commit() puts it in place in one step. Destroying
// an uncommitted replacement (cancel, failure) removes the temporary file
// and leaves the old file as it was. Not for use by two threads at once.
class FileReplacement {
 public:
  // Creates the temporary file beside the file that `path` names; ok() says
  // whether that worked (not when the old file may not be replaced).
  explicit FileReplacement(const std::filesystem::path& path);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // False once anything has failed; every later call then fails too.
  bool ok() const { return fd_ >= 0; }

  // Appends `bytes` to the temporary file. False on a write error (full
  // disk, file-size limit), after which the replacement is abandoned.
  bool Write(std::string_view bytes);

  // The temporary file's path, for a library that writes the file by its
  // name instead of through Write(). Empty when !ok().
  const std::filesystem::path& TemporaryPath() const { return temporary_; }

  // Flushes the temporary file, gives it the old file's permissions and
  // renames it over the old file. False, with the old file untouched and
  // the temporary file removed, on any failure.
  bool Commit();

  // Removes the temporary file; the old file stays as it was.
  void Abandon();

 private:
  std::filesystem::path target_;
  std::filesystem::path temporary_;
  int fd_ = -1;
};

}  // namespace quillora
