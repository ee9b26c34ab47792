/*
 * Builds a single-track MIDI file from a melody in the composer's notation. The program number and
 * the melody's faults are checked first. The melody is then walked token by token, with a tick
 * counter advancing by each token's length and a note-on and note-off pair written for each
 * sounded note. The track then goes to WriteMidiFile.
 */
#include "formats/midi_export.h"

#include <cmath>

#include "base/tempo.h"
#include "formats/midi_file.h"
#include "notation/melody_faults.h"
#include "notation/note_table.h"
#include "notation/typed_melody.h"

namespace quillora {
namespace {

constexpr std::int32_t kTicksPerQuarter = 480;
constexpr std::int32_t kTicksPerWholeNote = 4 * kTicksPerQuarter;
// The key for octave 1 and semitone 0. Each octave above adds 12 keys.
constexpr std::int32_t kComposerC1Key = 72;
constexpr std::uint8_t kVelocity = 100;

MidiExport Refused(std::string reason) {
  return {.bytes = {}, .error = std::move(reason)};
}

}  // namespace

MidiExport ExportMidi(std::string_view title, std::string_view melodyText,
                      std::int32_t tempo, std::int32_t program) {
  if (program < 0 || program > 127) {
    return Refused("the instrument " + std::to_string(program) +
                   " is not a MIDI program number 0 to 127");
  }
  const std::vector<MelodyFault> faults = FindMelodyFaults(melodyText);
  if (!faults.empty()) return Refused(FaultyMelodyRefusal("MIDI", faults));

  MidiTrack track;
  track.name = std::string(title);
  // The tempo event holds microseconds per quarter note: at 120 per minute, 60000000/120 = 500000.
  const std::int32_t perMinute = PlayerTempo(tempo);
  track.events.push_back({.tick = 0,
                          .kind = MidiEventKind::kTempo,
                          .microsecondsPerQuarter = static_cast<std::uint32_t>(
                              std::lround(60'000'000.0 / perMinute))});
  track.events.push_back({.tick = 0,
                          .kind = MidiEventKind::kTimeSignature,
                          .numerator = 4,
                          .denominatorPower = 2});
  track.events.push_back({.tick = 0,
                          .kind = MidiEventKind::kProgramChange,
                          .program = static_cast<std::uint8_t>(program)});
  std::uint64_t tick = 0;
  std::size_t noteCount = 0;
  TypedMelody melody(melodyText);
  TypedNoteView typed;
  while (melody.Next(typed)) {
    NoteEntry note;
    ParseNoteToken(typed.normalised, note);
    ++noteCount;
    // Duration is the note's fraction of a whole note. A quarter (4) lasts 1920/4 = 480 ticks and
    // an eighth lasts 240.
    const std::uint64_t length = kTicksPerWholeNote / note.Duration;
    // A token with an octave below 1 writes no event, so its time stays silent, but tick still
    // advances past it.
    if (note.Octave >= 1) {
      // Octave 2, semitone 3 gives key 72 + 12 + 3 = 87.
      const std::uint8_t key = static_cast<std::uint8_t>(
          kComposerC1Key + (note.Octave - 1) * 12 + note.Semitone);
      track.events.push_back({.tick = tick,
                              .kind = MidiEventKind::kNoteOn,
                              .key = key,
                              .velocity = kVelocity});
      track.events.push_back(
          {.tick = tick + length, .kind = MidiEventKind::kNoteOff, .key = key});
    }
    tick += length;
  }
  // Every token is counted, including those that write no event.
  if (noteCount == 0) {
    return Refused("the melody has no notes to write as MIDI");
  }
  track.endTick = tick;

  MidiFile file;
  file.format = 0;
  file.ticksPerQuarter = kTicksPerQuarter;
  file.tracks.push_back(std::move(track));
  return {.bytes = WriteMidiFile(file), .error = {}};
}

}  // namespace quillora
