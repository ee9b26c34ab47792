/*
 * Encodes a frame stream as AAC inside an MP4 container with FFmpeg. AacWriter's constructor sets
 * up the muxer, the encoder, one reusable frame and one packet, and it writes the file header.
 * EncodeAacInMp4 then reads 16-bit interleaved blocks, hands them to Encode one encoder frame at a
 * time, and calls Finish to drain the encoder and write the trailer. Each FFmpeg object is held by
 * a unique_ptr with a matching closer, so a return at any step frees what was allocated. A
 * constructor failure is kept in error() and checked before any Encode call.
 */
#include "formats/ffmpeg_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace quillora {
namespace {

// An MP4 file that iTunes and the iPhone read; FFmpeg's own choice for
// .m4a.
constexpr const char* kMuxer = "ipod";
// The total bit rate is this times the channel count, for example 192000 for stereo.
constexpr std::int64_t kBitsPerSecondPerChannel = 96000;

// Joins a short description with FFmpeg's text for the error code.
std::string FfmpegError(const char* what, int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return std::string(what) + ": " + text;
}

// Closes the file only when avio_open got far enough to set pb, then frees the context together
// with its streams.
struct OutputCloser {
  void operator()(AVFormatContext* output) const {
    if (output->pb) avio_closep(&output->pb);
    avformat_free_context(output);
  }
};
struct EncoderCloser {
  void operator()(AVCodecContext* encoder) const {
    avcodec_free_context(&encoder);
  }
};
struct FrameFreer {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFreer {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

// The encoder and the file it writes to, opened together.
class AacWriter {
 public:
  // Opens `file` for writing; error() says whether that worked.
  AacWriter(std::uint32_t sampleRate, std::uint16_t channels,
            std::string_view title, const std::filesystem::path& file);

  const std::string& error() const { return error_; }
  // Frames per encoder frame: every frame handed over but the last has
  // this many.
  int FrameSize() const { return encoder_->frame_size; }

  // Encodes the first `frames` frames (at most FrameSize()) of
  // `interleaved` and writes out what the encoder has ready. False on a
  // failure (see error()).
  bool Encode(std::span<const std::int16_t> interleaved, int frames);
  // Drains the encoder and completes the file. False on a failure.
  bool Finish();

 private:
  // Hands `frame` (null: the end) to the encoder and writes each packet it
  // gives back.
  bool Send(const AVFrame* frame);

  std::string error_;
  std::unique_ptr<AVFormatContext, OutputCloser> output_;
  std::unique_ptr<AVCodecContext, EncoderCloser> encoder_;
  std::unique_ptr<AVFrame, FrameFreer> frame_;
  std::unique_ptr<AVPacket, PacketFreer> packet_;
  // Owned by output_ and freed with it.
  AVStream* stream_ = nullptr;
  // The presentation time of the next frame, counted in samples because the encoder's time base is
  // 1/sampleRate. After two 1024-frame frames it is 2048.
  std::int64_t nextPts_ = 0;
};

AacWriter::AacWriter(std::uint32_t sampleRate, std::uint16_t channels,
                     std::string_view title,
                     const std::filesystem::path& file) {
  // Lowers FFmpeg's process-wide log level once, on the first writer created, so that only errors
  // reach the log.
  static std::once_flag quiet;
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_ERROR); });

  AVFormatContext* output = nullptr;
  // The muxer is asked for by name, so FFmpeg does not need to recognise the .m4r extension.
  int result =
      avformat_alloc_output_context2(&output, nullptr, kMuxer, file.c_str());
  if (result < 0) {
    error_ = FfmpegError("the MP4 writer is missing", result);
    return;
  }
  output_.reset(output);
  const AVCodec* codec = avcodec_find_encoder_by_name("aac");
  if (!codec) {
    error_ = "FFmpeg has no AAC encoder";
    return;
  }
  encoder_.reset(avcodec_alloc_context3(codec));
  frame_.reset(av_frame_alloc());
  packet_.reset(av_packet_alloc());
  stream_ = avformat_new_stream(output_.get(), nullptr);
  // One check covers all four allocations; the unique_ptrs free whichever of them succeeded.
  if (!encoder_ || !frame_ || !packet_ || !stream_) {
    error_ = "out of memory";
    return;
  }
  // Planar float is the sample layout this encoder is given; Encode converts the int16 input into
  // it.
  encoder_->sample_fmt = AV_SAMPLE_FMT_FLTP;
  encoder_->sample_rate = static_cast<int>(sampleRate);
  av_channel_layout_default(&encoder_->ch_layout, channels);
  encoder_->bit_rate = kBitsPerSecondPerChannel * channels;
  encoder_->time_base = {1, static_cast<int>(sampleRate)};
  // When the container keeps codec setup in its header, the encoder must be told before it opens
  // so that it puts that setup there.
  if (output_->oformat->flags & AVFMT_GLOBALHEADER) {
    encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  if ((result = avcodec_open2(encoder_.get(), codec, nullptr)) < 0 ||
      (result = avcodec_parameters_from_context(stream_->codecpar,
                                                encoder_.get())) < 0) {
    error_ = FfmpegError("the AAC encoder cannot start", result);
    return;
  }
  // The muxer may change the stream's time base in write_header. Send rescales each packet to
  // whatever it becomes.
  stream_->time_base = encoder_->time_base;
  if (!title.empty()) {
    av_dict_set(&output_->metadata, "title", std::string(title).c_str(), 0);
  }
  // The file is opened only after the encoder has started, so the failures above create no file.
  if ((result = avio_open(&output_->pb, file.c_str(), AVIO_FLAG_WRITE)) < 0) {
    error_ = FfmpegError("the file cannot be created", result);
    return;
  }
  if ((result = avformat_write_header(output_.get(), nullptr)) < 0) {
    error_ = FfmpegError("the file could not be written", result);
    return;
  }
  frame_->format = encoder_->sample_fmt;
  frame_->sample_rate = encoder_->sample_rate;
  // The buffer is sized for a full encoder frame. Encode lowers nb_samples only for a shorter last
  // frame.
  frame_->nb_samples = encoder_->frame_size;
  if ((result = av_channel_layout_copy(&frame_->ch_layout,
                                       &encoder_->ch_layout)) < 0 ||
      (result = av_frame_get_buffer(frame_.get(), 0)) < 0) {
    error_ = FfmpegError("out of memory", result);
  }
}

bool AacWriter::Encode(std::span<const std::int16_t> interleaved, int frames) {
  // The encoder may still hold a reference to the last frame's buffer. This gives a buffer that
  // can be overwritten without disturbing it.
  const int result = av_frame_make_writable(frame_.get());
  if (result < 0) {
    error_ = FfmpegError("out of memory", result);
    return false;
  }
  const int channels = encoder_->ch_layout.nb_channels;
  frame_->nb_samples = frames;
  for (int c = 0; c < channels; ++c) {
    // Each channel has its own plane, so interleaved sample k*channels+c goes to plane c at index
    // k.
    auto* plane = reinterpret_cast<float*>(frame_->extended_data[c]);
    for (int k = 0; k < frames; ++k) {
      // Maps int16 onto float: -32768 becomes -1.0 and 32767 becomes about 0.99997.
      plane[k] = static_cast<float>(
                     interleaved[static_cast<std::size_t>(k * channels + c)]) /
                 32768.0f;
    }
  }
  frame_->pts = nextPts_;
  nextPts_ += frames;
  return Send(frame_.get());
}

bool AacWriter::Finish() {
  // A null frame starts draining; Send writes every packet the encoder still holds before the
  // trailer is written.
  if (!Send(nullptr)) return false;
  int result = av_write_trailer(output_.get());
  // avio_closep flushes, closes and nulls pb, so OutputCloser does not close the file a second
  // time.
  if (result >= 0) result = avio_closep(&output_->pb);
  if (result < 0) {
    error_ = FfmpegError("the file could not be written", result);
    return false;
  }
  return true;
}

bool AacWriter::Send(const AVFrame* frame) {
  int result = avcodec_send_frame(encoder_.get(), frame);
  // One frame can yield no packets or several. The loop writes each of them until the encoder
  // wants more input (EAGAIN) or, after draining, has nothing left (EOF).
  while (result >= 0) {
    result = avcodec_receive_packet(encoder_.get(), packet_.get());
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
    if (result < 0) break;
    av_packet_rescale_ts(packet_.get(), encoder_->time_base,
                         stream_->time_base);
    packet_->stream_index = stream_->index;
    // Takes the packet's data and leaves it blank for the next one.
    result = av_interleaved_write_frame(output_.get(), packet_.get());
    if (result < 0) {
      error_ = FfmpegError("the file could not be written", result);
      return false;
    }
  }
  // Reached when sending the frame, or receiving a packet, failed with any other error.
  error_ = FfmpegError("the AAC encoder failed", result);
  return false;
}

}  // namespace

std::string EncodeAacInMp4(FrameStream& sound, std::string_view title,
                           const std::filesystem::path& file,
                           const AfterBlock& afterBlock) {
  AacWriter writer(sound.SampleRate(), sound.Channels(), title, file);
  if (!writer.error().empty()) return writer.error();
  // Blocks of whole encoder frames, handed over one encoder frame at a
  // time: only the sound's last frame may be shorter.
  const auto frameSize = static_cast<std::size_t>(writer.FrameSize());
  const std::size_t channels = sound.Channels();
  // Room for four encoder frames per read, for example 4*1024*2 = 8192 samples for stereo at a
  // frame size of 1024.
  std::vector<std::int16_t> block(4 * frameSize * channels);
  std::uint64_t written = 0;
  while (const std::size_t frames = sound.Read(block)) {
    // A read of 3000 frames at a frame size of 1024 is handed over as 1024, 1024 and 952 frames.
    for (std::size_t first = 0; first < frames; first += frameSize) {
      const std::size_t count = std::min(frameSize, frames - first);
      if (!writer.Encode(std::span(block).subspan(first * channels),
                         static_cast<int>(count))) {
        return writer.error();
      }
    }
    written += frames;
    // afterBlock gets the running total of frames read. A false return leaves without Finish, so
    // no trailer is written.
    if (afterBlock && !afterBlock(written)) {
      return "the encoding was stopped before its end";
    }
  }
  if (!writer.Finish()) return writer.error();
  return {};
}

}  // namespace quillora
