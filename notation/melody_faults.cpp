/*
 * Explains why the phone's composer refuses a typed note and turns those explanations into
 * messages. TokenFaultReason parses one token the way the generator does, with ParseNoteToken and
 * CutNoteToken. It checks the note key, then the length, then the octave, and words the first
 * check that fails, or returns std::nullopt when all pass. NoteFault builds a MelodyFault for one
 * note from the melody's line, column and typed spelling, using the capacity message for notes at
 * or past NoteTable::kCapacity. FormatFault and FaultyMelodyRefusal render faults as text.
 * TooManyNotes compares the note count with that same capacity.
 */
#include "notation/melody_faults.h"

#include <memory>

#include "base/melody_text.h"
#include "base/text_ops.h"
#include "notation/key_sequence.h"
#include "notation/note_table.h"

namespace quillora {
namespace {

// Quotes the length text exactly as it was cut from the token. It serves both for a length too
// large to read as an int and for a readable length that IsComposerLength rejects.
std::string LengthReason(std::string_view lengthText) {
  return "length " + std::string(lengthText) +
         " is not one of 1, 2, 4, 8, 16, 32";
}

// True only for a non-empty run of ASCII digits. An empty octave gives false, so TokenFaultReason
// falls through to its "no octave" or quoting cases instead of "octave  is beyond".
bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (!IsAsciiDigit(c)) return false;
  }
  return true;
}

// Why a note name (upper-cased, as read) names no note of the phone.
std::string NameReason(std::string_view typedName) {
  // Upper-cased so that "e#" and "E#" match the same case. The messages below still quote
  // typedName as the user wrote it.
  const std::string upper = ToUpperAscii(typedName);
  if (upper.empty()) return "no note name";
  // A sharp may be written before or after the letter, with '#' or '.', so all four spellings get
  // the same reason.
  if (upper == "E#" || upper == "#E" || upper == "E." || upper == ".E") {
    return "E has no sharp on the phone";
  }
  if (upper == "B#" || upper == "#B" || upper == "B." || upper == ".B") {
    return "B has no sharp on the phone";
  }
  if (upper == "-" || upper == "P") return "a pause takes no octave";
  if (upper == "#" || upper == ".") return "a sharp sign without a note letter";
  // A two-character name whose second character is 'B' after upper-casing is read as a flat. The
  // table is indexed by letter minus 'A': typed "Db" becomes "DB", index 3, giving "write D# for
  // Db", and "bb" gives index 1, "A#".
  if (upper.size() == 2 && upper[0] >= 'A' && upper[0] <= 'G' &&
      upper[1] == 'B') {
    static constexpr std::string_view kSharpOfFlat[] = {
        "G#", "A#", "B", "C#", "D#", "E", "F#"};  // Ab Bb Cb Db Eb Fb Gb
    return "the phone has no flats: write " +
           std::string(kSharpOfFlat[upper[0] - 'A']) + " for " +
           std::string(typedName);
  }
  // The fallback for anything not matched above, quoting the user's own spelling.
  return "'" + std::string(typedName) + "' is not a note name";
}

}  // namespace

std::optional<std::string> TokenFaultReason(std::string_view normalised,
                                            std::string_view typed) {
  // typedPart cuts typed at offsets measured in normalised, so unequal lengths would misalign the
  // quote. In that case the normalised text is quoted instead.
  if (typed.size() != normalised.size()) typed = normalised;
  NoteEntry entry;
  // entry receives the values the generator would store. parts holds views into normalised for the
  // name, length and octave.
  ParseNoteToken(normalised, entry);
  const NoteTokenParts parts = CutNoteToken(normalised);
  // Maps a view into normalised to the same offset and size in typed. It relies on the parts
  // pointing into normalised and on the equal lengths ensured above.
  const auto typedPart = [&](std::string_view part) {
    return typed.substr(
        static_cast<std::size_t>(part.data() - normalised.data()), part.size());
  };

  // The generator's checks, in its order: note key, length, octave.
  const bool isPause = entry.Octave < 1;
  // A semitone outside 0..11 means the key check failed. The cause is then sought in order:
  // missing length, unreadable length, otherwise the note name itself.
  if (!isPause && (entry.Semitone < 0 || entry.Semitone > 11)) {
    if (parts.length.empty()) return "no note length";
    // Leading digits too large to read: nothing of the token was stored.
    if (!ToInt32(parts.length)) {
      return LengthReason(parts.length);
    }
    return NameReason(typedPart(parts.name));
  }
  // Reached only when the key is good, or for a pause, so a bad length is reported before any
  // octave problem.
  if (!IsComposerLength(entry.Duration)) return LengthReason(parts.length);
  // An octave above 3 is worded three ways. Digits such as "5" give "octave 5 is beyond the
  // phone's three octaves", an absent octave gives "no octave", and any other text is quoted as
  // typed.
  if (entry.Octave > 3) {
    if (AllDigits(parts.octave)) {
      return "octave " + std::string(parts.octave) +
             " is beyond the phone's three octaves";
    }
    if (parts.octaveMissing) return "no octave";
    return "'" + std::string(typedPart(parts.octave)) + "' is not an octave";
  }
  // Every check the generator makes passed.
  return std::nullopt;
}

std::vector<MelodyFault> FindMelodyFaults(std::string_view melodyText) {
  // A table of its own: the program's table belongs to the key list shown.
  const auto table = std::make_unique<NoteTable>();
  return ReadMelody(melodyText, *table).faults;
}

// The capacity test comes first, so any note at or past NoteTable::kCapacity gets that message
// whatever its token. TokenFaultReason is consulted only for notes within capacity.
MelodyFault NoteFault(TypedMelody& melody, const TypedNoteView& note) {
  std::string reason;
  if (note.index >= NoteTable::kCapacity) {
    reason = "the phone's composer takes at most 10000 notes";
  } else {
    // The typed spelling quotes the user's own '.' for a sharp.
    reason = TokenFaultReason(note.normalised, melody.TypedToken(note))
                 .value_or("the phone's composer refuses it");
    // The usual cause of a note that runs over a line break.
    if (note.spansLineBreak()) {
      // The token's own reason is kept, in parentheses, after the line-break explanation.
      reason =
          "a line break without a blank before it joins two notes "
          "into one (" +
          reason + ")";
    }
  }
  // Fields are filled in MelodyFault's declaration order: noteIndex, line, column, offset, length,
  // token, reason.
  return {note.index,
          melody.LineOf(note.offset),
          melody.ColumnOf(note.offset),
          note.offset,
          note.length,
          melody.TypedToken(note),
          std::move(reason)};
}

std::string FormatFault(const MelodyFault& fault) {
  return std::to_string(fault.line) + ":" + std::to_string(fault.column) +
         ": " + fault.token + ": " + fault.reason;
}

// With 7 faults the message reads "... 7 notes are faulty: " followed by five FormatFault entries
// joined by "; ", then "; and 2 more". With exactly one fault it says "1 note is". An empty list
// leaves the message ending after "faulty: ".
std::string FaultyMelodyRefusal(std::string_view format,
                                const std::vector<MelodyFault>& faults) {
  // Listing more faulty notes than this in one message helps nobody.
  constexpr std::size_t kFaultsNamed = 5;
  std::string message =
      "the melody cannot be written as " + std::string(format) + ": " +
      std::to_string(faults.size()) +
      (faults.size() == 1 ? " note is" : " notes are") + " faulty: ";
  for (std::size_t i = 0; i < faults.size() && i < kFaultsNamed; ++i) {
    if (i > 0) message += "; ";
    message += FormatFault(faults[i]);
  }
  if (faults.size() > kFaultsNamed) {
    message +=
        "; and " + std::to_string(faults.size() - kFaultsNamed) + " more";
  }
  return message;
}

// A count equal to kCapacity is accepted; only a larger count produces a message.
std::optional<std::string> TooManyNotes(std::string_view melodyText) {
  const std::size_t notes = CountMelodyNotes(melodyText);
  if (notes <= static_cast<std::size_t>(NoteTable::kCapacity)) {
    return std::nullopt;
  }
  return "the melody has " + std::to_string(notes) +
         " notes; the phone's composer takes at most " +
         std::to_string(NoteTable::kCapacity);
}

}  // namespace quillora
