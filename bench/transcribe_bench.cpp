// The transcriber against aubionotes on the same recordings, in one run:
// the share of melodies written down exactly (every key, every note's and
// pause's duration within 2 %) and the share of notes, per degradation, and
// how much faster than real time the transcription runs on one core.
//
//   transcribe_bench MELODIES_DIR [RANDOM_MELODIES [SCRATCH_DIR]] [--verbose]
//                    [--without-aubio] [--only=DEGRADATION]
//
// The melodies are the shipped ones and RANDOM_MELODIES random ones (36 by
// default), each sounded by the player and by the test's sine, square and
// triangle (tests/transcribe/recordings.h). Each recording is written as a
// 16-bit WAV file at 48 kHz, which both transcribers read: ours through
// the decoder at 24 kHz, as quillora-cli transcribe does, and aubionotes
// (Debian's aubio-tools) with its default settings, its notes then put on
// the same tempo grid as ours (transcribe/tempo_grid.h).
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "formats/audio_decoder.h"
#include "sound/player/melody_sound.h"
#include "tests/transcribe/recordings.h"
#include "transcribe/tempo_grid.h"
#include "transcribe/transcriber.h"

namespace {

using namespace quillora;
using namespace quillora::test;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

struct Score {
  std::size_t melodies = 0;
  std::size_t exact = 0;
  std::size_t notes = 0;
  std::size_t notesMatched = 0;
  // Failed melodies still add their notes to notes, so a failure lowers both the exact share and
  // the note share.
  std::size_t failed = 0;  // no melody found, or the tool failed

  void Add(const std::vector<HeardEvent>& expected,
           const std::vector<HeardEvent>& heard, bool found) {
    ++melodies;
    std::size_t expectedNotes = 0;
    // A key of 0 marks a pause, as in AubioEvents below, so only keyed events count as notes.
    for (const HeardEvent& event : expected) expectedNotes += event.key != 0;
    notes += expectedNotes;
    if (!found) {
      ++failed;
      return;
    }
    exact += SameMelody(expected, heard);
    notesMatched += MatchedNotes(expected, heard);
  }
};

std::string Percent(std::size_t part, std::size_t whole) {
  char text[16];
  // For example 3 of 8 gives " 37.5%"; a whole of 0 prints 0.0 instead of dividing by zero.
  std::snprintf(text, sizeof text, "%5.1f%%",
                whole == 0 ? 0.0 : 100.0 * part / whole);
  return text;
}

// aubionotes' notes ("key start end" lines) on our grid.
std::vector<HeardEvent> AubioEvents(const std::filesystem::path& wav,
                                    bool& ran) {
  // The path is wrapped in single quotes for the shell, and aubionotes' stderr is discarded, so
  // only its note lines come through the pipe.
  const std::string command =
      "aubionotes -i '" + wav.string() + "' 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  ran = pipe != nullptr;
  if (!pipe) return {};
  std::vector<NoteTiming> timings;
  std::vector<std::int32_t> keys;
  char line[256];
  while (std::fgets(line, sizeof line, pipe)) {
    double key = 0, start = 0, end = 0;
    // Lines that do not start with three numbers are skipped, as are notes whose end is not after
    // their start.
    if (std::sscanf(line, "%lf %lf %lf", &key, &start, &end) != 3) continue;
    if (end <= start) continue;
    timings.push_back({start, end});
    // Fractional keys are rounded to the nearest integer, so 60.6 becomes 61.
    keys.push_back(static_cast<std::int32_t>(std::lround(key)));
  }
  // ran ends up true only if the command exited with status 0, replacing the earlier check that
  // popen succeeded.
  ran = ::pclose(pipe) == 0;
  const TempoGrid grid = FitTempo(timings);
  std::vector<HeardEvent> events;
  for (std::size_t i = 0; i < grid.notes.size(); ++i) {
    // keys is read with the same index as the timings given to FitTempo. Each note is followed by
    // a pause event only when the grid gives it rest units.
    events.push_back(
        {keys[i], PlayedMilliseconds(grid.notes[i].units, grid.tempo)});
    if (grid.notes[i].restUnits > 0) {
      events.push_back(
          {0, PlayedMilliseconds(grid.notes[i].restUnits, grid.tempo)});
    }
  }
  return events;
}

struct LongRecording {
  double seconds = 0;       // of sound
  double transcribing = 0;  // seconds it took
  double peakMegabytes = 0;
  std::size_t notes = 0;
};

double PeakMegabytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes. It is the process's
  // peak so far and never goes down.
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// `melody` played over and over by the player for 10 minutes, rendered at
// the rate the companion decodes to, and transcribed.
LongRecording TranscribeTheLongest(const TestMelody& melody) {
  MelodySound sound(melody.Notation(), melody.tempo, kTranscriptionRate);
  std::vector<float> once;
  std::vector<std::int16_t> block(4096 * sound.Channels());
  // Read returns the number of frames it filled and 0 at the end; only the first channel of each
  // interleaved frame is kept, scaled by 1/32768 into the range -1 to 1.
  while (const std::size_t frames = sound.Read(block)) {
    for (std::size_t j = 0; j < frames; ++j) {
      once.push_back(block[j * sound.Channels()] / 32768.0f);
    }
  }
  const auto total = static_cast<std::size_t>((kLongestTranscription - 1) *
                                              kTranscriptionRate);
  std::vector<float> samples;
  samples.reserve(total);
  // The single rendering is repeated and the last copy cut short. With 100 samples per rendering
  // and a total of 250, the copies are 100, 100 and 50.
  while (samples.size() < total) {
    samples.insert(samples.end(), once.begin(),
                   once.begin() + static_cast<std::ptrdiff_t>(std::min(
                                      once.size(), total - samples.size())));
  }
  LongRecording result;
  result.seconds = static_cast<double>(samples.size()) / kTranscriptionRate;
  // Only TranscribeMelody is timed; rendering and repeating the samples happen before the clock
  // starts.
  const Clock::time_point start = Clock::now();
  const Transcription transcription =
      TranscribeMelody(samples, kTranscriptionRate);
  result.transcribing = Seconds(Clock::now() - start);
  result.peakMegabytes = PeakMegabytes();
  result.notes = transcription.heard.size();
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  bool verbose = false;
  bool withAubio = true;
  std::string only;
  // Flags may appear anywhere on the command line; every other argument is positional, in the
  // order melodies directory, random count, scratch directory.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--verbose") == 0) {
      verbose = true;
    } else if (std::strcmp(argv[i], "--without-aubio") == 0) {
      withAubio = false;
    } else if (std::strncmp(argv[i], "--only=", 7) == 0) {
      only = argv[i] + 7;
    } else {
      args.push_back(argv[i]);
    }
  }
  if (args.empty()) {
    std::fprintf(stderr,
                 "usage: transcribe_bench MELODIES_DIR [RANDOM_MELODIES "
                 "[SCRATCH_DIR]] [--verbose] [--without-aubio] "
                 "[--only=DEGRADATION]\n");
    return 2;
  }
  const std::size_t randomCount =
      args.size() > 1 ? static_cast<std::size_t>(std::stoul(args[1])) : 36;
  const std::filesystem::path scratch =
      args.size() > 2 ? std::filesystem::path(args[2])
                      : std::filesystem::temp_directory_path() /
                            "quillora_transcribe_bench";
  std::filesystem::create_directories(scratch);
  if (!HaveFfmpeg()) {
    std::fprintf(stderr, "transcribe_bench: ffmpeg is needed for the MP3s\n");
    return 1;
  }
  // command -v goes through the shell; --without-aubio skips even this check, and every aubio
  // column then prints "-".
  const bool haveAubio =
      withAubio && std::system("command -v aubionotes > /dev/null 2>&1") == 0;

  std::vector<TestMelody> melodies = ShippedMelodies(args[0]);
  // A fixed seed of 2024 is passed for the random melodies.
  for (TestMelody& melody : RandomMelodies(randomCount, 2024)) {
    melodies.push_back(std::move(melody));
  }

  // The longest recording taken first, while the process's peak memory is
  // still its own.
  const LongRecording longest = TranscribeTheLongest(melodies.front());

  std::map<Degradation, Score> ours, aubio;
  std::map<Voice, Score> oursByVoice;
  double audioSeconds = 0, transcribeSeconds = 0, decodeSeconds = 0;
  std::uint32_t seed = 1;
  const std::filesystem::path wav = scratch / "recording.wav";
  for (const TestMelody& melody : melodies) {
    for (const Voice voice : kVoices) {
      const std::vector<float> rendered = Render(melody, voice);
      const std::vector<HeardEvent> expected = ExpectedEvents(melody, voice);
      for (const Degradation degradation : kDegradations) {
        if (!only.empty() && DegradationName(degradation) != only) {
          // The seed advances even for skipped degradations, so each combination of melody, voice
          // and degradation gets the same seed whether or not --only is given.
          ++seed;
          continue;
        }
        const std::vector<float> recording =
            Degrade(rendered, degradation, seed++, scratch);
        // One WAV path is overwritten for each recording, and both transcribers read it before the
        // next one is written.
        if (recording.empty() || !WriteWav(wav, recording, kRecordingRate)) {
          std::fprintf(stderr, "transcribe_bench: %s: the recording failed\n",
                       melody.name.c_str());
          return 1;
        }
        AudioDecodeOptions decoding;
        decoding.sampleRate = kTranscriptionRate;
        const Clock::time_point decodeStart = Clock::now();
        const DecodedAudio decoded = DecodeAudioFile(wav, decoding);
        const Clock::time_point transcribeStart = Clock::now();
        const Transcription transcription =
            TranscribeMelody(decoded.samples, decoded.sampleRate);
        const Clock::time_point end = Clock::now();
        // Decoding and transcription are timed separately, so the speed line can report
        // transcription alone and with decoding.
        decodeSeconds += Seconds(transcribeStart - decodeStart);
        transcribeSeconds += Seconds(end - transcribeStart);
        // Audio length comes from the recording at kRecordingRate, not from the decoded samples.
        audioSeconds += static_cast<double>(recording.size()) / kRecordingRate;
        const std::vector<HeardEvent> heard = TranscribedEvents(transcription);
        ours[degradation].Add(expected, heard, transcription.ok());
        oursByVoice[voice].Add(expected, heard, transcription.ok());
        if (verbose && !(transcription.ok() && SameMelody(expected, heard))) {
          std::printf(
              "MISS %s %s %s tempo %d (%d)\n  expected %s\n  heard    %s\n  "
              "%s\n",
              melody.name.c_str(), std::string(VoiceName(voice)).c_str(),
              std::string(DegradationName(degradation)).c_str(),
              transcription.tempo, melody.tempo, Describe(expected).c_str(),
              Describe(heard).c_str(), transcription.error.c_str());
        }
        if (haveAubio) {
          bool ran = false;
          const std::vector<HeardEvent> aubioHeard = AubioEvents(wav, ran);
          // aubio counts as having found a melody only when its command succeeded and produced at
          // least one event.
          aubio[degradation].Add(expected, aubioHeard,
                                 ran && !aubioHeard.empty());
        }
      }
    }
  }
  std::filesystem::remove(wav);

  std::printf(
      "Transcription of %zu melodies (%zu shipped, %zu random) x %zu voices "
      "(player, sine, square, triangle)\n"
      "exact: every key and every note's and pause's duration within 2 %%; "
      "notes: the share of notes so heard\n\n",
      melodies.size(), melodies.size() - randomCount, randomCount,
      std::size(kVoices));
  std::printf("%-12s %6s | %8s %8s %7s | %8s %8s\n", "degradation", "tunes",
              "exact", "notes", "failed", "aubio ex", "aubio nt");
  for (const Degradation degradation : kDegradations) {
    if (!only.empty() && DegradationName(degradation) != only) continue;
    const Score& our = ours[degradation];
    const Score& their = aubio[degradation];
    std::printf(
        "%-12s %6zu | %8s %8s %7zu | %8s %8s\n",
        std::string(DegradationName(degradation)).c_str(), our.melodies,
        Percent(our.exact, our.melodies).c_str(),
        Percent(our.notesMatched, our.notes).c_str(), our.failed,
        haveAubio ? Percent(their.exact, their.melodies).c_str() : "-",
        haveAubio ? Percent(their.notesMatched, their.notes).c_str() : "-");
  }
  std::printf("\nBy voice, all degradations together:\n");
  for (const Voice voice : kVoices) {
    const Score& our = oursByVoice[voice];
    std::printf("%-12s %6zu | %8s %8s %7zu\n",
                std::string(VoiceName(voice)).c_str(), our.melodies,
                Percent(our.exact, our.melodies).c_str(),
                Percent(our.notesMatched, our.notes).c_str(), our.failed);
  }
  std::printf(
      "\nSpeed on one core: %.0f s of recordings transcribed in %.2f s: "
      "%.0fx real time (decoding at 24 kHz included: %.0fx)\n",
      audioSeconds, transcribeSeconds, audioSeconds / transcribeSeconds,
      audioSeconds / (transcribeSeconds + decodeSeconds));
  std::printf(
      "The longest recording taken, %.0f s at 24 kHz (%zu notes): "
      "transcribed in %.2f s, %.0fx real time; peak memory of the process "
      "then %.1f MB, %.1f MB of it the samples\n",
      longest.seconds, longest.notes, longest.transcribing,
      longest.seconds / longest.transcribing, longest.peakMegabytes,
      longest.seconds * kTranscriptionRate * sizeof(float) / 1e6);
  // This peak covers the whole run, so it is at least the peak reported for the longest recording.
  std::printf("Peak memory of the whole run: %.1f MB\n", PeakMegabytes());
  return 0;
}
