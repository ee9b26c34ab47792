// MIDI export: a melody in the composer's notation, with its title and
// tempo, written as a Standard MIDI File that any player or editor opens.
//
// Data flow: the melody is first checked with FindMelodyFaults; a melody
// with faulty notes is refused, naming them. Otherwise each note is read
// with the key-sequence generator's ParseNoteToken, so exactly the notes of
// the key list are written, into a format 0 file (midi_file.h) at 480 ticks
// per quarter note: one track named after the title, holding the tempo, a
// 4/4 time signature, the instrument's program change and the notes on
// channel 1, each note ending where the next begins; a pause leaves its
// time silent, and the track ends after the last note or pause. The
// composer's c1 is MIDI key 72 (C5). ImportMidi gives the same melody back,
// note for note, as long as it does not begin with a pause (the importer
// leaves out the silence before the first note) and no two pauses follow
// each other (they come back as one).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillora {

// General MIDI's "Lead 1 (square)", the sound closest to a phone's buzzer.
inline constexpr std::int32_t kSquareLeadProgram = 80;

struct MidiExport {
  // The file's bytes; empty when refused.
  std::vector<std::uint8_t> bytes;
  // Why the melody cannot be exported, naming its faulty notes; empty on
  // success.
  std::string error;

  bool ok() const { return error.empty(); }
};

// `tempo` is the composer's tempo; one outside 4 to 899 is written as 120,
// the tempo the player plays it at. `program` is the instrument, 0..127
// (General MIDI's numbers less one); another number is refused. The title
// goes into the track name as it is (UTF-8).
MidiExport ExportMidi(std::string_view title, std::string_view melodyText,
                      std::int32_t tempo,
                      std::int32_t program = kSquareLeadProgram);

}  // namespace quillora
