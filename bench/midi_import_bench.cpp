// The MIDI import of a 1 MB file of 16 tracks (a tempo track and 15 parts
// of about 7,800 notes each, the tempo halving and doubling every four
// bars, so that the melody still fits the composer's 10,000 notes), made by
// the bench itself: reading the file alone, importing the default part, and
// importing all parts at once; beside the time midicsv takes merely to
// print the same file's events (its output to /dev/null). Each figure is
// the best of several runs.
//
// Run: build/bench/midi_import_bench [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "formats/midi_file.h"
#include "formats/midi_import.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int32_t kTicksPerQuarter = 480;
constexpr std::size_t kTargetBytes = 1 << 20;
constexpr int kParts = 15;

// A tempo track and 15 parts of quarter notes on channels 1 to 16 (10,
// percussion, left out), the first a tune high up, the others lower and
// in chords of two, until the file reaches about 1 MB.
std::vector<std::uint8_t> MakeFile() {
  // Each note takes about 9 bytes: a note-on and a note-off with their
  // delta times.
  const std::uint64_t quarters = kTargetBytes / kParts / 9;
  quillora::MidiFile file;
  file.format = 1;
  file.ticksPerQuarter = kTicksPerQuarter;
  quillora::MidiTrack& tempo = file.tracks.emplace_back();
  tempo.name = "Bench tune";
  for (std::uint64_t bar = 0; bar * 16 < quarters; ++bar) {
    tempo.events.push_back(
        {.tick = bar * 16 * kTicksPerQuarter,
         .kind = quillora::MidiEventKind::kTempo,
         .microsecondsPerQuarter = bar % 2 ? 1'000'000u : 500'000u});
  }
  std::uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245 + 12345;
    return (seed >> 16) & 0x7FFF;
  };
  for (int part = 0; part < kParts; ++part) {
    quillora::MidiTrack& track = file.tracks.emplace_back();
    track.name = part == 0 ? "Melody" : "Part " + std::to_string(part + 1);
    const auto channel = static_cast<std::uint8_t>(part < 9 ? part : part + 1);
    const int low = part == 0 ? 72 : 40 + part * 2;
    std::uint64_t notes = 0;
    for (std::uint64_t q = 0; notes < quarters; ++q) {
      const std::uint64_t tick = q * kTicksPerQuarter;
      const int chord = part == 0 ? 1 : 2;
      for (int voice = 0; voice < chord && notes < quarters; ++voice) {
        const auto key = static_cast<std::uint8_t>(
            low + voice * 4 + static_cast<int>(next() % 12));
        track.events.push_back({.tick = tick,
                                .kind = quillora::MidiEventKind::kNoteOn,
                                .channel = channel,
                                .key = key,
                                .velocity = 90});
        track.events.push_back({.tick = tick + kTicksPerQuarter - 10,
                                .kind = quillora::MidiEventKind::kNoteOff,
                                .channel = channel,
                                .key = key});
        ++notes;
      }
    }
    // Note-ons and note-offs in tick order.
    std::stable_sort(
        track.events.begin(), track.events.end(),
        [](const auto& a, const auto& b) { return a.tick < b.tick; });
  }
  return quillora::WriteMidiFile(file);
}

double BestMilliseconds(int runs, const std::function<void()>& work) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    work();
    const std::chrono::duration<double, std::milli> took = Clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::vector<std::uint8_t> bytes = MakeFile();
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / "quillora_midi_bench.mid";
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

  std::size_t events = 0;
  const double read = BestMilliseconds(runs, [&] {
    events = 0;
    for (const auto& track : quillora::ReadMidiFile(bytes).file.tracks) {
      events += track.events.size();
    }
  });
  quillora::MidiImport melody;
  const double importDefault =
      BestMilliseconds(runs, [&] { melody = quillora::ImportMidi(bytes); });
  quillora::MidiImport all;
  const double importAll = BestMilliseconds(runs, [&] {
    all = quillora::ImportMidi(bytes, {.part = quillora::kAllMidiParts});
  });
  const std::string command =
      "midicsv '" + path.string() + "' > /dev/null 2>&1";
  int midicsvStatus = 0;
  const double midicsv = BestMilliseconds(runs, [&] {
    FILE* pipe = popen(command.c_str(), "r");
    midicsvStatus = pipe ? pclose(pipe) : -1;
  });
  std::filesystem::remove(path);

  std::printf("file: %zu bytes, %zu tracks, %zu events kept\n", bytes.size(),
              quillora::ReadMidiFile(bytes).file.tracks.size(), events);
  std::printf("best of %d runs:\n", runs);
  std::printf("  ReadMidiFile                 %8.2f ms\n", read);
  std::printf("  ImportMidi, default part     %8.2f ms  (%s)\n", importDefault,
              melody.ok() ? "a melody" : melody.error.c_str());
  std::printf("  ImportMidi, all parts        %8.2f ms  (%s)\n", importAll,
              all.ok() ? "a melody" : all.error.c_str());
  std::printf("  midicsv to /dev/null         %8.2f ms  (exit status %d)\n",
              midicsv, midicsvStatus);
  std::printf("  import of the default part / midicsv: %.2f\n",
              importDefault / midicsv);
  return 0;
}
