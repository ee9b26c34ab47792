#include "formats/sndfile_encoder.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace quillora {
namespace {

int SndfileFormat(AudioFileFormat format) {
  switch (format) {
    case AudioFileFormat::kOggVorbis:
      return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    case AudioFileFormat::kOggOpus:
      return SF_FORMAT_OGG | SF_FORMAT_OPUS;
    case AudioFileFormat::kFlac:
      return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    case AudioFileFormat::kMp3:
      return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    default:
      return 0;
  }
}

// An ID3v2.4 tag holding the title as UTF-8. LAME, which writes libsndfile's
// MP3 files, takes a title as Latin-1 and would garble any other letter.
std::string Id3Tag(std::string_view title) {
  const auto syncsafe = [](std::size_t size) {
    return std::string{static_cast<char>((size >> 21) & 0x7F),
                       static_cast<char>((size >> 14) & 0x7F),
                       static_cast<char>((size >> 7) & 0x7F),
                       static_cast<char>(size & 0x7F)};
  };
  const std::size_t textSize = 1 + title.size();  // encoding byte 3: UTF-8
  std::string frame = "TIT2" + syncsafe(textSize) + std::string(2, '\0');
  frame += '\x03';
  frame += title;
  return std::string("ID3\x04\x00\x00", 6) + syncsafe(frame.size()) + frame;
}

// The file as libsndfile sees it, through calls of our own: every failed
// write is seen (libsndfile's MP3 writer lets some pass), and a tag of our
// own can lie before what libsndfile writes, which it then takes for the
// file's start.
class TaggedFile {
 public:
  explicit TaggedFile(const std::filesystem::path& path)
      : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC,
                   0666)) {
    if (fd_ < 0) error_ = errno;
  }
  ~TaggedFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  TaggedFile(const TaggedFile&) = delete;
  TaggedFile& operator=(const TaggedFile&) = delete;

  // The first failure's errno; 0 while all is well.
  int error() const { return error_; }

  // Writes `tag` at the start; libsndfile's file begins after it.
  void WriteTag(std::string_view tag) {
    Write(tag.data(), static_cast<sf_count_t>(tag.size()));
    start_ = static_cast<sf_count_t>(tag.size());
  }

  // Closes the file, so that a failing close counts too.
  void Close() {
    if (fd_ >= 0 && ::close(fd_) != 0 && error_ == 0) error_ = errno;
    fd_ = -1;
  }

  static SF_VIRTUAL_IO Calls() {
    return {
        .get_filelen = [](void* self) { return File(self).Length(); },
        .seek = [](sf_count_t offset, int whence,
                   void* self) { return File(self).Seek(offset, whence); },
        .read = [](void* data, sf_count_t count,
                   void* self) { return File(self).Read(data, count); },
        .write = [](const void* data, sf_count_t count,
                    void* self) { return File(self).Write(data, count); },
        .tell = [](void* self) { return File(self).Seek(0, SEEK_CUR); },
    };
  }

 private:
  static TaggedFile& File(void* self) {
    return *static_cast<TaggedFile*>(self);
  }

  sf_count_t Length() {
    struct stat status {};
    if (::fstat(fd_, &status) != 0) return Fail();
    return status.st_size - start_;
  }
  sf_count_t Seek(sf_count_t offset, int whence) {
    const off_t at =
        ::lseek(fd_, whence == SEEK_SET ? offset + start_ : offset, whence);
    return at < 0 ? Fail() : at - start_;
  }
  sf_count_t Read(void* data, sf_count_t count) {
    const ssize_t got = ::read(fd_, data, static_cast<std::size_t>(count));
    return got < 0 ? Fail() : got;
  }
  sf_count_t Write(const void* data, sf_count_t count) {
    const auto* bytes = static_cast<const char*>(data);
    sf_count_t done = 0;
    while (done < count) {
      const ssize_t written =
          ::write(fd_, bytes + done, static_cast<std::size_t>(count - done));
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        Fail();
        break;
      }
      done += written;
    }
    return done;
  }
  sf_count_t Fail() {
    if (error_ == 0) error_ = errno ? errno : EIO;
    return -1;
  }

  int fd_ = -1;
  int error_ = 0;
  sf_count_t start_ = 0;
};

struct SndfileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};

std::string WriteError(int error) {
  return std::string("the file could not be written: ") + std::strerror(error);
}

}  // namespace

std::string EncodeWithSndfile(AudioFileFormat format, FrameStream& sound,
                              std::string_view title,
                              const std::filesystem::path& file,
                              const AfterBlock& afterBlock) {
  SF_INFO info{};
  info.samplerate = static_cast<int>(sound.SampleRate());
  info.channels = sound.Channels();
  info.format = SndfileFormat(format);
  if (!sf_format_check(&info)) {
    return "libsndfile cannot write " +
           std::string(AudioFileFormatName(format)) + " at " +
           std::to_string(info.samplerate) + " frames per second";
  }
  TaggedFile tagged(file);
  if (tagged.error()) {
    return std::string("the file cannot be created: ") +
           std::strerror(tagged.error());
  }
  const bool ownTag = format == AudioFileFormat::kMp3;
  if (ownTag && !title.empty()) tagged.WriteTag(Id3Tag(title));
  SF_VIRTUAL_IO calls = TaggedFile::Calls();
  std::unique_ptr<SNDFILE, SndfileCloser> output(
      sf_open_virtual(&calls, SFM_WRITE, &info, &tagged));
  if (!output) {
    return tagged.error() ? WriteError(tagged.error())
                          : std::string(sf_strerror(nullptr));
  }
  // Tags go in before the first samples: the Ogg formats write them in
  // their headers.
  if (!ownTag && !title.empty() &&
      sf_set_string(output.get(), SF_STR_TITLE, std::string(title).c_str()) !=
          0) {
    return std::string("the title could not be stored: ") +
           sf_strerror(output.get());
  }

  constexpr std::size_t kBlockFrames = 4096;
  std::vector<std::int16_t> block(kBlockFrames * info.channels);
  std::uint64_t written = 0;
  while (const std::size_t frames = sound.Read(block)) {
    const auto count = static_cast<sf_count_t>(frames);
    if (sf_writef_short(output.get(), block.data(), count) != count ||
        tagged.error()) {
      return tagged.error() ? WriteError(tagged.error())
                            : std::string("the encoder failed: ") +
                                  sf_strerror(output.get());
    }
    written += frames;
    if (afterBlock && !afterBlock(written)) {
      return "the encoding was stopped before its end";
    }
  }
  // Closing writes what the encoder still holds, and can fail too.
  const int closeError = sf_close(output.release());
  tagged.Close();
  if (tagged.error()) return WriteError(tagged.error());
  if (closeError != 0) {
    return std::string("the encoder failed: ") + sf_error_number(closeError);
  }
  return {};
}

}  // namespace quillora
