/*
 * Turns a MIDI file into one melody for the phone's composer: a string of length-and-pitch tokens,
 * a tempo, a title and warnings, or a refusal with its reason. ImportMidi drives it: ReadMidiFile
 * gives the tracks, ReadNotes pairs note-ons with note-offs, ListParts groups the notes by track
 * and channel into scored parts, and ChooseParts picks parts as the options say. OneLine reduces
 * the chosen notes to a single line, TickClock turns ticks into milliseconds through the tempo
 * changes and finds the tempo that lasts longest, and PlaceOnGrid snaps the line to 32nd-note
 * steps at that tempo. The token count is checked against the composer's capacity before the
 * octaves are fitted and the tokens written. A refusal keeps the parts list, so the caller can
 * still show the parts or choose one.
 */
#include "formats/midi_import.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string_view>

#include "base/tempo.h"
#include "base/text_ops.h"
#include "formats/midi_file.h"
#include "formats/octave_fit.h"
#include "notation/note_table.h"

namespace quillora {
namespace {

// MIDI channel 10 counted from zero: parts on it are marked as percussion and are left out of
// automatic choice unless the options include percussion.
constexpr std::uint8_t kPercussionChannel = 9;
// The tempo MIDI assumes before any tempo event: the first clock segment starts with it at tick 0.
constexpr std::uint32_t kMidiDefaultTempo = 500'000;  // 120 per minute
// The composer's shortest note is a 32nd: the grid's step.
constexpr std::int64_t kStepsPerWholeNote = 32;
// MIDI key of the composer's c1 (523 Hz, "C5").
constexpr std::int32_t kComposerC1Key = 72;

// General MIDI's instrument names, indexed by program number 0..127; entries 32 to 39 are the
// basses that DescribePart scores down.
constexpr std::array<std::string_view, 128> kGeneralMidiPrograms = {
    "Acoustic Grand Piano",
    "Bright Acoustic Piano",
    "Electric Grand Piano",
    "Honky-tonk Piano",
    "Electric Piano 1",
    "Electric Piano 2",
    "Harpsichord",
    "Clavinet",
    "Celesta",
    "Glockenspiel",
    "Music Box",
    "Vibraphone",
    "Marimba",
    "Xylophone",
    "Tubular Bells",
    "Dulcimer",
    "Drawbar Organ",
    "Percussive Organ",
    "Rock Organ",
    "Church Organ",
    "Reed Organ",
    "Accordion",
    "Harmonica",
    "Tango Accordion",
    "Acoustic Guitar (nylon)",
    "Acoustic Guitar (steel)",
    "Electric Guitar (jazz)",
    "Electric Guitar (clean)",
    "Electric Guitar (muted)",
    "Overdriven Guitar",
    "Distortion Guitar",
    "Guitar Harmonics",
    "Acoustic Bass",
    "Electric Bass (finger)",
    "Electric Bass (pick)",
    "Fretless Bass",
    "Slap Bass 1",
    "Slap Bass 2",
    "Synth Bass 1",
    "Synth Bass 2",
    "Violin",
    "Viola",
    "Cello",
    "Contrabass",
    "Tremolo Strings",
    "Pizzicato Strings",
    "Orchestral Harp",
    "Timpani",
    "String Ensemble 1",
    "String Ensemble 2",
    "Synth Strings 1",
    "Synth Strings 2",
    "Choir Aahs",
    "Voice Oohs",
    "Synth Voice",
    "Orchestra Hit",
    "Trumpet",
    "Trombone",
    "Tuba",
    "Muted Trumpet",
    "French Horn",
    "Brass Section",
    "Synth Brass 1",
    "Synth Brass 2",
    "Soprano Sax",
    "Alto Sax",
    "Tenor Sax",
    "Baritone Sax",
    "Oboe",
    "English Horn",
    "Bassoon",
    "Clarinet",
    "Piccolo",
    "Flute",
    "Recorder",
    "Pan Flute",
    "Blown Bottle",
    "Shakuhachi",
    "Whistle",
    "Ocarina",
    "Lead 1 (square)",
    "Lead 2 (sawtooth)",
    "Lead 3 (calliope)",
    "Lead 4 (chiff)",
    "Lead 5 (charang)",
    "Lead 6 (voice)",
    "Lead 7 (fifths)",
    "Lead 8 (bass + lead)",
    "Pad 1 (new age)",
    "Pad 2 (warm)",
    "Pad 3 (polysynth)",
    "Pad 4 (choir)",
    "Pad 5 (bowed)",
    "Pad 6 (metallic)",
    "Pad 7 (halo)",
    "Pad 8 (sweep)",
    "FX 1 (rain)",
    "FX 2 (soundtrack)",
    "FX 3 (crystal)",
    "FX 4 (atmosphere)",
    "FX 5 (brightness)",
    "FX 6 (goblins)",
    "FX 7 (echoes)",
    "FX 8 (sci-fi)",
    "Sitar",
    "Banjo",
    "Shamisen",
    "Koto",
    "Kalimba",
    "Bagpipe",
    "Fiddle",
    "Shanai",
    "Tinkle Bell",
    "Agogo",
    "Steel Drums",
    "Woodblock",
    "Taiko Drum",
    "Melodic Tom",
    "Synth Drum",
    "Reverse Cymbal",
    "Guitar Fret Noise",
    "Breath Noise",
    "Seashore",
    "Bird Tweet",
    "Telephone Ring",
    "Helicopter",
    "Applause",
    "Gunshot",
};

// Pitch-class names for MidiKeyName, sharps only, indexed by key modulo 12.
constexpr std::string_view kNoteNames[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                             "F#", "G",  "G#", "A",  "A#", "B"};

// One note of the file, in ticks; `end` is after `start`.
struct Note {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  std::int32_t key = 0;
  // Index into the span of tracks handed to ReadNotes, which after a format 2 cut holds only the
  // first track.
  std::size_t track = 0;
  std::uint8_t channel = 0;
};

// The composer's octave of a MIDI key: 1 for keys 72 to 83, 0 below them,
// and so on.
std::int32_t ComposerOctave(std::int32_t key) {
  // Adding 120 keeps the dividend positive for every MIDI key, so integer division rounds down:
  // key 72 gives 120 / 12 - 9 = 1, key 60 gives 0, key 59 gives 107 / 12 - 9 = -1, key 0 gives -5.
  return (key - kComposerC1Key + 120) / 12 - 9;
}

// The count and the word, with an s unless the count is 1: Plural(0, "note") is "0 notes".
std::string Plural(std::size_t count, std::string_view word) {
  return std::to_string(count) + " " + std::string(word) +
         (count == 1 ? "" : "s");
}

// Pairs each note-on of `track` with the note-off that ends it. Returns the
// number of notes that had none and end with the track.
std::size_t PairNotes(const MidiTrack& track, std::size_t trackIndex,
                      std::vector<Note>& notes) {
  // For each channel and key, the index in `notes` of the note sounding there, if any; indices
  // stay valid as `notes` grows, where references would not.
  std::array<std::optional<std::size_t>, 16 * 128> sounding;
  const auto slot = [](const MidiEvent& event) {
    return std::size_t{event.channel} * 128 + (event.key & 0x7F);
  };
  const auto end = [&](std::size_t note, std::uint64_t tick) {
    notes[note].end = tick;
  };
  std::vector<std::size_t> unmatchedOffs;
  const std::vector<MidiEvent>& events = track.events;
  // Events are handled one tick at a time: [first, last) is the run sharing one tick.
  for (std::size_t first = 0; first < events.size();) {
    const std::uint64_t tick = events[first].tick;
    std::size_t last = first;
    while (last < events.size() && events[last].tick == tick) ++last;
    // At one tick the offs come first, so that a repeated note is two notes
    // whichever order the file gives them in.
    unmatchedOffs.clear();
    for (std::size_t i = first; i < last; ++i) {
      const MidiEvent& event = events[i];
      if (event.kind == MidiEventKind::kNoteOff) {
        if (const std::optional<std::size_t> note = sounding[slot(event)]) {
          end(*note, tick);
          sounding[slot(event)].reset();
        } else {
          // An off with nothing sounding waits until this tick's ons are in, so that an on and an
          // off at the same tick still pair up.
          unmatchedOffs.push_back(slot(event));
        }
      } else if (event.kind == MidiEventKind::kAllNotesOff) {
        // Controllers 120 and 123 end every note on the event's channel.
        for (std::size_t key = 0; key < 128; ++key) {
          std::optional<std::size_t>& note =
              sounding[std::size_t{event.channel} * 128 + key];
          if (note) end(*note, tick);
          note.reset();
        }
      }
    }
    for (std::size_t i = first; i < last; ++i) {
      const MidiEvent& event = events[i];
      if (event.kind != MidiEventKind::kNoteOn) continue;
      // A second on for a key already sounding ends the first note there, so overlapping repeats
      // become consecutive notes.
      if (const std::optional<std::size_t> note = sounding[slot(event)]) {
        end(*note, tick);
      }
      sounding[slot(event)] = notes.size();
      // Start and end both at this tick; the end moves when an off, a new on, an all-notes-off or
      // the track's end comes.
      notes.push_back({tick, tick, event.key, trackIndex, event.channel});
    }
    // An off at the same tick as its on and with nothing else to end: a
    // note of no length, dropped below.
    for (const std::size_t key : unmatchedOffs) {
      if (sounding[key]) end(*sounding[key], tick);
      sounding[key].reset();
    }
    first = last;
  }
  // Notes still sounding end at the track's end: its end-of-track tick or its last event,
  // whichever is later.
  const std::uint64_t trackEnd =
      std::max(track.endTick, events.empty() ? 0 : events.back().tick);
  std::size_t unended = 0;
  for (const std::optional<std::size_t>& note : sounding) {
    if (!note) continue;
    end(*note, trackEnd);
    // Only notes left with a length count as unended; one starting at the track's end has none and
    // is dropped by ReadNotes.
    if (trackEnd > notes[*note].start) ++unended;
  }
  return unended;
}

// Ticks as milliseconds, through every tempo change.
class TickClock {
 public:
  // The tempo events of all tracks make one tempo map; the stable sort keeps track order at equal
  // ticks, so of several tempos at one tick the one from the later track wins by overwriting.
  TickClock(const MidiFile& file, std::span<const MidiTrack> tracks) {
    std::vector<MidiEvent> tempos;
    for (const MidiTrack& track : tracks) {
      for (const MidiEvent& event : track.events) {
        if (event.kind == MidiEventKind::kTempo) tempos.push_back(event);
      }
    }
    std::stable_sort(
        tempos.begin(), tempos.end(),
        [](const MidiEvent& a, const MidiEvent& b) { return a.tick < b.tick; });
    // Milliseconds per tick for each microsecond per quarter: with 480 ticks per quarter, 1 /
    // 480000.
    if (file.ticksPerQuarter > 0) {
      millisecondsPerTickAndMicrosecond_ = 1.0 / 1000.0 / file.ticksPerQuarter;
    } else {
      // With SMPTE timing, tempo events do not change time: 25 frames of 40 ticks make 1 ms per
      // tick.
      const double frames =
          file.framesPerSecond == 29 ? 29.97 : file.framesPerSecond;
      smpteMillisecondsPerTick_ = 1000.0 / (frames * file.ticksPerFrame);
    }
    // The default tempo holds until a tempo event at a later tick; one at tick 0 replaces it in
    // place.
    segments_.push_back({0, 0.0, kMidiDefaultTempo});
    for (const MidiEvent& tempo : tempos) {
      if (tempo.tick == segments_.back().tick) {
        segments_.back().microsecondsPerQuarter = tempo.microsecondsPerQuarter;
      } else {
        // Milliseconds runs while segments_ is still being built; the sorted order makes the
        // newest segment the one that holds at this tick.
        const double at = Milliseconds(tempo.tick);
        segments_.push_back({tempo.tick, at, tempo.microsecondsPerQuarter});
      }
    }
  }

  // The start of the segment holding the tick, plus the ticks since then at that segment's tempo:
  // at 480 ticks per quarter and 500000 microseconds, tick 960 is 960 × 500000 / 1000 / 480 = 1000
  // ms.
  double Milliseconds(std::uint64_t tick) const {
    if (smpteMillisecondsPerTick_ > 0) {
      return static_cast<double>(tick) * smpteMillisecondsPerTick_;
    }
    const Segment& segment = SegmentAt(tick);
    return segment.milliseconds + static_cast<double>(tick - segment.tick) *
                                      segment.microsecondsPerQuarter *
                                      millisecondsPerTickAndMicrosecond_;
  }

  // The tempo that holds for the most milliseconds between the two ticks,
  // in whole quarter notes per minute, and how many such tempos there are.
  std::pair<std::int64_t, std::size_t> LongestTempo(std::uint64_t from,
                                                    std::uint64_t to) const {
    // Milliseconds summed per rounded tempo, so segments whose tempos round alike count as one:
    // 500000 and 500001 microseconds both give 120.
    std::map<std::int64_t, double> millisecondsAt;
    for (std::size_t i = 0; i < segments_.size(); ++i) {
      const std::uint64_t start = std::max(from, segments_[i].tick);
      const std::uint64_t end =
          i + 1 < segments_.size() ? std::min(to, segments_[i + 1].tick) : to;
      // Segments wholly outside [from, to) add nothing.
      if (start >= end) continue;
      const std::int64_t perMinute =
          std::llround(60'000'000.0 / segments_[i].microsecondsPerQuarter);
      millisecondsAt[perMinute] += Milliseconds(end) - Milliseconds(start);
    }
    // When `from` is not before `to`, no segment counts, and the tempo at `from` is given as the
    // only one.
    if (millisecondsAt.empty()) {
      return {
          std::llround(60'000'000.0 / SegmentAt(from).microsecondsPerQuarter),
          1};
    }
    // On equal time max_element keeps the first entry, which is the slower tempo since the map is
    // ordered by tempo.
    const auto longest = std::max_element(
        millisecondsAt.begin(), millisecondsAt.end(),
        [](const auto& a, const auto& b) { return a.second < b.second; });
    return {longest->first, millisecondsAt.size()};
  }

 private:
  struct Segment {
    std::uint64_t tick;
    double milliseconds;
    std::uint32_t microsecondsPerQuarter;
  };

  // The last segment starting at or before the tick; segments_ begins at tick 0, so there always
  // is one.
  const Segment& SegmentAt(std::uint64_t tick) const {
    const auto after = std::upper_bound(
        segments_.begin(), segments_.end(), tick,
        [](std::uint64_t t, const Segment& s) { return t < s.tick; });
    return *(after - 1);
  }

  std::vector<Segment> segments_;
  double millisecondsPerTickAndMicrosecond_ = 0.0;
  double smpteMillisecondsPerTick_ = 0.0;
};

// A 64th note in ticks: notes that start closer than this start together.
std::uint64_t SixtyFourthTicks(const MidiFile& file) {
  // A quarter holds 16 64ths: 480 ticks per quarter give 30.
  if (file.ticksPerQuarter > 0) {
    return static_cast<std::uint64_t>(file.ticksPerQuarter) / 16;
  }
  // With SMPTE timing, a 64th at 120 quarter notes per minute: 31.25 ms.
  return static_cast<std::uint64_t>(0.03125 * file.framesPerSecond *
                                    file.ticksPerFrame);
}

// True when any of the words occurs anywhere in the name; the words are lowercase, so callers
// lower the name first.
bool NameHasAny(std::string_view lowerName,
                std::initializer_list<std::string_view> words) {
  return std::any_of(words.begin(), words.end(), [&](std::string_view word) {
    return lowerName.find(word) != std::string_view::npos;
  });
}

// Fills in the statistics of `part` from its notes, sorted by start, and
// scores it (see the header).
void DescribePart(MidiPart& part, std::span<const Note> notes,
                  std::uint64_t together) {
  // ListParts passes each part at least one note, so the lowest and highest keys always move off
  // their starting 127 and 0.
  part.noteCount = static_cast<std::int32_t>(notes.size());
  part.lowestKey = 127;
  part.highestKey = 0;
  double keySum = 0;
  std::size_t starts = 0;
  std::uint64_t chordStart = 0;
  // A note sounds with another when an earlier one still sounds at its
  // start, or the next one starts before it ends.
  std::size_t inChords = 0;
  std::uint64_t latestEnd = 0;
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const Note& note = notes[i];
    part.lowestKey = std::min(part.lowestKey, note.key);
    part.highestKey = std::max(part.highestKey, note.key);
    keySum += note.key;
    // Starts within `together` of the chord's first start count as one onset: with 30 ticks, notes
    // at 0, 20 and 40 make two onsets, since 40 is past 0 + 30.
    if (i == 0 || note.start > chordStart + together) {
      ++starts;
      chordStart = note.start;
    }
    // latestEnd covers every earlier note, not only the one before; both tests allow `together` of
    // overlap before a note counts as sounding with another.
    const bool sharesStart = i > 0 && latestEnd > note.start + together;
    const bool sharesEnd =
        i + 1 < notes.size() && notes[i + 1].start + together < note.end;
    if (sharesStart || sharesEnd) ++inChords;
    latestEnd = std::max(latestEnd, note.end);
  }
  part.chordShare =
      notes.empty() ? 0.0 : static_cast<double>(inChords) / notes.size();

  // The pitch factor doubles for each octave above middle C and halves below, capped at 2^1.5 from
  // key 78 up: 100 onsets, no chords and a mean key of 72 score 10 × 1 × 2 = 20.
  const double meanKey = notes.empty() ? 60.0 : keySum / notes.size();
  // A part wholly in chords keeps a tenth, which squared leaves a hundredth of its score.
  const double monophony = 1.0 - 0.9 * part.chordShare;
  double score = std::sqrt(static_cast<double>(starts)) * monophony *
                 monophony *
                 std::min(std::exp2((meanKey - 60.0) / 12.0), std::exp2(1.5));
  const std::string name = ToLowerAscii(part.name);
  // Names that suggest a melody multiply by 4 and names that suggest accompaniment divide by 4; a
  // name matching both lists ends where it began.
  if (NameHasAny(name, {"melod", "lead", "vocal", "voice", "solo", "sing",
                        "tune", "theme"})) {
    score *= 4;
  }
  if (NameHasAny(name, {"bass", "drum", "perc", "chord", "accomp", "pad",
                        "harmon", "rhythm", "backing"})) {
    score /= 4;
  }
  // General MIDI's bass programs, divided again on top of any name penalty.
  if (part.program >= 32 && part.program <= 39) score /= 4;
  part.melodyScore = score;
}

std::string ComposerToken(std::int64_t length, std::int32_t key,
                          std::int32_t octave) {
  // A token is the length (1 for a whole to 32 for a 32nd), then the pitch name and the octave
  // digit, as "4d1"; a rest is the length and "-", as "8-".
  static constexpr std::string_view kComposerNames[12] = {
      "c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "b"};
  std::string token = std::to_string(length);
  if (key < 0) return token + "-";
  token += kComposerNames[key % 12];
  token += static_cast<char>('0' + octave);
  return token;
}

// The composer's lengths for `steps` 32nds, longest first: 11 steps are
// 4, 16 and 32.
void AppendTokens(std::int64_t steps, std::int32_t key, std::int32_t octave,
                  std::string& out) {
  // Lengths run 1, 2, 4 up to 32, each `size` 32nds long; only wholes repeat, and each shorter
  // length appears at most once, as one bit of the remainder: 40 steps give "1" and "4".
  for (std::int64_t length = 1; length <= kStepsPerWholeNote; length *= 2) {
    const std::int64_t size = kStepsPerWholeNote / length;
    const std::int64_t count = length == 1 ? steps / size : (steps / size) % 2;
    for (std::int64_t i = 0; i < count; ++i) {
      // One space between tokens, across calls too, since `out` gathers the whole melody.
      if (!out.empty()) out.push_back(' ');
      out += ComposerToken(length, key, octave);
    }
  }
}

// The number of tokens AppendTokens writes for these steps, without writing them: 11 steps make 0
// + popcount(11) = 3.
std::int64_t TokenCount(std::int64_t steps) {
  return steps / kStepsPerWholeNote +
         std::popcount(static_cast<std::uint64_t>(steps % kStepsPerWholeNote));
}

// A note of the melody on the composer's grid.
struct PlacedNote {
  std::int64_t start = 0;  // 32nds from the first note
  // Set only in the second pass of PlaceOnGrid, from endMilliseconds.
  std::int64_t end = 0;
  double endMilliseconds = 0;  // from the first note, before rounding
  std::int32_t key = 0;
  std::int32_t octave = 0;
};

// Clears what would describe a melody but keeps the parts, so the caller can still list them or
// choose one.
MidiImport Refused(MidiImport result, std::string reason) {
  result.error = std::move(reason);
  result.title.clear();
  result.tempo = 0;
  result.notes.clear();
  result.warnings.clear();
  return result;
}

std::string WholeMilliseconds(double milliseconds) {
  return std::to_string(std::llround(milliseconds)) + " ms";
}

// The notes of every track, sorted by part (track, then channel), then by
// start.
std::vector<Note> ReadNotes(std::span<const MidiTrack> tracks,
                            std::vector<std::string>& warnings) {
  std::vector<Note> notes;
  std::size_t unended = 0;
  for (std::size_t t = 0; t < tracks.size(); ++t) {
    unended += PairNotes(tracks[t], t, notes);
  }
  // Notes of no length: an off at the tick of its on, or a note that began where its track ends.
  std::erase_if(notes, [](const Note& note) { return note.end <= note.start; });
  if (unended > 0) {
    warnings.push_back(Plural(unended, "note") +
                       " had no end in the file and last to the end of "
                       "their track");
  }
  // Stable, so notes of one part starting together keep their pairing order; each part's notes end
  // up contiguous, which ListParts relies on.
  std::stable_sort(notes.begin(), notes.end(),
                   [](const Note& a, const Note& b) {
                     if (a.track != b.track) return a.track < b.track;
                     if (a.channel != b.channel) return a.channel < b.channel;
                     return a.start < b.start;
                   });
  return notes;
}

// Lists the parts that `notes` (as ReadNotes gives them) form, and returns
// the index of each note's part.
std::vector<std::size_t> ListParts(std::span<const MidiTrack> tracks,
                                   std::span<const Note> notes,
                                   std::uint64_t together,
                                   std::vector<MidiPart>& parts) {
  // Each channel's program: the first set in a track, and the first set in
  // any (format 1 files often set every channel up in their first track).
  std::vector<std::array<std::int32_t, 16>> trackProgram(tracks.size());
  // -1 stands for no program change yet; in both tables the first change for a channel wins.
  std::array<std::int32_t, 16> anyTrackProgram;
  anyTrackProgram.fill(-1);
  for (std::size_t t = 0; t < tracks.size(); ++t) {
    trackProgram[t].fill(-1);
    for (const MidiEvent& event : tracks[t].events) {
      if (event.kind != MidiEventKind::kProgramChange) continue;
      for (std::int32_t* program : {&trackProgram[t][event.channel & 0x0F],
                                    &anyTrackProgram[event.channel & 0x0F]}) {
        if (*program < 0) *program = event.program;
      }
    }
  }
  // partOf[i] is the index in `parts` of the part holding notes[i].
  std::vector<std::size_t> partOf(notes.size());
  for (std::size_t first = 0; first < notes.size();) {
    const std::size_t trackIndex = notes[first].track;
    const std::uint8_t channel = notes[first].channel;
    std::size_t last = first;
    // A part is one run of consecutive notes sharing track and channel; the sort in ReadNotes
    // makes each run a whole part.
    while (last < notes.size() && notes[last].track == trackIndex &&
           notes[last].channel == channel) {
      partOf[last++] = parts.size();
    }
    MidiPart& part = parts.emplace_back();
    const MidiTrack& track = tracks[trackIndex];
    // Number, track and channel count from 1 for display; part.number - 1 is the part's index in
    // parts.
    part.number = static_cast<std::int32_t>(parts.size());
    part.track = static_cast<std::int32_t>(trackIndex) + 1;
    part.channel = channel + 1;
    part.name = std::string(
        Trim(track.name.empty() ? track.instrumentName : track.name));
    // A program set in the part's own track wins over one set in any track; -1 when neither
    // exists.
    part.program = trackProgram[trackIndex][channel] >= 0
                       ? trackProgram[trackIndex][channel]
                       : anyTrackProgram[channel];
    part.percussion = channel == kPercussionChannel;
    // With no program change, the instrument shown is program 0's name.
    part.instrument = part.percussion
                          ? "Percussion"
                          : GeneralMidiProgramName(std::max(part.program, 0));
    DescribePart(part, notes.subspan(first, last - first), together);
    first = last;
  }
  return partOf;
}

// Marks the parts that the options choose, and says which in a warning
// when the file has others. Returns why none can be chosen, or nothing.
std::string ChooseParts(const MidiImportOptions& options, MidiImport& result,
                        std::vector<bool>& chosen) {
  // Percussion parts are eligible only when the options include percussion; choosing a part by
  // number ignores this.
  const auto eligible = [&](const MidiPart& part) {
    return options.includePercussion || !part.percussion;
  };
  for (const MidiPart& part : result.parts) {
    // The default is the eligible part with the highest melody score; defaultPart 0 means none is
    // set yet, so the first eligible part takes it, and on a tie the earlier part stays.
    if (eligible(part) &&
        (result.defaultPart == 0 ||
         part.melodyScore > result.parts[result.defaultPart - 1].melodyScore)) {
      result.defaultPart = part.number;
    }
  }
  const std::size_t partCount = result.parts.size();
  chosen.assign(partCount, false);
  if (options.part == kAllMidiParts) {
    for (const MidiPart& part : result.parts) {
      chosen[part.number - 1] = eligible(part);
    }
  } else if (options.part == 0) {
    // Part 0 picks the default, when there is one.
    if (result.defaultPart > 0) chosen[result.defaultPart - 1] = true;
  } else if (options.part >= 1 &&
             static_cast<std::size_t>(options.part) <= partCount) {
    // A number in range chooses that part even when it is percussion.
    chosen[options.part - 1] = true;
  } else {
    return "there is no part " + std::to_string(options.part) +
           ": the file has " + Plural(partCount, "part");
  }
  const auto chosenCount =
      static_cast<std::size_t>(std::count(chosen.begin(), chosen.end(), true));
  // Nothing is chosen only when no part is eligible, which with percussion left out means every
  // part is on channel 10.
  if (chosenCount == 0) {
    return "the file's only notes are percussion (channel 10), which has no "
           "melody; choose its part by number to import it anyway";
  }

  if (options.part == kAllMidiParts) {
    result.warnings.push_back("the melody comes from all " +
                              Plural(chosenCount, "part") + " at once");
  } else if (partCount > 1) {
    // With one chosen part, it is the default when the option is 0, else the part numbered.
    const MidiPart& part =
        result
            .parts[static_cast<std::size_t>(
                       options.part == 0 ? result.defaultPart : options.part) -
                   1];
    result.warnings.push_back(
        "the file has " + Plural(partCount, "part") +
        "; the melody comes from part " + std::to_string(part.number) +
        (part.name.empty() ? "" : " (" + part.name + ")") +
        " and the others were left out");
  }
  // One warning, however many percussion parts are chosen.
  for (const MidiPart& part : result.parts) {
    if (chosen[part.number - 1] && part.percussion) {
      result.warnings.push_back(
          "percussion (channel 10) plays drum sounds, not pitches; its keys "
          "were read as notes");
      break;
    }
  }
  return {};
}

// One line from many notes: the highest note of each chord, each ending
// where the next one starts (see the header).
std::vector<Note> OneLine(std::vector<Note> notes, std::uint64_t together) {
  // By start, and at one start the higher key first.
  std::stable_sort(notes.begin(), notes.end(),
                   [](const Note& a, const Note& b) {
                     if (a.start != b.start) return a.start < b.start;
                     return a.key > b.key;
                   });
  std::vector<Note> line;
  for (std::size_t first = 0; first < notes.size();) {
    const std::uint64_t start = notes[first].start;
    Note top = notes[first];
    std::size_t last = first;
    // A group is every note starting within `together` of its first note; its top is the highest
    // key among them, lasting as long as that key's longest note.
    for (; last < notes.size() && notes[last].start <= start + together;
         ++last) {
      if (notes[last].key > top.key) top = notes[last];
      if (notes[last].key == top.key) {
        top.end = std::max(top.end, notes[last].end);
      }
    }
    first = last;
    // The group starts at its first note's tick even when the top note starts a little later.
    top.start = start;
    if (!line.empty()) {
      Note& current = line.back();
      // An earlier higher note still sounding past this group's window wins and the group is left
      // out; otherwise the earlier note is cut where this one starts: C5 from 0 to 960 drops an E4
      // at 480, but a G5 at 480 cuts the C5 to end at 480.
      if (current.end > start + together && current.key > top.key) continue;
      current.end = std::min(current.end, start);
    }
    line.push_back(top);
  }
  return line;
}

// The line on the grid of `step` milliseconds, counted from `origin`; with
// warnings for the notes that moved and those left out. Empty when the
// melody is too long for the grid's numbers.
std::vector<PlacedNote> PlaceOnGrid(std::span<const Note> line,
                                    const TickClock& clock, double origin,
                                    double step, std::int32_t tempo,
                                    std::vector<std::string>& warnings) {
  std::vector<PlacedNote> placed;
  // `moved` counts notes shifted by 1 ms or more; `dropped` counts notes with no step left for
  // them.
  std::size_t moved = 0, dropped = 0;
  double largestMove = 0;
  for (const Note& note : line) {
    const double start = clock.Milliseconds(note.start) - origin;
    const double end = clock.Milliseconds(note.end) - origin;
    // An end beyond 10^15 steps is too far for the grid's numbers; the empty result makes
    // ImportMidi refuse the melody.
    if (end / step > 1e15) return {};
    std::int64_t gridStart = std::llround(start / step);
    // Two notes never share a step: a note that rounds onto or before the one before goes one step
    // after it.
    if (!placed.empty() && gridStart <= placed.back().start) {
      gridStart = placed.back().start + 1;
    }
    const double move = gridStart * step - start;
    // Only a note pushed later by more than one step is dropped; the small tolerance keeps a move
    // of exactly one step, blurred by floating-point error, from counting as more.
    if (move > step * (1 + 1e-9)) {
      // No room within a 32nd: the note before takes its time.
      ++dropped;
      // placed is not empty here: the first note lies at 0 ms from origin and never moves.
      placed.back().endMilliseconds =
          std::max(placed.back().endMilliseconds, end);
      continue;
    }
    if (std::abs(move) >= 1.0) {
      ++moved;
      largestMove = std::max(largestMove, std::abs(move));
    }
    placed.push_back({gridStart, 0, end, note.key, ComposerOctave(note.key)});
  }
  // Ends round up: players shorten notes to detach them, the composer
  // writes them whole. A hundredth of a step absorbs the ticks' rounding.
  for (std::size_t i = 0; i < placed.size(); ++i) {
    // Each end lies between one step after its start and the next note's start: at 62.5 ms a step,
    // an end at 260 ms gives ceil(4.16 - 0.01) = 5, one at 250.3 ms gives ceil(3.9948) = 4.
    const std::int64_t limit = i + 1 < placed.size()
                                   ? placed[i + 1].start
                                   : std::numeric_limits<std::int64_t>::max();
    placed[i].end = std::clamp<std::int64_t>(
        static_cast<std::int64_t>(
            std::ceil(placed[i].endMilliseconds / step - 0.01)),
        placed[i].start + 1, limit);
  }
  if (moved > 0) {
    warnings.push_back(Plural(moved, "note") +
                       " moved onto the phone's grid of 32nd notes, by at "
                       "most " +
                       WholeMilliseconds(largestMove));
  }
  if (dropped > 0) {
    warnings.push_back(Plural(dropped, "note") +
                       " too short for the phone's 32nd notes at tempo " +
                       std::to_string(tempo) + " were left out");
  }
  return placed;
}

}  // namespace

// Octaves as MIDI names them, with middle C (60) as C4: 60 gives 180 / 12 - 11 = 4, key 0 gives
// C-1; the +120 and the double modulo keep names and octaves right below zero too.
std::string MidiKeyName(std::int32_t key) {
  const std::int32_t octave = (key + 120) / 12 - 11;
  return std::string(kNoteNames[(key % 12 + 12) % 12]) + std::to_string(octave);
}

std::string GeneralMidiProgramName(std::int32_t program) {
  // Program numbers count from 0; outside 0..127 the name is an empty string.
  if (program < 0 || program >= 128) return {};
  return std::string(kGeneralMidiPrograms[static_cast<std::size_t>(program)]);
}

MidiImport ImportMidi(std::span<const std::uint8_t> bytes,
                      const MidiImportOptions& options) {
  MidiImport result;
  MidiFileRead read = ReadMidiFile(bytes);
  // A refused read keeps no warnings; a damaged file read in part carries its warnings into the
  // import's.
  if (!read.ok()) return Refused(std::move(result), std::move(read.error));
  result.warnings = std::move(read.warnings);
  const MidiFile& file = read.file;
  std::span<const MidiTrack> tracks = file.tracks;
  // Format 2 tracks are separate patterns, not parts of one piece, so only the first is used; the
  // span is cut, not the file, and the title still comes from the file's first track.
  if (file.format == 2 && tracks.size() > 1) {
    result.warnings.push_back(
        "the file holds " + std::to_string(tracks.size()) +
        " independent patterns (MIDI format 2); only the first was read");
    tracks = tracks.first(1);
  }

  // The parts and the notes of the chosen ones.
  const std::vector<Note> notes = ReadNotes(tracks, result.warnings);
  if (notes.empty()) {
    return Refused(std::move(result), "the file holds no notes");
  }
  // Notes starting within a 64th count as starting together in scoring, in chord grouping and in
  // the line.
  const std::uint64_t together = SixtyFourthTicks(file);
  const std::vector<std::size_t> partOf =
      ListParts(tracks, notes, together, result.parts);
  std::vector<bool> chosen;
  if (std::string error = ChooseParts(options, result, chosen);
      !error.empty()) {
    return Refused(std::move(result), std::move(error));
  }
  std::vector<Note> chosenNotes;
  // The silence after the melody runs to the latest end among the tracks holding chosen notes.
  std::uint64_t tracksEnd = 0;
  for (std::size_t i = 0; i < notes.size(); ++i) {
    if (!chosen[partOf[i]]) continue;
    chosenNotes.push_back(notes[i]);
    tracksEnd = std::max(tracksEnd, tracks[notes[i].track].endTick);
  }
  // Each chosen note is either in the line or counted in this warning; the line is not empty,
  // since every chosen part holds a note.
  const std::vector<Note> line = OneLine(chosenNotes, together);
  if (line.size() < chosenNotes.size()) {
    result.warnings.push_back(
        Plural(chosenNotes.size() - line.size(), "note") +
        " sounding with a higher note were left out: the phone plays one "
        "note at a time");
  }

  // The one tempo, and the line on the grid of 32nds at it.
  const TickClock clock(file, tracks);
  // The tempo is judged over the melody only, from its first start to its last end.
  const auto [fileTempo, tempoCount] =
      clock.LongestTempo(line.front().start, line.back().end);
  // A tempo outside the composer's range is clamped, with a warning below.
  const std::int32_t tempo = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(fileTempo, kMinTempo, kMaxTempo));
  if (tempoCount > 1) {
    result.warnings.push_back(
        "the melody has " + std::to_string(tempoCount) + " tempos; it keeps " +
        std::to_string(tempo) +
        ", the tempo of most of it, and every note keeps its time");
  }
  if (tempo != fileTempo) {
    result.warnings.push_back("the file's tempo of " +
                              std::to_string(fileTempo) +
                              " quarter notes per minute is beyond the "
                              "composer's tempos; the melody takes " +
                              std::to_string(tempo));
  }
  // Milliseconds per 32nd: 60000 / tempo per quarter, 4 quarters to the whole, 32 steps to the
  // whole; at 120 that is 500 × 4 / 32 = 62.5 ms.
  const double step = 60'000.0 / tempo * 4 / kStepsPerWholeNote;
  // Time counts from the first note, so leading silence is dropped; it is reported from half a
  // step up, the least that would round to a rest.
  const double origin = clock.Milliseconds(line.front().start);
  if (origin >= step / 2) {
    result.warnings.push_back("the " + WholeMilliseconds(origin) +
                              " of silence before the first note were left "
                              "out");
  }
  std::vector<PlacedNote> placed =
      PlaceOnGrid(line, clock, origin, step, tempo, result.warnings);
  const std::string tooLong = "; the phone's composer takes at most " +
                              std::to_string(NoteTable::kCapacity) +
                              " notes and pauses";
  if (placed.empty()) {
    return Refused(std::move(result), "the melody lasts too long" + tooLong);
  }
  // Steps from the last note's end to the tracks' end, capped at 10^15 steps before rounding as
  // the notes are.
  std::int64_t trailing =
      std::llround(
          std::min((clock.Milliseconds(tracksEnd) - origin) / step, 1e15)) -
      placed.back().end;
  // More than a whole note of trailing silence is cut to one; a last note ending after the tracks
  // end leaves none.
  if (trailing > kStepsPerWholeNote) {
    result.warnings.push_back(
        "the silence of " + WholeMilliseconds(trailing * step) +
        " after the last note was shortened to a whole note");
    trailing = kStepsPerWholeNote;
  }
  trailing = std::max<std::int64_t>(trailing, 0);

  // The composer's notes, if they fit, in the phone's octaves.
  std::int64_t tokens = TokenCount(trailing);
  for (std::size_t i = 0; i < placed.size(); ++i) {
    tokens += TokenCount(placed[i].end - placed[i].start);
    if (i + 1 < placed.size()) {
      tokens += TokenCount(placed[i + 1].start - placed[i].end);
    }
  }
  if (tokens > NoteTable::kCapacity) {
    return Refused(std::move(result), "the melody needs " +
                                          std::to_string(tokens) +
                                          " notes and pauses" + tooLong);
  }
  std::vector<std::int32_t> octaves;
  for (const PlacedNote& note : placed) octaves.push_back(note.octave);
  // FitOctaves is handed every note's composer octave; the tokens take their octaves from
  // `octaves` as it stands after the call, and the warnings report the fit's shift and folds.
  const OctaveFit fit = FitOctaves(octaves);
  if (fit.shift != 0) result.warnings.push_back(OctaveShiftWarning(fit.shift));
  if (!fit.folds.empty()) {
    result.warnings.push_back(
        Plural(fit.folds.size(), "note") +
        " still lay outside the phone's three octaves and were moved by "
        "whole octaves into the nearest one");
  }
  // Each note, then the rest up to the next note, and last the trailing silence; a gap of 0 steps
  // writes nothing.
  for (std::size_t i = 0; i < placed.size(); ++i) {
    AppendTokens(placed[i].end - placed[i].start, placed[i].key, octaves[i],
                 result.notes);
    if (i + 1 < placed.size()) {
      AppendTokens(placed[i + 1].start - placed[i].end, -1, 0, result.notes);
    }
  }
  AppendTokens(trailing, -1, 0, result.notes);

  // The title is the first track's name, trimmed; the tempo is the clamped one the grid was built
  // on.
  result.title = std::string(Trim(file.tracks.front().name));
  result.tempo = tempo;
  return result;
}

// One line per part, as "1: Flute (Flute), track 2, channel 1: 40 notes, C4 to G5, 10% in chords,
// the default".
std::string DescribeParts(const MidiImport& import) {
  std::string text;
  for (const MidiPart& part : import.parts) {
    text += std::to_string(part.number) + ": ";
    text += part.name.empty() ? "(no name)" : part.name;
    text += " (" + part.instrument + "), track " + std::to_string(part.track) +
            ", channel " + std::to_string(part.channel) + ": " +
            Plural(static_cast<std::size_t>(part.noteCount), "note") + ", " +
            MidiKeyName(part.lowestKey) + " to " +
            MidiKeyName(part.highestKey) + ", " +
            std::to_string(std::lround(part.chordShare * 100)) + "% in chords";
    if (part.percussion) text += ", percussion";
    if (part.number == import.defaultPart) text += ", the default";
    text += "\n";
  }
  return text;
}

}  // namespace quillora
