/*
 * Decodes a sound, read from a file or from memory, into mono float samples. ByteSource serves
 * reads and seeks both to libsndfile, through virtual I/O callbacks, and to FFmpeg, through a
 * custom AVIOContext. Decode checks the requested rate, then tries libsndfile; when libsndfile
 * does not know the format, the source is rewound and the same bytes go to FFmpeg. Both paths feed
 * blocks or frames to a MonoConverter, which mixes them to mono with libswresample at one output
 * rate, appends them to the result and stops once the longest duration is passed. Cancellation and
 * progress are checked between blocks or packets, and a failed decode returns its message with its
 * samples dropped.
 */
#include "formats/audio_decoder.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>

namespace quillora {
namespace {

// Frames per sf_readf_float call; the block buffer holds this many frames times the channel count.
constexpr std::size_t kBlockFrames = 4096;
// Size of the AVIO buffer, allocated with av_malloc and later freed through IoFreer.
constexpr int kIoBufferBytes = 65536;
// Bounds for both the sound's own rate and a requested output rate.
constexpr std::uint32_t kLowestRate = 1000;
constexpr std::uint32_t kHighestRate = 384000;
// More channels than any recording of a ringtone holds; a damaged header
// that claims hundreds would only make the conversion's buffers huge.
constexpr int kMostChannels = 32;

// The bytes being decoded, in memory or in an open file, read and sought
// as both libraries ask.
class ByteSource {
 public:
  // The span is not copied, so the caller's bytes must outlive the source. fd_ stays -1, so Size
  // and Read use the span.
  explicit ByteSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  // On failure, error_ holds errno and size_ stays 0. Opening a directory read-only can succeed,
  // which is why fstat's S_ISDIR check reports EISDIR. An fd whose fstat failed is still closed by
  // the destructor.
  explicit ByteSource(const std::filesystem::path& file)
      : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd_ < 0) {
      error_ = errno;
      return;
    }
    struct stat status {};
    if (::fstat(fd_, &status) != 0) {
      error_ = errno;
    } else if (S_ISDIR(status.st_mode)) {
      error_ = EISDIR;
    } else {
      // The size is fixed at open, so growth of the file after that is not seen.
      size_ = status.st_size;
    }
  }
  ~ByteSource() {
    if (fd_ >= 0) ::close(fd_);
  }
  ByteSource(const ByteSource&) = delete;
  ByteSource& operator=(const ByteSource&) = delete;

  // The errno of a file that could not be opened; 0 otherwise.
  int OpenError() const { return error_; }
  std::int64_t Size() const {
    return fd_ >= 0 ? size_ : static_cast<std::int64_t>(bytes_.size());
  }
  std::int64_t Position() const { return position_; }
  // The bytes read, at most `count`; 0 at the end, -1 on a failure.
  std::int64_t Read(void* data, std::int64_t count) {
    // Clamps the count to the bytes left. For example, with size 100, position 90 and count 4096,
    // 10 bytes are read. A position past the end gives a negative room, so the read returns 0, as
    // at the end.
    count = std::clamp<std::int64_t>(count, 0, Size() - position_);
    if (count <= 0) return 0;
    if (fd_ >= 0) {
      ssize_t got = 0;
      // pread reads at position_ without touching the descriptor's own offset, so no lseek is
      // needed; a call interrupted by a signal is retried.
      do {
        got = ::pread(fd_, data, static_cast<std::size_t>(count), position_);
      } while (got < 0 && errno == EINTR);
      if (got < 0) return -1;
      // A short read counts only the bytes that arrived.
      count = got;
    } else {
      std::memcpy(data, bytes_.data() + position_,
                  static_cast<std::size_t>(count));
    }
    position_ += count;
    return count;
  }
  // The new position, or -1 for one before the start.
  std::int64_t Seek(std::int64_t offset, int whence) {
    // Any whence other than SEEK_CUR or SEEK_END is taken as SEEK_SET. Positions past the end are
    // allowed, and Read then gives 0. For example, SEEK_END with -10 on 100 bytes gives 90.
    std::int64_t base = 0;
    if (whence == SEEK_CUR) base = position_;
    if (whence == SEEK_END) base = Size();
    // Refuses a target before byte 0; for example, SEEK_CUR at 5 with -6.
    if (offset < -base) return -1;
    position_ = base + offset;
    return position_;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  int fd_ = -1;
  int error_ = 0;
  std::int64_t size_ = 0;
  std::int64_t position_ = 0;
};

std::string FfmpegError(int error) {
  // The buffer is zeroed, so the text is empty even if av_strerror writes nothing.
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}

std::string Duration(double seconds) {
  // Rounds up to whole seconds and names exact minutes as minutes: 60 gives "1 minute", 90 gives
  // "90 seconds", and 0.4 gives "1 second".
  const auto whole = static_cast<long>(std::ceil(seconds));
  if (whole % 60 == 0) {
    const long minutes = whole / 60;
    return std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes");
  }
  return std::to_string(whole) + (whole == 1 ? " second" : " seconds");
}

struct SwrFreer {
  // swr_free takes the pointer's address; the deleter passes its own copy.
  void operator()(SwrContext* context) const { swr_free(&context); }
};

// Blocks of frames in any layout and sample format become mono float
// samples at the rate asked for, appended to the result. Stops, with an
// error, once the samples pass the longest duration.
class MonoConverter {
 public:
  // Holds references to the result and the options, so both must outlive the converter. Begin must
  // come before Convert, and Expect can reserve memory only once a first Begin has fixed the
  // output rate.
  MonoConverter(DecodedAudio& result, const AudioDecodeOptions& options)
      : result_(result), options_(options) {}

  // Readies the conversion from `layout` in `format` at `rate`. False, with
  // the result's error set, when the converter cannot take them.
  bool Begin(const AVChannelLayout& layout, AVSampleFormat format, int rate) {
    if (rate < static_cast<int>(kLowestRate) ||
        rate > static_cast<int>(kHighestRate)) {
      return Fail("the sound's sample rate of " + std::to_string(rate) +
                  " Hz is beyond the rates read (1000 to 384000 Hz)");
    }
    if (layout.nb_channels > kMostChannels) {
      return Fail("the sound has " + std::to_string(layout.nb_channels) +
                  " channels; at most " + std::to_string(kMostChannels) +
                  " are read");
    }
    // The same input as the running setup keeps the context, so samples it buffers carry on. A
    // change of rate, format or layout mid-stream first drains what the old context holds.
    if (context_) {
      if (rate == inRate_ && format == inFormat_ &&
          av_channel_layout_compare(&layout, &inLayout_) == 0) {
        return true;
      }
      if (!Drain()) return false;
    }
    // The output rate is fixed at the first Begin, either the requested rate or the first input
    // rate. The sample limit is derived from it: for example, a 30-second limit at 44100 Hz gives
    // 1,323,000 samples.
    if (result_.sampleRate == 0) {
      result_.sampleRate = options_.sampleRate != 0
                               ? options_.sampleRate
                               : static_cast<std::uint32_t>(rate);
      if (result_.sampleRate < kLowestRate ||
          result_.sampleRate > kHighestRate) {
        return Fail("a sample rate of " + std::to_string(result_.sampleRate) +
                    " Hz is beyond the rates read (1000 to 384000 Hz)");
      }
      limit_ = static_cast<std::size_t>(options_.longestSeconds *
                                        result_.sampleRate);
    }
    SwrContext* context = nullptr;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    AVChannelLayout in{};
    // An unspecified channel order, or no channel count, gets the default layout for that count
    // (at least one), so the resampler has a layout it can mix down.
    if (layout.order == AV_CHANNEL_ORDER_UNSPEC || layout.nb_channels <= 0) {
      av_channel_layout_default(&in, std::max(1, layout.nb_channels));
    } else if (av_channel_layout_copy(&in, &layout) < 0) {
      return Fail("the sound's channels cannot be read");
    }
    int error = swr_alloc_set_opts2(&context, &mono, AV_SAMPLE_FMT_FLT,
                                    static_cast<int>(result_.sampleRate), &in,
                                    format, rate, 0, nullptr);
    if (error >= 0) error = swr_init(context);
    av_channel_layout_uninit(&inLayout_);
    inLayout_ = in;
    inFormat_ = format;
    inRate_ = rate;
    context_.reset(context);
    if (error < 0) {
      return Fail("the sound's channels or samples cannot be converted: " +
                  FfmpegError(error));
    }
    return true;
  }

  ~MonoConverter() { av_channel_layout_uninit(&inLayout_); }
  MonoConverter(const MonoConverter&) = delete;
  MonoConverter& operator=(const MonoConverter&) = delete;

  // Converts `frames` frames at `data` (one pointer per plane). False when
  // the sound grew too long or the conversion failed.
  bool Convert(const std::uint8_t* const* data, int frames) {
    // Takes the most output that `frames` input plus the samples still buffered can give. The
    // vector grows by that much, then shrinks to what swr_convert really made.
    const int room = swr_get_out_samples(context_.get(), frames);
    if (room < 0) return Fail("the sound cannot be converted");
    const std::size_t before = result_.samples.size();
    result_.samples.resize(before + static_cast<std::size_t>(room));
    // The output is packed mono float, so one plane pointer into the sample vector is enough.
    auto* out =
        reinterpret_cast<std::uint8_t*>(result_.samples.data() + before);
    const int made =
        swr_convert(context_.get(), &out, room,
                    const_cast<const std::uint8_t**>(data), frames);
    if (made < 0) {
      result_.samples.resize(before);
      return Fail("the sound cannot be converted: " + FfmpegError(made));
    }
    result_.samples.resize(before + static_cast<std::size_t>(made));
    // The limit is checked after each block, so the samples may pass it by one block before the
    // error stops decoding.
    if (result_.samples.size() > limit_) return TooLong();
    return true;
  }

  // Hands out what the converter still holds. False on a failure.
  bool Drain() {
    if (!context_) return true;
    return Convert(nullptr, 0);
  }

  // The sound lasts `seconds` in all: refused up front when beyond the limit.
  bool Expect(double seconds) {
    // In the libsndfile path, Begin has already run, so the reserve happens. In the FFmpeg path,
    // no rate is set yet and only the length check applies. For example, 180 s at 44100 Hz
    // reserves min(180,60)×44100+1 = 2,646,001 floats.
    if (seconds > options_.longestSeconds) return TooLong();
    // The header's length is only a claim: a damaged one may promise ten
    // minutes in a few bytes. Room for a ringtone's minute is made at once;
    // a longer sound grows the buffer as it is read.
    if (result_.sampleRate != 0 && seconds > 0) {
      result_.samples.reserve(static_cast<std::size_t>(std::min(seconds, 60.0) *
                                                       result_.sampleRate) +
                              1);
    }
    return true;
  }

  bool Fail(std::string error) {
    // Keeps the first error, so a later failure, such as a drain after TooLong, does not hide the
    // cause. Returning false lets callers write `return Fail(...)`.
    if (result_.error.empty()) result_.error = std::move(error);
    return false;
  }

 private:
  bool TooLong() {
    return Fail("the sound lasts longer than " +
                Duration(options_.longestSeconds) + ", the most that is read");
  }

  DecodedAudio& result_;
  const AudioDecodeOptions& options_;
  std::unique_ptr<SwrContext, SwrFreer> context_;
  AVChannelLayout inLayout_{};
  AVSampleFormat inFormat_ = AV_SAMPLE_FMT_NONE;
  int inRate_ = 0;
  std::size_t limit_ = 0;
};

bool Cancelled(const AudioDecodeOptions& options, DecodedAudio& result) {
  // The cancel flag is optional and is polled; a set flag marks the result cancelled with its own
  // message.
  if (!options.cancel || !options.cancel->load()) return false;
  result.cancelled = true;
  result.error = "the reading was cancelled";
  return true;
}

void Report(const AudioDecodeOptions& options, double fraction) {
  // Clamped, since a packet's time or a frame count can run past the length the header claims.
  if (options.onProgress) options.onProgress(std::clamp(fraction, 0.0, 1.0));
}

// --- libsndfile ---

struct SndfileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};

// The opaque pointer both libraries hand back is the ByteSource given when opening.
ByteSource& Source(void* self) { return *static_cast<ByteSource*>(self); }

SF_VIRTUAL_IO SndfileCalls() {
  return {
      .get_filelen = [](void* self) -> sf_count_t {
        return Source(self).Size();
      },
      .seek = [](sf_count_t offset, int whence, void* self) -> sf_count_t {
        return Source(self).Seek(offset, whence);
      },
      .read = [](void* data, sf_count_t count, void* self) -> sf_count_t {
        // A read failure is reported to libsndfile as 0 bytes, that is, as the end. The write
        // callback writes nothing, as the sound is opened only for reading.
        return std::max<sf_count_t>(0, Source(self).Read(data, count));
      },
      .write = [](const void*, sf_count_t, void*) -> sf_count_t { return 0; },
      .tell = [](void* self) -> sf_count_t { return Source(self).Position(); },
  };
}

std::string SndfileFormatName(int format) {
  // Compressed codecs inside containers are named by their subtype. Other formats take the first
  // word of libsndfile's container name, so a name such as "AIFF (Apple/SGI)" becomes "AIFF".
  switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_VORBIS:
      return "Ogg Vorbis";
    case SF_FORMAT_OPUS:
      return "Ogg Opus";
    case SF_FORMAT_MPEG_LAYER_I:
    case SF_FORMAT_MPEG_LAYER_II:
    case SF_FORMAT_MPEG_LAYER_III:
      return "MP3";
    default:
      break;
  }
  SF_FORMAT_INFO info{};
  info.format = format & SF_FORMAT_TYPEMASK;
  if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) == 0 &&
      info.name) {
    std::string name = info.name;
    return name.substr(0, name.find(' '));
  }
  return "sound file";
}

// Decodes through libsndfile. Nothing (the source rewound) when libsndfile
// does not know the format.
std::optional<DecodedAudio> DecodeWithSndfile(
    ByteSource& source, const AudioDecodeOptions& options) {
  SF_VIRTUAL_IO calls = SndfileCalls();
  SF_INFO info{};
  std::unique_ptr<SNDFILE, SndfileCloser> file(
      sf_open_virtual(&calls, SFM_READ, &info, &source));
  // sf_open_virtual may have read and sought, so the source is rewound for FFmpeg to probe from
  // byte 0.
  if (!file || info.channels <= 0) {
    source.Seek(0, SEEK_SET);
    return std::nullopt;
  }
  DecodedAudio result;
  result.format = SndfileFormatName(info.format);
  // sf_get_string gives null when the file has no title.
  if (const char* title = sf_get_string(file.get(), SF_STR_TITLE)) {
    result.title = title;
  }
  MonoConverter converter(result, options);
  AVChannelLayout layout{};
  // libsndfile delivers interleaved floats, so they are passed as one packed AV_SAMPLE_FMT_FLT
  // plane in the default layout for the channel count.
  av_channel_layout_default(&layout, info.channels);
  const bool begun =
      converter.Begin(layout, AV_SAMPLE_FMT_FLT, info.samplerate);
  av_channel_layout_uninit(&layout);
  // A frame count of 0 or SF_COUNT_MAX means the length is unknown; only a known length is checked
  // up front and drives progress. For example, 441000 frames at 44100 Hz expects 10 s.
  const bool knownLength = info.frames > 0 && info.frames < SF_COUNT_MAX;
  if (!begun ||
      (knownLength &&
       !converter.Expect(static_cast<double>(info.frames) / info.samplerate))) {
    // Begin or Expect has already set the error through Fail.
    result.samples.clear();
    return result;
  }
  std::vector<float> block(kBlockFrames *
                           static_cast<std::size_t>(info.channels));
  sf_count_t framesRead = 0;
  while (true) {
    if (Cancelled(options, result)) break;
    const sf_count_t got =
        sf_readf_float(file.get(), block.data(), kBlockFrames);
    if (got <= 0) break;
    const auto* data = reinterpret_cast<const std::uint8_t*>(block.data());
    // The block's address serves as the single plane pointer.
    if (!converter.Convert(&data, static_cast<int>(got))) break;
    framesRead += got;
    if (knownLength) {
      Report(options, static_cast<double>(framesRead) /
                          static_cast<double>(info.frames));
    }
  }
  // The resampler is flushed only after a run without error. A file that yields no frames counts
  // as holding no sound.
  if (result.ok()) converter.Drain();
  if (result.ok() && (framesRead == 0 || result.samples.empty())) {
    result.error = "the " + result.format + " file holds no sound";
  }
  if (!result.ok()) result.samples.clear();
  return result;
}

// --- FFmpeg ---

struct InputCloser {
  void operator()(AVFormatContext* input) const {
    avformat_close_input(&input);
  }
};
struct IoFreer {
  void operator()(AVIOContext* io) const {
    av_freep(&io->buffer);
    avio_context_free(&io);
  }
};
struct DecoderFreer {
  void operator()(AVCodecContext* decoder) const {
    avcodec_free_context(&decoder);
  }
};
struct FrameFreer {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFreer {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

int ReadPacket(void* self, std::uint8_t* data, int size) {
  const std::int64_t got = Source(self).Read(data, size);
  if (got < 0) return AVERROR(EIO);
  // FFmpeg expects AVERROR_EOF at the end rather than 0.
  return got == 0 ? AVERROR_EOF : static_cast<int>(got);
}

std::int64_t SeekSource(void* self, std::int64_t offset, int whence) {
  // AVSEEK_SIZE asks only for the size. The AVSEEK_FORCE flag is stripped so that whence is a
  // plain SEEK_SET, SEEK_CUR or SEEK_END.
  if (whence & AVSEEK_SIZE) return Source(self).Size();
  return Source(self).Seek(offset, whence & ~AVSEEK_FORCE);
}

std::string MetadataTitle(const AVDictionary* metadata) {
  // With flags 0, av_dict_get matches "title" without regard to case.
  const AVDictionaryEntry* entry = av_dict_get(metadata, "title", nullptr, 0);
  return entry && entry->value ? entry->value : "";
}

// Hands each frame the decoder has ready to the converter. False when the
// decoding or the conversion failed.
bool ReceiveFrames(AVCodecContext* decoder, AVFrame* frame,
                   MonoConverter& converter) {
  // EAGAIN means the decoder needs more packets and EOF that it is flushed; both count as success.
  // Begin runs for each frame, so a mid-stream change of format rebuilds the converter.
  while (true) {
    const int error = avcodec_receive_frame(decoder, frame);
    if (error == AVERROR(EAGAIN) || error == AVERROR_EOF) return true;
    if (error < 0) {
      return converter.Fail("the sound cannot be decoded: " +
                            FfmpegError(error));
    }
    const bool converted =
        converter.Begin(frame->ch_layout,
                        static_cast<AVSampleFormat>(frame->format),
                        frame->sample_rate) &&
        converter.Convert(frame->extended_data, frame->nb_samples);
    // Each frame is unreferenced before the next receive reuses it.
    av_frame_unref(frame);
    if (!converted) return false;
  }
}

DecodedAudio DecodeWithFfmpeg(ByteSource& source,
                              const AudioDecodeOptions& options) {
  // A damaged container can make FFmpeg ask for gigabytes at once for one
  // packet; no sound a phone plays needs a single buffer of 64 MiB.
  static std::once_flag setUp;
  // The log level and the allocation cap are process-wide libavutil settings, so they are set once
  // and affect every FFmpeg user in the process.
  std::call_once(setUp, [] {
    av_log_set_level(AV_LOG_QUIET);
    av_max_alloc(64 << 20);
  });

  DecodedAudio result;
  const auto unknown = [&] {
    result.error =
        "not a sound file that can be read (WAV, FLAC, Ogg Vorbis, Opus, MP3, "
        "M4A/AAC, MP4 or WebM)";
    return result;
  };
  // The buffer must come from av_malloc, as the AVIO context may replace it; this is why IoFreer
  // frees io->buffer rather than this pointer.
  auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferBytes));
  if (!buffer) {
    result.error = "out of memory";
    return result;
  }
  std::unique_ptr<AVIOContext, IoFreer> io(avio_alloc_context(
      buffer, kIoBufferBytes, 0, &source, ReadPacket, nullptr, SeekSource));
  if (!io) {
    // The context was not created, so the buffer is still this function's to free.
    av_free(buffer);
    result.error = "out of memory";
    return result;
  }
  // With AVFMT_FLAG_CUSTOM_IO, closing the input leaves the AVIO context alone. `input` is
  // declared after `io`, so it is closed first, while the context it points to still exists.
  AVFormatContext* opened = avformat_alloc_context();
  if (!opened) {
    result.error = "out of memory";
    return result;
  }
  opened->pb = io.get();
  opened->flags |= AVFMT_FLAG_CUSTOM_IO;
  if (avformat_open_input(&opened, nullptr, nullptr, nullptr) < 0) {
    return unknown();  // avformat_open_input freed the context
  }
  std::unique_ptr<AVFormatContext, InputCloser> input(opened);
  // A guess this unsure (text read as lyrics, say) is no sound file.
  if (input->probe_score < AVPROBE_SCORE_MAX / 4 ||
      avformat_find_stream_info(input.get(), nullptr) < 0) {
    return unknown();
  }
  const AVCodec* codec = nullptr;
  // Picks the best audio stream together with its decoder. AVERROR_DECODER_NOT_FOUND means a
  // stream was found but no decoder for it.
  const int stream =
      av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
  if (stream < 0 || !codec) {
    result.error = stream == AVERROR_DECODER_NOT_FOUND
                       ? "the file's sound is in a coding that cannot be read"
                       : "the file holds no sound";
    return result;
  }
  const AVStream* audio = input->streams[stream];
  // long_name can be null, in which case the short name is used.
  result.format = codec->long_name ? codec->long_name : codec->name;
  result.title = MetadataTitle(input->metadata);
  // When the container has no title, the audio stream's own title is used.
  if (result.title.empty()) result.title = MetadataTitle(audio->metadata);

  std::unique_ptr<AVCodecContext, DecoderFreer> decoder(
      avcodec_alloc_context3(codec));
  if (!decoder ||
      avcodec_parameters_to_context(decoder.get(), audio->codecpar) < 0 ||
      avcodec_open2(decoder.get(), codec, nullptr) < 0) {
    result.error = "the file's sound cannot be decoded";
    return result;
  }
  std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
  std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
  if (!frame || !packet) {
    result.error = "out of memory";
    return result;
  }
  MonoConverter converter(result, options);
  // The duration is in AV_TIME_BASE units (microseconds); for example, 12,500,000 gives 12.5 s. An
  // unknown duration gives 0, which skips the length check and progress reports.
  const double seconds =
      input->duration > 0 ? static_cast<double>(input->duration) / AV_TIME_BASE
                          : 0.0;
  if (!converter.Expect(seconds)) return result;
  bool ok = true;
  // Packets of other streams are dropped, and every packet is unreferenced before the next read.
  while (ok && !Cancelled(options, result)) {
    const int read = av_read_frame(input.get(), packet.get());
    if (read < 0) break;  // the end, or damage: keep what was read
    if (packet->stream_index == stream) {
      // Progress is pts × time base ÷ seconds; for example, pts 48000 with a 1/48000 time base in
      // a 10 s sound gives 0.1.
      if (packet->pts != AV_NOPTS_VALUE && seconds > 0) {
        Report(options, static_cast<double>(packet->pts) *
                            av_q2d(audio->time_base) / seconds);
      }
      // A damaged packet is passed over, as players do.
      if (avcodec_send_packet(decoder.get(), packet.get()) >= 0) {
        ok = ReceiveFrames(decoder.get(), frame.get(), converter);
      }
    }
    av_packet_unref(packet.get());
  }
  // Only after a run without failure: a null packet puts the decoder into flush mode, its last
  // frames are received, and then the resampler is drained.
  if (ok && result.ok()) {
    avcodec_send_packet(decoder.get(), nullptr);
    if (ReceiveFrames(decoder.get(), frame.get(), converter)) converter.Drain();
  }
  if (result.ok() && result.samples.empty()) {
    result.error = "the file holds no sound";
  }
  if (!result.ok()) result.samples.clear();
  return result;
}

DecodedAudio Decode(ByteSource& source, const AudioDecodeOptions& options) {
  // A requested rate outside the bounds is refused before any byte is read.
  if (options.sampleRate != 0 &&
      (options.sampleRate < kLowestRate || options.sampleRate > kHighestRate)) {
    DecodedAudio result;
    result.error = "a sample rate of " + std::to_string(options.sampleRate) +
                   " Hz is beyond the rates read (1000 to 384000 Hz)";
    return result;
  }
  if (std::optional<DecodedAudio> read = DecodeWithSndfile(source, options)) {
    return std::move(*read);
  }
  return DecodeWithFfmpeg(source, options);
}

}  // namespace

DecodedAudio DecodeAudioFile(const std::filesystem::path& file,
                             const AudioDecodeOptions& options) {
  ByteSource source(file);
  if (source.OpenError() != 0) {
    DecodedAudio result;
    // The error is the system's text for the errno of open or fstat.
    result.error = std::strerror(source.OpenError());
    return result;
  }
  return Decode(source, options);
}

DecodedAudio DecodeAudioBytes(std::span<const std::uint8_t> bytes,
                              const AudioDecodeOptions& options) {
  // The source reads the caller's span directly, so the bytes must stay valid for the whole call.
  ByteSource source(bytes);
  return Decode(source, options);
}

}  // namespace quillora
