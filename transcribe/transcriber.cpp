#include "transcribe/transcriber.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "formats/octave_fit.h"
#include "notation/note_table.h"
#include "transcribe/note_finder.h"
#include "transcribe/pitch_track.h"
#include "transcribe/tempo_grid.h"

namespace quillora {
namespace {

// MIDI key of the composer's c1 (523 Hz).
constexpr std::int32_t kComposerC1Key = 72;
// The share of the analysis in the progress reported.
constexpr double kAnalysisShare = 0.95;
// A recording whose notes fill less of its sound than this holds no melody.
constexpr double kLeastMelodyShare = 0.4;
// A tuning this far from concert pitch, in cents, is worth a word.
constexpr double kNotableTuning = 15;
constexpr std::size_t kUncertainNamed = 5;
// A re-attack repeats a note only with this many seconds of it on either
// side; nearer a note's edge it is where the note's sound, or a room's echo
// of it, builds up.
constexpr double kShortestRepeat = 0.045;
// A dip this deep, in dB, is a gap between two notes wherever it lies.
constexpr float kClearGap = 15;
// One this deep (a gap half filled by a room's echo) repeats the note
// within this share of a 32nd of the grid, when at least this share of a
// 32nd of sound follows; shallower ones are a room's beating.
constexpr float kHalfFilledGap = 6;
constexpr double kOnGrid = 0.3;
constexpr double kRoomAfter = 0.5;
// A shallower dip still repeats the note on the melody's own beat: the
// step that every note's start and pause keep to, an eighth, say, where a
// room's beating seldom falls by chance.
constexpr float kGapOnBeat = 4;
constexpr double kBeatShare = 0.9;

constexpr const char* kNames[12] = {"c",  "c#", "d",  "d#", "e",  "f",
                                    "f#", "g",  "g#", "a",  "a#", "b"};

Transcription Refused(std::string error, bool cancelled = false) {
  Transcription result;
  result.error = std::move(error);
  result.cancelled = cancelled;
  return result;
}

std::string Plural(std::size_t count, const std::string& word) {
  return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

std::string Fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// A score of 1 at `good` or better, falling to 0 at `bad`.
double Score(double value, double good, double bad) {
  return std::clamp((value - bad) / (good - bad), 0.0, 1.0);
}

// How surely `note` holds its key: the weakest of its clarity, steadiness
// and nearness to the semitone.
double PitchConfidence(const HeardNote& note) {
  return std::min({Score(note.clarity, 0.85, 0.5),
                   Score(note.steadiness, 0.9, 0.5),
                   Score(std::abs(note.pitch - note.key), 0.2, 0.45)});
}

double Confidence(const HeardNote& note, const GridNote& grid) {
  return std::min({PitchConfidence(note),
                   Score(note.fundamentalShare, 0.4, 0.1),
                   Score(std::abs(grid.misfit), 0.2, 0.5)});
}

std::vector<NoteTiming> Timings(const std::vector<HeardNote>& notes) {
  std::vector<NoteTiming> timings;
  for (const HeardNote& note : notes) {
    timings.push_back({note.start, note.end, PitchConfidence(note)});
  }
  return timings;
}

// Whether `reattack` inside `run` starts the same key anew: a clear gap
// does, away from the run's edges; a shallower dip only where the grid of
// `unit` seconds (counted from `partStart`, where the run's current note
// starts) has a note start, with room for a note after it. A room's echoes
// beat off the grid.
bool RepeatsNote(const HeardNote& run, const Reattack& reattack,
                 double partStart, double unit, std::int32_t beatUnits) {
  if (reattack.rise - partStart < kShortestRepeat ||
      run.end - reattack.rise < kShortestRepeat) {
    return false;
  }
  if (reattack.depth >= kClearGap) return true;
  if (unit <= 0 || (run.end - reattack.rise) / unit < kRoomAfter) return false;
  const auto onGrid = [&](double step) {
    const double steps = (reattack.rise - partStart) / (step * unit);
    return std::round(steps) >= 1 &&
           std::abs(steps - std::round(steps)) * step <= kOnGrid;
  };
  if (reattack.depth >= kHalfFilledGap) return onGrid(1);
  return beatUnits > 1 && reattack.depth >= kGapOnBeat && onGrid(beatUnits);
}

// The melody's beat on `grid`, in 32nds: the longest of a quarter, an
// eighth and a 16th that nearly every note's start keeps to (a note or two
// heard out of place aside), else a 32nd.
std::int32_t BeatUnits(const TempoGrid& grid) {
  std::vector<std::int32_t> spans;
  for (std::size_t i = 0; i + 1 < grid.notes.size(); ++i) {
    const GridNote& note = grid.notes[i];
    if (note.units > 0) spans.push_back(note.units + note.restUnits);
  }
  for (const std::int32_t beat : {8, 4, 2}) {
    const auto kept =
        std::count_if(spans.begin(), spans.end(),
                      [&](std::int32_t span) { return span % beat == 0; });
    if (!spans.empty() &&
        static_cast<double>(kept) >= kBeatShare * spans.size()) {
      return beat;
    }
  }
  return 1;
}

void AppendTokens(std::int32_t units, const std::string& sign,
                  std::string& out) {
  for (const std::int32_t length : TiedLengths(units)) {
    if (!out.empty()) out.push_back(' ');
    out += std::to_string(length) + sign;
  }
}

std::string NoMelody(const HeardMelody& melody) {
  if (melody.soundSeconds < 0.05) {
    return "no melody found: the recording is silent";
  }
  return "no melody found: " + Fixed(melody.soundSeconds, 1) +
         " s of sound hold no steady single tone (noise, speech or chords?)";
}

}  // namespace

Transcription TranscribeMelody(std::span<const float> samples,
                               double sampleRate,
                               const TranscribeProgress& progress) {
  if (!(sampleRate >= kLowestTranscriptionRate &&
        sampleRate <= kHighestTranscriptionRate)) {
    return Refused("a sample rate of " + Fixed(sampleRate, 0) +
                   " Hz cannot be transcribed; rates from 8000 to 384000 Hz "
                   "can");
  }
  if (!std::all_of(samples.begin(), samples.end(),
                   [](float x) { return std::isfinite(x); })) {
    return Refused("the samples hold values that are no numbers");
  }
  const double seconds = static_cast<double>(samples.size()) / sampleRate;
  if (seconds > kLongestTranscription) {
    return Refused("the recording lasts " + RecordingTime(seconds) +
                   "; at most 10 minutes are transcribed");
  }

  // 1. The frames: levels first, then the pitch of those loud enough.
  std::vector<PitchFrame> frames = FrameLevels(samples, sampleRate);
  PitchTrackSettings settings;
  settings.searchFromLevel = SearchLevel(frames);
  const auto report = [&](double fraction) {
    if (progress.cancel && progress.cancel->load()) return false;
    if (progress.onProgress) progress.onProgress(kAnalysisShare * fraction);
    return true;
  };
  if (!TrackPitch(samples, sampleRate, frames, settings, report)) {
    return Refused("the transcription was cancelled", true);
  }

  // 2. The notes heard.
  const HeardMelody melody = FindNotes(samples, sampleRate, frames,
                                       MillisecondLevels(samples, sampleRate));
  double noteSeconds = 0;
  for (const HeardNote& note : melody.notes) {
    noteSeconds += note.end - note.start;
  }
  if (melody.notes.empty() ||
      noteSeconds < kLeastMelodyShare * melody.soundSeconds) {
    return Refused(NoMelody(melody));
  }

  // 3. The grid: first of the runs of one key, against which the
  // re-attacks inside them are judged; then of the notes.
  const TempoGrid runsGrid = FitTempo(Timings(melody.notes));
  const std::int32_t beatUnits = BeatUnits(runsGrid);
  std::vector<HeardNote> notes;
  for (const HeardNote& run : melody.notes) {
    std::vector<Reattack> repeats;
    double partStart = run.start;
    for (const Reattack& reattack : run.reattacks) {
      if (RepeatsNote(run, reattack, partStart, runsGrid.unitSeconds,
                      beatUnits)) {
        repeats.push_back(reattack);
        partStart = reattack.rise;
      }
    }
    for (HeardNote& note : SplitNote(run, repeats)) {
      notes.push_back(std::move(note));
    }
  }
  TempoGrid grid = FitTempo(Timings(notes));
  // The notes too short for the grid go; their time is the note's before.
  std::size_t tooShort = 0;
  for (std::size_t i = notes.size(); i-- > 0;) {
    if (grid.notes[i].units > 0) continue;
    ++tooShort;
    notes.erase(notes.begin() + static_cast<std::ptrdiff_t>(i));
    grid.notes.erase(grid.notes.begin() + static_cast<std::ptrdiff_t>(i));
  }
  if (notes.empty()) return Refused(NoMelody(melody));

  // 4. The composer's notes, in the phone's octaves.
  Transcription result;
  result.tempo = grid.tempo;
  result.tuningCents = 100 * melody.tuning;
  std::vector<std::int32_t> octaves;
  for (const HeardNote& note : notes) {
    const std::int32_t fromC1 = note.key - kComposerC1Key;
    octaves.push_back((fromC1 >= 0 ? fromC1 / 12 : (fromC1 - 11) / 12) + 1);
  }
  const OctaveFit fit = FitOctaves(octaves);
  if (fit.shift != 0) result.warnings.push_back(OctaveShiftWarning(fit.shift));
  for (const OctaveFit::Fold& fold : fit.folds) {
    const std::int32_t folded = octaves[fold.position];
    result.warnings.push_back(
        "note " + std::to_string(fold.position + 1) + " lies " +
        Plural(static_cast<std::size_t>(std::abs(fold.octaveOutside - folded)),
               "octave") +
        (fold.octaveOutside < folded ? " below" : " above") +
        " the phone's range and was moved into octave " +
        std::to_string(folded));
  }

  std::vector<std::string> uncertain;
  std::size_t tokenCount = 0;
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const HeardNote& heard = notes[i];
    const GridNote& length = grid.notes[i];
    TranscribedNote note;
    note.semitone = (heard.key % 12 + 12) % 12;
    note.octave = octaves[i];
    note.units = length.units;
    note.restUnits = length.restUnits;
    AppendTokens(note.units,
                 kNames[note.semitone] + std::to_string(note.octave),
                 note.tokens);
    AppendTokens(note.restUnits, "-", note.tokens);
    note.startSeconds = heard.start;
    note.endSeconds = heard.end;
    note.confidence = Confidence(heard, length);
    if (note.confidence < kUncertainNote) {
      uncertain.push_back("note " + std::to_string(i + 1) + " (" +
                          note.tokens.substr(0, note.tokens.find(' ')) +
                          " at " + RecordingTime(heard.start) +
                          ", confidence " + Fixed(note.confidence, 2) + ")");
    }
    if (!result.notes.empty()) result.notes.push_back(' ');
    result.notes += note.tokens;
    tokenCount +=
        TiedLengths(note.units).size() + TiedLengths(note.restUnits).size();
    result.heard.push_back(std::move(note));
  }
  if (tokenCount > static_cast<std::size_t>(NoteTable::kCapacity)) {
    return Refused("the melody needs " + std::to_string(tokenCount) +
                   " notes and pauses; the phone's composer takes at most " +
                   std::to_string(NoteTable::kCapacity));
  }

  if (!uncertain.empty()) {
    std::string warning =
        Plural(uncertain.size(), "note") + " may be wrong; listen to ";
    for (std::size_t i = 0; i < std::min(uncertain.size(), kUncertainNamed);
         ++i) {
      warning += (i == 0 ? "" : ", ") + uncertain[i];
    }
    if (uncertain.size() > kUncertainNamed) {
      warning += " and " + std::to_string(uncertain.size() - kUncertainNamed) +
                 " more";
    }
    result.warnings.push_back(warning);
  }
  if (tooShort > 0) {
    result.warnings.push_back(Plural(tooShort, "sound") +
                              " too short for the phone's 32nd notes at "
                              "tempo " +
                              std::to_string(grid.tempo) + " were left out");
  }
  if (melody.leftOut > 0) {
    result.warnings.push_back(
        Plural(melody.leftOut, "sound") + " of no clear single pitch (" +
        Fixed(melody.leftOutSeconds, 2) + " s in all) were left out");
  }
  if (std::abs(result.tuningCents) >= kNotableTuning) {
    result.warnings.push_back(
        "the recording is tuned " + Fixed(std::abs(result.tuningCents), 0) +
        " cents " + (result.tuningCents > 0 ? "sharp" : "flat") +
        " of concert pitch; its notes were read at its own tuning");
  }
  if (progress.onProgress) progress.onProgress(1.0);
  return result;
}

std::string RecordingTime(double seconds) {
  char text[32];
  const auto minutes = static_cast<int>(seconds / 60);
  std::snprintf(text, sizeof text, "%d:%05.2f", minutes,
                seconds - 60.0 * minutes);
  return text;
}

}  // namespace quillora
