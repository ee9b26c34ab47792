// MIDI import: a Standard MIDI File, with its many parts, chords, tempo
// changes and free lengths, turned into the one melody the phone's composer
// can write, with a warning for every compromise.
//
// Data flow:
//  1. ReadMidiFile (midi_file.h) reads the bytes into tracks of events; of a
//     format 2 file (independent patterns) only the first pattern is used.
//  2. Notes: in each track, note-ons are paired with their note-offs (at one
//     tick the offs come first, so a repeated note stays two notes; a
//     note-on of a key still sounding ends it). The parts are the (track,
//     channel) pairs that hold notes, numbered from 1 in track order, then
//     channel order; each is described (MidiPart).
//  3. The part: the caller's choice, or all parts at once, or by default the
//     part that carries the melody, by the score below. Percussion (channel
//     10) has no pitch: it is never the default and not among "all" unless
//     the caller includes it; it can always be chosen by its number.
//  4. One line: notes that start within a 64th note of each other form one
//     chord, of which the highest note is taken. A note ends where the next
//     one starts. A note that starts below the line's current note while
//     that note still sounds is left out: at each moment the highest note
//     wins. When the current note ends, the line does not drop to a lower
//     note already sounding (that would start a note where none began); it
//     rests until the next start.
//  5. Time: every tick becomes milliseconds through the whole tempo map (or
//     the SMPTE frame rate). The composer's melody has one tempo: the one
//     that holds for the most milliseconds of the line, rounded to whole
//     quarter notes per minute and kept within 4..899. Every start and end is
//     placed on one absolute grid of 32nd notes at that tempo, measured from
//     the first note, so rounding never adds up: each start lies within half
//     a 32nd of the original's (within a 32nd where two notes would share a
//     grid point and the later one moves on; a note that cannot is left out,
//     its time going to the note before). A length between the composer's
//     1 to 32 becomes notes of the same pitch, longest first. A note's end
//     rounds up (players shorten notes to detach them; the composer writes
//     them whole) and a gap that is left becomes pauses; the silence before
//     the first note is left out, the silence after the last one (to the
//     end of its track) is kept up to a whole note.
//  6. Pitch: MIDI key 72 (C5, 523 Hz) is the composer's c1. The whole line
//     moves by the whole octaves that keep the most notes in octaves 1 to 3;
//     notes still outside are folded into the nearest (octave_fit.h).
//
// The default part's score: the melody is the voice a listener hums, one
// note at a time, above the rest, moving often, and often named so. So the
// score multiplies
//   sqrt(distinct starts)       many starts, under a root so that a busy
//                               accompaniment figure does not outweigh a
//                               sparer tune;
//   (1 - 0.9 x chord share)^2   the share of notes sounding with another
//                               note of the part; squared, because even
//                               some chords mark an accompaniment;
//   2^((mean key - 60) / 12)    one doubling per octave above middle C,
//                               at most 2^1.5, so a few high notes do not
//                               outweigh the tune;
//   x4 for a name with melody, lead, vocal, voice, solo, sing, tune or
//   theme; x1/4 for one with bass, drum, perc, chord, accomp, pad, harmon,
//   rhythm or backing; x1/4 for a General MIDI bass (programs 32..39).
// A folk tune's chord track therefore loses to its melody even with more
// notes: its chords all but zero its score.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quillora {

// MidiImportOptions::part: every part at once.
inline constexpr std::int32_t kAllMidiParts = -1;

struct MidiImportOptions {
  // 0: the part that carries the melody (the highest score); 1..N: that
  // part of MidiImport::parts; kAllMidiParts: all of them.
  std::int32_t part = 0;
  // Lets percussion be the default part and be among all parts.
  bool includePercussion = false;
};

// One (track, channel) pair of the file that holds notes.
struct MidiPart {
  std::int32_t number = 0;   // 1..N, the number the caller chooses it by
  std::int32_t track = 0;    // the file's track, from 1
  std::int32_t channel = 0;  // 1..16
  // The track's name, else its instrument name; empty when it has neither.
  std::string name;
  // The program of the channel's first program change (0..127, General
  // MIDI's numbers less one), or -1 when there is none.
  std::int32_t program = -1;
  // What a General MIDI player sounds: the program's name ("Acoustic Grand
  // Piano" without a program change), or "Percussion" on channel 10.
  std::string instrument;
  bool percussion = false;  // channel 10
  std::int32_t noteCount = 0;
  std::int32_t lowestKey = 0;  // MIDI keys; 60 is middle C
  std::int32_t highestKey = 0;
  // The share of its notes (0..1) that sound together with another of its
  // notes for longer than a 64th note.
  double chordShare = 0.0;
  // The score of the default rule (see above); higher is more melody-like.
  double melodyScore = 0.0;
};

struct MidiImport {
  // Empty when a melody was made; otherwise why not, and title, tempo and
  // notes are empty.
  std::string error;
  std::string title;  // the first track's name
  // The composer's tempo, 4..899 quarter notes per minute.
  std::int32_t tempo = 0;
  // The melody in the composer's notation, notes separated by one space.
  std::string notes;
  std::vector<std::string> warnings;
  // Every part of the file, also when `error` is set after the file was
  // read (a part number out of range, say), so that they can be listed.
  std::vector<MidiPart> parts;
  // The number of the part the default rule picks; 0 when no part is
  // eligible.
  std::int32_t defaultPart = 0;

  bool ok() const { return error.empty(); }
};

MidiImport ImportMidi(std::span<const std::uint8_t> bytes,
                      const MidiImportOptions& options = {});

// The name of a MIDI key in scientific pitch: 60 is "C4", 73 "C#5", 0
// "C-1".
std::string MidiKeyName(std::int32_t key);

// The General MIDI name of a program 0..127 ("Lead 1 (square)" for 80), or
// "" for any other number.
std::string GeneralMidiProgramName(std::int32_t program);

// The parts as lines for a listing, one a line, each ending in '\n', like
// "2: Melody (Flute), track 3, channel 2: 48 notes, C5 to E6, 0% in chords,
// the default". Percussion is marked, and so is the default part when
// there is one.
std::string DescribeParts(const MidiImport& import);

}  // namespace quillora
