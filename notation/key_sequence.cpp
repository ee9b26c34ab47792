#include "notation/key_sequence.h"

#include <algorithm>
#include <limits>

#include "base/text_ops.h"
#include "notation/typed_melody.h"

namespace quillora {

namespace {

// Note key of a semitone: the white key of its letter, "#" for a sharp.
std::string_view NoteKey(std::int32_t semitone) {
  static constexpr std::string_view kKeys[12] = {
      "1", "1#", "2", "2#", "3", "4", "4#", "5", "5#", "6", "6#", "7"};
  if (semitone < 0 || semitone > 11) return "ERROR";
  return kKeys[semitone];
}

// The composer's state while the key list is built.
struct ComposerState {
  std::int32_t duration = 4;
  std::int32_t octave = 1;
};

// Appends the presses of one entry to `keys`, updating `state`; false when
// the phone refuses the entry and its item is an "ERROR".
bool AppendEntryKeys(const NoteEntry& entry, ComposerState& state,
                     std::string& keys) {
  const bool isPause = entry.Octave < 1;
  const std::string_view noteKey = isPause ? " 0" : NoteKey(entry.Semitone);
  if (noteKey == "ERROR") {
    keys.append("ERROR, ");
    return false;
  }
  std::string item(noteKey);

  if (entry.Duration != state.duration) {
    if (!IsComposerLength(entry.Duration)) {
      keys.append(" ERROR,");
      return false;
    }
    const std::int32_t lengthBefore = state.duration;
    while (state.duration != entry.Duration) {
      if (entry.Duration > state.duration) {
        item.push_back('8');
        state.duration *= 2;
      } else {
        item.push_back('9');
        state.duration /= 2;
      }
    }
    // A pause's length presses do not carry over to the next note.
    if (isPause) state.duration = lengthBefore;
  }

  if (entry.Octave > 0 && entry.Octave != state.octave) {
    if (entry.Octave > 3) {
      keys.append(" ERROR,");
      return false;
    }
    while (state.octave != entry.Octave) {
      state.octave = state.octave == 3 ? 1 : state.octave + 1;
      item.push_back('*');
    }
  }

  keys.append(item);
  keys.append(", ");
  return true;
}

// The one walk behind GenerateKeySequence and FindMelodyFaults: every note
// parsed into `table` and entered into the key list; with `faults`, each
// note whose item is an "ERROR" explained there.
KeySequence ReadNotes(std::string_view melodyText, NoteTable& table,
                      std::vector<MelodyFault>* faults) {
  KeySequence result;
  // About a byte of keys for each byte of a typical melody; the list grows
  // when a melody needs more.
  result.keys.reserve(melodyText.size() + 16);
  ComposerState state;
  TypedMelody melody(melodyText);
  TypedNoteView note;
  while (melody.Next(note)) {
    bool entered = false;
    if (note.index < NoteTable::kCapacity) {
      NoteEntry& entry = table.entries[note.index];
      ParseNoteToken(note.normalised, entry);
      entered = AppendEntryKeys(entry, state, result.keys);
    } else {
      // Notes that do not fit into the table cannot be entered.
      result.keys.append("ERROR, ");
    }
    if (!entered && faults) faults->push_back(NoteFault(melody, note));
    // A count beyond 32 bits (gigabytes of melody) stays at its maximum.
    if (result.noteCount < std::numeric_limits<std::int32_t>::max()) {
      ++result.noteCount;
    }
  }
  table.NoteCount = result.noteCount;
  return result;
}

}  // namespace

KeySequence GenerateKeySequence(std::string_view melodyText, NoteTable& table) {
  return ReadNotes(melodyText, table, nullptr);
}

MelodyReading ReadMelody(std::string_view melodyText, NoteTable& table) {
  MelodyReading reading;
  reading.sequence = ReadNotes(melodyText, table, &reading.faults);
  return reading;
}

}  // namespace quillora
