// Ringtone files read back by an independent reader: FFmpeg's ffprobe says
// what each file holds (codec, rate, channels, length, title) and ffmpeg
// decodes it to PCM, which is held to the WAV render's samples: equal for
// the lossless formats (FLAC's at its rate of 48000: the render made at that
// rate), closely correlated for the lossy ones. Then the
// shaping measured in decoded samples, and the failures (an unknown
// extension, a cancel, a read-only file, a file-size limit) that must leave
// the earlier file byte for byte and no temporary file.
#include "formats/ringtone_export.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "files/file_replacement.h"
#include "sound/player/melody_render.h"
#include "sound/player/melody_sound.h"

namespace quillora {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMelody =
    "8c2 8d2 8e2 8f2 4g2 4g2 8a2 8a2 8a2 8a2 2g2 16- 8f2 8f2 8f2 8f2 4e2 4e2 "
    "8d2 8d2 8d2 8d2 2c2";
constexpr std::int32_t kTempo = 120;
constexpr const char* kTitle = "Hänschen klein, Ελληνικά 日本語";
constexpr std::uint32_t kRenderRate = 96000;   // the WAV render's
constexpr std::uint32_t kEncodedRate = 48000;  // the other formats'

// The standard output of a shell command.
std::string Run(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[65536];
  while (const std::size_t got = fread(buffer, 1, sizeof buffer, pipe)) {
    output.append(buffer, got);
  }
  pclose(pipe);
  return output;
}

std::vector<std::int16_t> Samples(std::string_view bytes) {
  std::vector<std::int16_t> samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(
        static_cast<std::uint8_t>(bytes[2 * i]) |
        (static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8));
  }
  return samples;
}

// What ffprobe reads from a file's first stream and its container.
struct Probe {
  std::string codec;
  std::uint32_t sampleRate = 0;
  int channels = 0;
  double seconds = 0;  // the length the container states
  std::string title;   // from the container's or the stream's tags
};

Probe ProbeFile(const fs::path& file) {
  const std::string output =
      Run("ffprobe -v error -select_streams a:0 -show_entries "
          "stream=codec_name,sample_rate,channels:format=duration:"
          "format_tags=title:stream_tags=title -of default=noprint_wrappers=1 "
          "'" +
          file.string() + "'");
  Probe probe;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    std::string key = line.substr(0, equals);
    std::transform(key.begin(), key.end(), key.begin(), ::tolower);
    const std::string value = line.substr(equals + 1);
    if (key == "codec_name") probe.codec = value;
    if (key == "sample_rate") probe.sampleRate = std::stoul(value);
    if (key == "channels") probe.channels = std::stoi(value);
    if (key == "duration") probe.seconds = std::stod(value);
    if (key == "tag:title") probe.title = value;
  }
  return probe;
}

// The file decoded by ffmpeg to mono 16-bit samples at `rate`.
std::vector<std::int16_t> Decode(const fs::path& file, std::uint32_t rate) {
  return Samples(Run("ffmpeg -v error -i '" + file.string() +
                     "' -f s16le -ac 1 -ar " + std::to_string(rate) + " -"));
}

// The highest normalised correlation of `decoded` with `reference` over
// shifts of up to `maxLag` frames either way, and that shift.
std::pair<double, int> BestCorrelation(
    const std::vector<std::int16_t>& decoded,
    const std::vector<std::int16_t>& reference, int maxLag) {
  std::pair<double, int> best{-1.0, 0};
  const auto n = static_cast<long>(std::min(decoded.size(), reference.size()));
  for (int lag = -maxLag; lag <= maxLag; ++lag) {
    double product = 0, decodedEnergy = 0, referenceEnergy = 0;
    for (long i = std::max(0L, -static_cast<long>(lag)); i < n && i + lag < n;
         ++i) {
      const double d = decoded[static_cast<std::size_t>(i + lag)];
      const double r = reference[static_cast<std::size_t>(i)];
      product += d * r;
      decodedEnergy += d * d;
      referenceEnergy += r * r;
    }
    const double correlation =
        product / std::sqrt(decodedEnergy * referenceEnergy);
    if (correlation > best.first) best = {correlation, lag};
  }
  return best;
}

double Rms(const std::vector<std::int16_t>& samples, std::size_t first,
           std::size_t end) {
  double sum = 0;
  for (std::size_t i = first; i < end; ++i)
    sum += double(samples[i]) * samples[i];
  return std::sqrt(sum / double(end - first));
}

// A scratch folder per test, and the WAV render the files are held to.
class RingtoneExportTest : public testing::Test {
 protected:
  void SetUp() override {
    static const bool readersThere =
        std::system(
            "ffprobe -version >/dev/null 2>&1 && "
            "ffmpeg -version >/dev/null 2>&1") == 0;
    ASSERT_TRUE(readersThere) << "the files are read back with ffprobe and "
                                 "ffmpeg (Debian's ffmpeg package)";
    std::string pattern =
        (fs::temp_directory_path() / "quillora_ringtone_XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
    std::ostringstream wav;
    ASSERT_TRUE(RenderMelodyWav(kMelody, kTempo, wav).ok());
    wavFile_ = wav.str();
    wavSamples_ = Samples(std::string_view(wavFile_).substr(44));
    wavMilliseconds_ = wavSamples_.size() * 1000 / kRenderRate;
    MelodySound encoded(kMelody, kTempo, kEncodedRate);
    encodedSamples_.resize(encoded.FrameCount());
    encoded.Read(encodedSamples_);
  }
  void TearDown() override {
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(folder_);
  }

  RingtoneRequest Request(const std::string& name,
                          RingtoneShape shape = {}) const {
    return {.notes = kMelody,
            .tempo = kTempo,
            .title = kTitle,
            .output = folder_ / name,
            .shape = shape};
  }

  // The names of the files in the scratch folder.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // An earlier file at `name` that a failed export must leave alone.
  fs::path EarlierFile(const std::string& name) const {
    const fs::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << kEarlierContent;
    return path;
  }
  static std::string Content(const fs::path& path) {
    return ReadWholeFile(path, 1 << 30).bytes;
  }

  static constexpr const char* kEarlierContent = "the earlier ringtone";
  fs::path folder_;
  std::string wavFile_;
  std::vector<std::int16_t> wavSamples_;
  std::vector<std::int16_t> encodedSamples_;  // the render at kEncodedRate
  std::uint64_t wavMilliseconds_ = 0;
};

struct FormatCase {
  const char* name;
  const char* file;  // its extension in any case
  const char* codec;
  std::uint32_t sampleRate;
  bool lossless;
};

void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.file; }

class RingtoneFormats : public RingtoneExportTest,
                        public testing::WithParamInterface<FormatCase> {};

TEST_P(RingtoneFormats, FfmpegReadsBackTheMelodyAndItsTitle) {
  const FormatCase& c = GetParam();
  std::vector<double> fractions;
  const RingtoneExport result = ExportRingtone(
      Request(c.file), {.onProgress = [&](double f) { fractions.push_back(f); },
                        .cancel = nullptr});
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_TRUE(result.warnings.empty());
  EXPECT_EQ(result.durationMilliseconds, wavMilliseconds_);
  EXPECT_EQ(Files(), std::vector<std::string>{c.file});
  ASSERT_FALSE(fractions.empty());
  EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
  EXPECT_EQ(fractions.front(), 0.0);
  EXPECT_EQ(fractions.back(), 1.0);

  const fs::path file = folder_ / c.file;
  const Probe probe = ProbeFile(file);
  EXPECT_EQ(probe.codec, c.codec);
  EXPECT_EQ(probe.sampleRate, c.sampleRate);
  EXPECT_EQ(probe.channels, 1);
  // WAV stays the WAV export's bytes, so it carries no title.
  EXPECT_EQ(probe.title, std::string(c.codec) == "pcm_s16le" ? "" : kTitle);
  // An MP3 file states whole frames of 1152 samples, the encoder's delay
  // and padding included; its decoded length below is exact.
  const double statedSlack =
      std::string(c.codec) == "mp3" ? 0.030 + 0.024 : 0.030;
  EXPECT_NEAR(probe.seconds, wavMilliseconds_ / 1000.0, statedSlack);

  const std::vector<std::int16_t> decoded = Decode(file, probe.sampleRate);
  EXPECT_NEAR(decoded.size() * 1000.0 / probe.sampleRate,
              static_cast<double>(wavMilliseconds_), 30.0);
  if (c.lossless) {
    EXPECT_EQ(decoded,
              c.sampleRate == kRenderRate ? wavSamples_ : encodedSamples_);
  }
  if (c.sampleRate != kRenderRate) {
    // Brought back to the render's rate by FFmpeg's own resampler.
    const auto [correlation, lag] =
        BestCorrelation(Decode(file, kRenderRate), wavSamples_, 64);
    std::printf("%s: correlation %.4f with the WAV render, shifted %d frames\n",
                c.file, correlation, lag);
    EXPECT_GT(correlation, 0.98);
    EXPECT_LE(std::abs(lag), 2);
  }
  if (std::string(c.codec) == "pcm_s16le") {
    EXPECT_EQ(Content(file), wavFile_);
  }
}

TEST_P(RingtoneFormats, ACancelLeavesTheEarlierFileAndNoTemporaryFile) {
  const fs::path file = EarlierFile(GetParam().file);
  std::atomic<bool> cancel{false};
  const RingtoneExport result = ExportRingtone(
      Request(GetParam().file),
      {.onProgress = [&](double f) { cancel = cancel || f > 0.3; },
       .cancel = &cancel});
  EXPECT_TRUE(result.cancelled);
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(Content(file), kEarlierContent);
  EXPECT_EQ(Files(), std::vector<std::string>{GetParam().file});
}

// The export in a child process whose files may not grow past 16 KB, with
// SIGXFSZ ignored so that writing past it fails instead of killing it.
TEST_P(RingtoneFormats, AFileSizeLimitLeavesTheEarlierFileAndNoTemporaryFile) {
  const fs::path file = EarlierFile(GetParam().file);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{16 * 1024, 16 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    const RingtoneExport result = ExportRingtone(Request(GetParam().file));
    _exit(result.ok()                                           ? 1
          : result.error.find("too large") != std::string::npos ? 0
                                                                : 2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0)
      << "1: the export succeeded; 2: it failed without saying why";
  EXPECT_EQ(Content(file), kEarlierContent);
  EXPECT_EQ(Files(), std::vector<std::string>{GetParam().file});
}

INSTANTIATE_TEST_SUITE_P(
    Formats, RingtoneFormats,
    testing::Values(
        FormatCase{"wav", "ring.wav", "pcm_s16le", 96000, true},
        FormatCase{"ogg_vorbis", "ring.ogg", "vorbis", 48000, false},
        FormatCase{"oga_upper_case", "ring.OGA", "vorbis", 48000, false},
        FormatCase{"opus", "ring.opus", "opus", 48000, false},
        FormatCase{"flac", "ring.flac", "flac", 48000, true},
        FormatCase{"mp3", "ring.Mp3", "mp3", 48000, false},
        FormatCase{"m4a", "ring.m4a", "aac", 48000, false},
        FormatCase{"m4r", "ring.M4R", "aac", 48000, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Lossless, so each decoded sample is known: three plays of the render with
// 400 ms of silence between, the last 800 ms scaled down to silence.
TEST_F(RingtoneExportTest, FlacHoldsTheRepeatsPausesAndFadeSampleForSample) {
  const RingtoneShape shape{.repeats = 3,
                            .pauseMilliseconds = 400,
                            .fadeMilliseconds = 800,
                            .maxLengthMilliseconds = std::nullopt};
  const RingtoneExport result = ExportRingtone(Request("ring.flac", shape));
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(result.durationMilliseconds, 3 * wavMilliseconds_ + 800);

  const std::vector<std::int16_t> decoded =
      Decode(folder_ / "ring.flac", kEncodedRate);
  const std::size_t play = encodedSamples_.size();
  const std::size_t pause = 400 * kEncodedRate / 1000;
  const std::size_t fade = 800 * kEncodedRate / 1000;
  ASSERT_EQ(decoded.size(), 3 * play + 2 * pause);
  for (std::size_t f = 0; f < decoded.size(); ++f) {
    const std::size_t inPeriod = f % (play + pause);
    std::int64_t expected = inPeriod < play ? encodedSamples_[inPeriod] : 0;
    const std::size_t left = decoded.size() - f;
    if (left <= fade)
      expected = expected * std::int64_t(left) / std::int64_t(fade);
    ASSERT_EQ(decoded[f], expected) << "frame " << f;
  }
}

// Lossy, so measured by loudness: a 50 s ringtone for an iPhone is cut to
// 40 s and fades out; the pauses between its plays are silent and each play
// sounds like the first.
TEST_F(RingtoneExportTest, AnIphoneRingtoneIsCutAt40SecondsAndFades) {
  const RingtoneShape shape{.repeats = 6,
                            .pauseMilliseconds = 1000,
                            .fadeMilliseconds = 0,
                            .maxLengthMilliseconds = std::nullopt};
  const RingtoneExport result = ExportRingtone(Request("ring.m4r", shape));
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(result.durationMilliseconds, 40000u);
  EXPECT_EQ(result.warnings,
            std::vector<std::string>{"the ringtone was cut to 40 s, the "
                                     "longest an iPhone ringtone may last"});

  constexpr std::uint32_t kRate = 48000;
  const std::vector<std::int16_t> decoded = Decode(folder_ / "ring.m4r", kRate);
  EXPECT_NEAR(decoded.size() * 1000.0 / kRate, 40000.0, 30.0);
  const auto frame = [](std::uint64_t ms) { return ms * kRate / 1000; };
  const std::uint64_t period = wavMilliseconds_ + 1000;
  const double playLoudness = Rms(decoded, 0, frame(wavMilliseconds_));
  for (std::uint64_t play = 0; (play + 1) * period < 39000; ++play) {
    // The middle of the pause, clear of the codec's ringing at its edges.
    const std::uint64_t pause = play * period + wavMilliseconds_;
    EXPECT_LT(Rms(decoded, frame(pause + 300), frame(pause + 700)),
              0.01 * playLoudness)
        << "pause after play " << play;
    const std::uint64_t next = (play + 1) * period;
    EXPECT_NEAR(Rms(decoded, frame(next), frame(next + 2000)),
                Rms(decoded, 0, frame(2000)), 0.05 * playLoudness)
        << "play " << play + 1;
  }
  // The last second fades: loud at its start, near silence at its end.
  const std::size_t end = decoded.size();
  const double beforeFade = Rms(decoded, frame(38000), frame(39000));
  EXPECT_LT(Rms(decoded, end - frame(100), end), 0.15 * beforeFade);
  EXPECT_GT(Rms(decoded, frame(39000), frame(39200)), 0.5 * beforeFade);
}

TEST_F(RingtoneExportTest, AnIphoneRingtoneAskedLongerIsWrittenWithAWarning) {
  const RingtoneShape shape{.repeats = 6,
                            .pauseMilliseconds = 1000,
                            .fadeMilliseconds = 0,
                            .maxLengthMilliseconds = 0};
  const RingtoneExport result = ExportRingtone(Request("ring.m4r", shape));
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(result.durationMilliseconds, 6 * wavMilliseconds_ + 5000);
  ASSERT_EQ(result.warnings.size(), 1u);
  EXPECT_NE(result.warnings[0].find("longer than the 40 s an iPhone"),
            std::string::npos)
      << result.warnings[0];
}

TEST_F(RingtoneExportTest, ALimitAskedForCutsAnyFormat) {
  const RingtoneShape shape{.repeats = 1,
                            .pauseMilliseconds = 0,
                            .fadeMilliseconds = 0,
                            .maxLengthMilliseconds = 2500};
  const RingtoneExport result = ExportRingtone(Request("ring.ogg", shape));
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(result.warnings, std::vector<std::string>{
                                 "the ringtone was cut to 2.5 s, the length "
                                 "limit asked for"});
  EXPECT_NEAR(Decode(folder_ / "ring.ogg", 48000).size() / 48.0, 2500.0, 30.0);
}

struct RefusalCase {
  const char* name;
  const char* notes;
  const char* file;
  std::uint32_t repeats;
  const char* error;  // a part of the message
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class RingtoneRefusals : public RingtoneExportTest,
                         public testing::WithParamInterface<RefusalCase> {};

TEST_P(RingtoneRefusals, WritesNothing) {
  const RefusalCase& c = GetParam();
  RingtoneRequest request = Request(c.file);
  request.notes = c.notes;
  request.shape.repeats = c.repeats;
  const RingtoneExport result = ExportRingtone(request);
  EXPECT_FALSE(result.ok());
  EXPECT_FALSE(result.cancelled);
  EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
  EXPECT_TRUE(Files().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Requests, RingtoneRefusals,
    testing::Values(
        RefusalCase{"unknown_extension", kMelody, "ring.aiff", 1,
                    "unknown ringtone file type '.aiff': the known ones are "
                    ".wav, .ogg, .oga, .opus, .flac, .mp3, .m4a, .m4r"},
        RefusalCase{"no_extension", kMelody, "ring", 1,
                    "the known ones are .wav"},
        RefusalCase{"no_repeats", kMelody, "ring.ogg", 0, "1 to 1000 times"},
        RefusalCase{"too_many_repeats", kMelody, "ring.ogg", 1001,
                    "1 to 1000 times"},
        // Ogg Opus and MP3 files of no samples are unreadable.
        RefusalCase{"an_empty_melody", "", "ring.opus", 1, "lasts no time"},
        RefusalCase{"only_faulty_notes", "0c1 0d2", "ring.mp3", 1,
                    "lasts no time"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RingtoneExportTest, AReadOnlyFileStaysAsItWas) {
  const fs::path file = EarlierFile("ring.mp3");
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
  const RingtoneExport result = ExportRingtone(Request("ring.mp3"));
  EXPECT_NE(result.error.find("it is read-only"), std::string::npos)
      << result.error;
  EXPECT_EQ(Content(file), kEarlierContent);
  EXPECT_EQ(Files(), std::vector<std::string>{"ring.mp3"});
}

// The superuser writes in any folder, so then the export runs in a child
// process as the user "nobody", for whom the folder is read-only.
TEST_F(RingtoneExportTest, AReadOnlyFolderStaysAsItWas) {
  const fs::path file = EarlierFile("ring.flac");
  fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec |
                               fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(file, fs::perms::owner_all | fs::perms::others_read |
                            fs::perms::others_write);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
      _exit(3);
    }
    _exit(ExportRingtone(Request("ring.flac")).ok() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: written; 3: no user to become";
  EXPECT_EQ(Content(file), kEarlierContent);
  EXPECT_EQ(Files(), std::vector<std::string>{"ring.flac"});
}

}  // namespace
}  // namespace quillora
