// The ringtone export on a three-minute melody, to each format, timed
// beside the ffmpeg command line encoding the same WAV render to the same
// format (same codec family, rate and bit rate where we set one); then the
// export's peak memory for a three-minute and a thirty-minute melody, which
// must not grow with the length.
//
// Times are the better of two runs. Each memory figure is the ru_maxrss of a
// fresh child process (this program started again with --peak) that makes the
// melody and exports it; the "melody only" row is such a child that makes the
// melody and exports nothing, the floor under every other row. The MP4
// formats grow by a few MB over thirty minutes, as the ffmpeg command does:
// an MP4 file's index lies at its end, so the muxer keeps an entry for each
// 21 ms packet until then.
//
// Run: build-*/bench/ringtone_export_bench [format extensions...]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats/ringtone_export.h"
#include "sound/player/melody_render.h"
#include "sound/player/melody_sound.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::int32_t kTempo = 120;

// A tune of mixed lengths and pitches over all three octaves, rests
// included, repeated until it lasts at least `minutes`.
std::string Melody(int minutes) {
  const std::string tune =
      "8c2 8d2 8e2 8f2 4g2 4g2 8a2 8a2 8a2 8a2 2g2 16- 8f2 8f2 8f2 8f2 4e2 "
      "4e2 8d2 8d2 8d2 8d2 2c2 4- 16c3 16#d3 8g3 8.a1 4#f1 32b1 32c2 2e1 ";
  const std::uint64_t tuneMs =
      quillora::MelodySound(tune, kTempo).LengthMilliseconds();
  const std::uint64_t wanted = static_cast<std::uint64_t>(minutes) * 60000;
  std::string melody;
  for (std::uint64_t ms = 0; ms < wanted; ms += tuneMs) melody += tune;
  return melody;
}

struct Format {
  const char* extension;
  const char* ffmpegArguments;  // the same encoding by the ffmpeg command
};

const std::vector<Format> kFormats = {
    {"wav", "-c:a pcm_s16le"},
    {"ogg", "-c:a libvorbis -ar 48000"},
    {"opus", "-c:a libopus -ar 48000"},
    {"flac", "-c:a flac -ar 48000"},
    {"mp3", "-c:a libmp3lame -ar 48000"},
    {"m4a", "-c:a aac -b:a 96k -ar 48000 -f ipod"},
    {"m4r", "-c:a aac -b:a 96k -ar 48000 -f ipod"},
};

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start)
      .count();
}

quillora::RingtoneExport Export(const std::string& melody,
                                const fs::path& output) {
  return quillora::ExportRingtone({.notes = melody,
                                   .tempo = kTempo,
                                   .title = "Benchmark",
                                   .output = output,
                                   .shape = {.repeats = 1,
                                             .pauseMilliseconds = 0,
                                             .fadeMilliseconds = 0,
                                             .maxLengthMilliseconds = 0}});
}

// The child's side of a memory figure: export (or, for "none", only make
// the melody) and report success in the exit status.
int PeakChild(const std::string& extension, int minutes,
              const fs::path& folder) {
  const std::string melody = Melody(minutes);
  if (extension == "none") return 0;
  return Export(melody, folder / ("peak." + extension)).ok() ? 0 : 1;
}

// The peak resident memory, in MB, of this program started again with
// --peak.
double PeakMegabytes(const std::string& extension, int minutes,
                     const fs::path& folder) {
  const pid_t child = fork();
  if (child == 0) {
    const std::string minutesText = std::to_string(minutes);
    execl("/proc/self/exe", "ringtone_export_bench", "--peak",
          extension.c_str(), minutesText.c_str(), folder.c_str(), nullptr);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child ||
      !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return -1;
  }
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--peak") {
    return PeakChild(argv[2], std::atoi(argv[3]), argv[4]);
  }
  std::vector<Format> formats;
  for (const Format& format : kFormats) {
    bool asked = argc == 1;
    for (int i = 1; i < argc; ++i)
      asked |= argv[i] == std::string(format.extension);
    if (asked) formats.push_back(format);
  }

  const fs::path folder =
      fs::temp_directory_path() /
      ("quillora_ringtone_bench_" + std::to_string(getpid()));
  fs::create_directories(folder);
  const std::string melody = Melody(3);

  // The WAV render that the ffmpeg command encodes, and what it costs.
  Clock::time_point start = Clock::now();
  const fs::path wav = folder / "render.wav";
  std::uint64_t lengthMs = 0;
  {
    std::ofstream file(wav, std::ios::binary);
    lengthMs =
        quillora::RenderMelodyWav(melody, kTempo, file).lengthMilliseconds;
  }
  std::printf("A %.1f s melody at tempo %d; its WAV render took %.0f ms.\n\n",
              lengthMs / 1000.0, kTempo, MillisecondsSince(start));

  std::printf("%-6s %14s %10s   %14s %10s %8s\n", "format", "export (ms)",
              "size (KB)", "ffmpeg (ms)", "size (KB)", "ratio");
  for (const Format& format : formats) {
    const fs::path ours = folder / (std::string("ours.") + format.extension);
    const fs::path theirs =
        folder / (std::string("ffmpeg.") + format.extension);
    const std::string command = "ffmpeg -v error -y -i '" + wav.string() +
                                "' " + format.ffmpegArguments + " '" +
                                theirs.string() + "'";
    // The better of two runs each, as the machine may be busy.
    double ourMs = 1e300, theirMs = 1e300;
    std::string error;
    int status = 0;
    for (int run = 0; run < 2; ++run) {
      start = Clock::now();
      error = Export(melody, ours).error;
      ourMs = std::min(ourMs, MillisecondsSince(start));
      start = Clock::now();
      status |= std::system(command.c_str());
      theirMs = std::min(theirMs, MillisecondsSince(start));
    }
    if (!error.empty()) {
      std::printf("%-6s failed: %s\n", format.extension, error.c_str());
      continue;
    }
    std::printf(
        "%-6s %14.0f %10.0f   %14.0f %10.0f %7.2fx\n", format.extension, ourMs,
        fs::file_size(ours) / 1024.0, status == 0 ? theirMs : -1.0,
        status == 0 ? fs::file_size(theirs) / 1024.0 : -1.0, ourMs / theirMs);
  }
  std::printf(
      "\nexport: record, render at the format's rate, shape and encode;\n"
      "ffmpeg: the ffmpeg command encoding the WAV render, resampling to\n"
      "the format's rate where it differs (the render is not included).\n\n");

  std::printf("Peak memory (MB, ru_maxrss of a fresh process per run)\n");
  std::printf("%-12s %10s %10s\n", "", "3 minutes", "30 minutes");
  std::printf("%-12s %10.1f %10.1f\n", "melody only",
              PeakMegabytes("none", 3, folder),
              PeakMegabytes("none", 30, folder));
  for (const Format& format : formats) {
    std::printf("%-12s %10.1f %10.1f\n", format.extension,
                PeakMegabytes(format.extension, 3, folder),
                PeakMegabytes(format.extension, 30, folder));
    std::fflush(stdout);
  }
  fs::remove_all(folder);
  return 0;
}
