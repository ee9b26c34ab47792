// Standard MIDI Files: the bytes of a .mid file read into tracks of timed
// events, and such tracks written back as bytes. No file I/O here: the
// caller reads and writes the bytes.
//
// Data flow of the reader: an RMID file (RIFF) is first unwrapped to its
// "data" chunk. The header chunk MThd gives the format (0: one track; 1:
// tracks that play together; 2: independent patterns), the track count and
// the division: ticks per quarter note, or SMPTE frames per second and ticks
// per frame. Then each chunk in turn: an MTrk chunk is read event by event,
// every other chunk is skipped by its length. Each event is a delta time (a
// variable-length number of up to four bytes) and a channel message (with
// running status, which meta events and system-exclusive messages leave as
// it was), a meta event or a system-exclusive message. The events the
// importers need are kept, with the absolute tick of each: notes (a note-on
// of velocity 0 is a note-off), program changes, all-notes-off, tempo, time
// signature, track and instrument names and the end of the track. Every
// other event is skipped by its length; system messages that belong to a
// live MIDI connection and not to a file (F1 to FE) by the length MIDI
// gives them.
//
// Every byte is read through a bounds check, nothing recurses over the
// input, and the file, its tracks and its kept events are capped. A file that
// is not MIDI is refused with the reason. A damaged one (truncated, or with
// lengths that disagree) is read as far as it is sound, with a warning; when
// nothing sound is left it is refused. Either way the reason names the byte
// offset in the bytes handed in.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quillora {

// Larger files are refused: no melody needs them.
inline constexpr std::size_t kMaxMidiFileBytes = 16 * 1024 * 1024;
inline constexpr std::size_t kMaxMidiTracks = 1024;
// Kept events, summed over the tracks (each takes 24 bytes).
inline constexpr std::size_t kMaxMidiEvents = 2'000'000;

enum class MidiEventKind : std::uint8_t {
  kNoteOn,         // channel, key, velocity 1..127
  kNoteOff,        // channel, key
  kProgramChange,  // channel, program
  kAllNotesOff,    // channel: controller 120 (all sound off) or 123
  kTempo,          // microsecondsPerQuarter
  kTimeSignature,  // numerator, denominatorPower
};

struct MidiEvent {
  // Ticks from the start of the track.
  std::uint64_t tick = 0;
  MidiEventKind kind = MidiEventKind::kNoteOn;
  std::uint8_t channel = 0;   // 0..15; 9 is General MIDI's percussion
  std::uint8_t key = 0;       // 0..127; 60 is middle C
  std::uint8_t velocity = 0;  // 1..127
  std::uint8_t program = 0;   // 0..127, General MIDI's numbers less one
  std::uint8_t numerator = 0;
  std::uint8_t denominatorPower = 0;  // the denominator is 2 to this power
  std::uint32_t microsecondsPerQuarter = 0;  // 1..16777215

  friend bool operator==(const MidiEvent&, const MidiEvent&) = default;
};

struct MidiTrack {
  // The first track name and instrument name events, as UTF-8 (text that is
  // not UTF-8 is read as Latin-1); empty when there are none.
  std::string name;
  std::string instrumentName;
  // In file order; ticks never decrease.
  std::vector<MidiEvent> events;
  // The tick of the end-of-track event; when it is missing, that of the
  // last event read.
  std::uint64_t endTick = 0;
};

struct MidiFile {
  std::int32_t format = 0;  // 0, 1 or 2
  // The division: ticks per quarter note (1..32767), or 0 when the file
  // counts time in SMPTE frames instead.
  std::int32_t ticksPerQuarter = 480;
  // SMPTE timing: 24, 25, 29 (that is 29.97, drop frame) or 30 frames per
  // second, and the ticks in each frame (1..255); 0 with ticks per quarter.
  std::int32_t framesPerSecond = 0;
  std::int32_t ticksPerFrame = 0;
  std::vector<MidiTrack> tracks;
};

struct MidiFileRead {
  // Empty when the file was read, perhaps only in part; otherwise why it
  // cannot be, and `file` is empty.
  std::string error;
  MidiFile file;
  // What was skipped or could not be read, each naming its byte offset.
  std::vector<std::string> warnings;

  bool ok() const { return error.empty(); }
};

// Reads the bytes of a Standard MIDI File or of an RMID file holding one.
MidiFileRead ReadMidiFile(std::span<const std::uint8_t> bytes);

// The bytes of `file`: each track gets its name and instrument name events
// when they are not empty, its events with note-offs as 0x80 messages
// (velocity 64), and its end of track at endTick or at its last event,
// whichever is later; a gap between events too long for a delta time is
// bridged by empty text events. Events must be in tick order, names below
// 2^28 bytes, tracks at most 65535, and the division as ReadMidiFile gives
// it. What ReadMidiFile reads, WriteMidiFile writes so that it reads back
// the same.
std::vector<std::uint8_t> WriteMidiFile(const MidiFile& file);

}  // namespace quillora
