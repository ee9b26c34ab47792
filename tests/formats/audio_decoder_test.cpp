// The sound-file decoder on files that Debian's ffmpeg writes: every format
// the transcriber reads, from a file and from bytes, mixed to mono at the
// rate asked for, with the file's title; and what it refuses.
#include "formats/audio_decoder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace quillora {
namespace {

namespace fs = std::filesystem;

// Must agree with d=1.5 and the 1000 in Encode's aevalsrc expression, which spells both out as
// literals; change them together.
constexpr double kSeconds = 1.5;
constexpr double kHertz = 1000;
constexpr const char* kTitle = "Evening tune";

// std::system returns 0 only when the shell ran and ffmpeg exited with 0. Its output is discarded,
// so a missing ffmpeg just gives false.
bool HaveFfmpeg() {
  return std::system("ffmpeg -version > /dev/null 2>&1") == 0;
}

// A scratch folder for the files of one test program, removed at its end.
class ScratchFolder {
 public:
  // The process id in the name keeps two test programs that run at once out of each other's
  // folder.
  ScratchFolder()
      : path_(fs::temp_directory_path() /
              ("quillora_decoder_" + std::to_string(::getpid()))) {
    fs::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

const fs::path& Scratch() {
  // A function-local static is made on the first call and removed at program exit. Files written
  // by one test therefore stay for the next, and Encode relies on that to reuse them.
  static const ScratchFolder folder;
  return folder.path();
}

std::vector<std::uint8_t> Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes `name`: 1.5 s of a 1 kHz sine on the right channel and silence on
// the left (a decoder that took one channel would hear nothing), through
// ffmpeg with `codec`, tagged with the title; `video` adds a picture.
fs::path Encode(const std::string& name, const std::string& codec,
                bool video = false) {
  const fs::path file = Scratch() / name;
  // Tests share files by name, so a file already written is returned as it is, whatever `codec`
  // asks for this time.
  if (fs::exists(file)) return file;
  // The single quotes keep the shell off the '|' between the two channel expressions and off
  // spaces in the path and title. s=48000 is the rate the bytes test expects back.
  const std::string command =
      "ffmpeg -nostdin -hide_banner -loglevel error -y "
      "-f lavfi -i 'aevalsrc=0|0.5*sin(2*PI*1000*t):s=48000:d=1.5' " +
      std::string(video ? "-f lavfi -i 'color=c=blue:s=64x64:d=1.5' " : "") +
      codec + " -metadata title='" + kTitle + "' '" + file.string() + "'";
  return std::system(command.c_str()) == 0 ? file : fs::path();
}

// The frequency of `samples` by their rising zero crossings.
double Frequency(const std::vector<float>& samples, std::uint32_t rate) {
  // Worked example: the middle half of 1.5 s at 24000 Hz is 18000 samples, or 0.75 s. A 1000 Hz
  // sine rises through zero about 750 times in that span, and 750 × 24000 / 18000 gives 1000.
  std::size_t crossings = 0;
  for (std::size_t n = 1; n < samples.size(); ++n) {
    if (samples[n - 1] < 0 && samples[n] >= 0) ++crossings;
  }
  return static_cast<double>(crossings) * rate /
         static_cast<double>(samples.size());
}

double Rms(const std::vector<float>& samples) {
  // An empty vector gives 0/0, a NaN, which fails the comparison made with it. The right channel's
  // amplitude of 0.5 gives an RMS near 0.354, or near 0.177 if a mono mix averages in the silent
  // left; both clear 0.1.
  double sum = 0;
  for (const float x : samples) sum += static_cast<double>(x) * x;
  return std::sqrt(sum / static_cast<double>(samples.size()));
}

struct FormatCase {
  const char* name;
  const char* file;
  const char* codec;  // ffmpeg's options for it
  bool video;
  const char* format;  // what the decoder calls it
  bool titled;         // whether ffmpeg writes the title where we read it
};

void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.name; }

class DecodesEveryFormat : public testing::TestWithParam<FormatCase> {
 protected:
  void SetUp() override {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg writes the files";
  }

  // The decoded sound is the sine, mixed to mono, at the rate asked for.
  static void ExpectTheSine(const DecodedAudio& audio, std::uint32_t rate) {
    // An ASSERT inside this helper returns only from the helper, so the calling test goes on to
    // its own checks after a failure here.
    ASSERT_TRUE(audio.ok()) << audio.error;
    EXPECT_EQ(audio.sampleRate, rate);
    const double seconds = static_cast<double>(audio.samples.size()) / rate;
    // 0.08 s of slack leaves room for samples that codecs add or drop at the edges.
    EXPECT_NEAR(seconds, kSeconds, 0.08);
    // The middle, clear of the codecs' edges.
    const std::vector<float> middle(
        audio.samples.begin() + static_cast<long>(audio.samples.size() / 4),
        audio.samples.end() - static_cast<long>(audio.samples.size() / 4));
    // Within 2%, that is 980 to 1020 Hz, over the middle half only.
    EXPECT_NEAR(Frequency(middle, rate), kHertz, 0.02 * kHertz);
    // Only the right channel carries the sine, so a decoder that kept just the left channel would
    // fail here.
    EXPECT_GT(Rms(middle), 0.1);
  }
};

TEST_P(DecodesEveryFormat, FromAFile) {
  const fs::path file =
      Encode(GetParam().file, GetParam().codec, GetParam().video);
  ASSERT_FALSE(file.empty()) << "ffmpeg could not write " << GetParam().file;
  AudioDecodeOptions options;
  // This is half the 48000 Hz the files are written at, so this path must resample.
  options.sampleRate = 24000;
  const DecodedAudio audio = DecodeAudioFile(file, options);
  ExpectTheSine(audio, 24000);
  EXPECT_NE(audio.format.find(GetParam().format), std::string::npos)
      << audio.format;
  if (GetParam().titled) {
    EXPECT_EQ(audio.title, kTitle);
  }
}

TEST_P(DecodesEveryFormat, FromBytesAtTheFilesOwnRate) {
  const fs::path file =
      Encode(GetParam().file, GetParam().codec, GetParam().video);
  ASSERT_FALSE(file.empty()) << "ffmpeg could not write " << GetParam().file;
  const DecodedAudio audio = DecodeAudioBytes(Bytes(file));
  ExpectTheSine(audio, 48000);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, DecodesEveryFormat,
    testing::Values(
        FormatCase{"wav", "tone.wav", "-c:a pcm_s16le", false, "WAV", false},
        FormatCase{"flac", "tone.flac", "-c:a flac", false, "FLAC", true},
        FormatCase{"ogg_vorbis", "tone.ogg", "-c:a libvorbis", false,
                   "Ogg Vorbis", true},
        FormatCase{"ogg_opus", "tone.opus", "-c:a libopus", false, "Ogg Opus",
                   true},
        FormatCase{"mp3", "tone.mp3", "-c:a libmp3lame -b:a 64k", false, "MP3",
                   true},
        FormatCase{"m4a_aac", "tone.m4a", "-c:a aac", false, "AAC", true},
        FormatCase{"adts_aac", "tone.aac", "-c:a aac -f adts", false, "AAC",
                   false},
        FormatCase{"mp4_video", "tone.mp4", "-c:v libx264 -c:a aac -shortest",
                   true, "AAC", true},
        FormatCase{"webm_video", "tone.webm",
                   "-c:v libvpx -c:a libopus -shortest", true, "Opus", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AudioDecoder, RefusesWhatIsNoSound) {
  const std::string text = "[Melody]\nNotes=8c2 8e2\n";
  const DecodedAudio fromText = DecodeAudioBytes(
      {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  EXPECT_FALSE(fromText.ok());
  EXPECT_TRUE(fromText.error.starts_with("not a sound file that can be read"))
      << fromText.error;
  EXPECT_TRUE(fromText.samples.empty());

  EXPECT_FALSE(DecodeAudioBytes({}).ok());
  EXPECT_EQ(DecodeAudioFile(Scratch() / "no such file.wav").error,
            "No such file or directory");
  EXPECT_EQ(DecodeAudioFile(Scratch()).error, "Is a directory");
  AudioDecodeOptions options;
  // 500 Hz is below the 1000 Hz floor. The bytes are empty, which alone would be refused, yet the
  // expected error is the rate's, so the rate is checked before the data.
  options.sampleRate = 500;
  EXPECT_EQ(DecodeAudioBytes({}, options).error,
            "a sample rate of 500 Hz is beyond the rates read (1000 to 384000 "
            "Hz)");
}

TEST(AudioDecoder, StopsAtTheLongestSoundItTakes) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg writes the files";
  AudioDecodeOptions options;
  // The tone lasts 1.5 s, half a second past this limit, in both its WAV and its MP3 form.
  options.longestSeconds = 1;
  for (const char* name : {"tone.wav", "tone.mp3"}) {
    const fs::path file = Encode(name, std::string(name).ends_with(".wav")
                                           ? "-c:a pcm_s16le"
                                           : "-c:a libmp3lame -b:a 64k");
    const DecodedAudio audio = DecodeAudioFile(file, options);
    EXPECT_EQ(audio.error,
              "the sound lasts longer than 1 second, the most that is read")
        << name;
    EXPECT_TRUE(audio.samples.empty());
  }
}

TEST(AudioDecoder, ReadsWhatATruncatedFileHolds) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg writes the files";
  // Worked example: 1.5 s of 16-bit stereo at 48000 Hz is 72000 frames of 4 bytes, 288000 bytes.
  // Halving the file keeps 144000 of them less half the header, so about 0.75 s.
  std::vector<std::uint8_t> bytes = Bytes(Encode("tone.wav", "-c:a pcm_s16le"));
  ASSERT_GT(bytes.size(), 1000u);
  bytes.resize(bytes.size() / 2);
  const DecodedAudio audio = DecodeAudioBytes(bytes);
  ASSERT_TRUE(audio.ok()) << audio.error;
  EXPECT_NEAR(static_cast<double>(audio.samples.size()) / audio.sampleRate,
              kSeconds / 2, 0.05);
}

TEST(AudioDecoder, ReportsProgressAndStopsAtACancel) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg writes the files";
  const fs::path file = Encode("tone.flac", "-c:a flac");
  std::vector<double> shares;
  AudioDecodeOptions options;
  options.onProgress = [&](double share) { shares.push_back(share); };
  ASSERT_TRUE(DecodeAudioFile(file, options).ok());
  ASSERT_FALSE(shares.empty());
  EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
  // Shares must never go down and must finish at exactly 1.0.
  EXPECT_DOUBLE_EQ(shares.back(), 1.0);

  // The flag is set before the call, so the decoder must stop with no samples. onProgress is still
  // set and may add to `shares`, which is no longer checked.
  std::atomic<bool> cancel = true;
  options.cancel = &cancel;
  const DecodedAudio cancelled = DecodeAudioFile(file, options);
  EXPECT_TRUE(cancelled.cancelled);
  EXPECT_EQ(cancelled.error, "the reading was cancelled");
  EXPECT_TRUE(cancelled.samples.empty());
}

}  // namespace
}  // namespace quillora
