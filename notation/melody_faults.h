// Faults explained: every note of a melody that the key list shows as
// "ERROR", where it was typed and why the phone refuses it.
//
// Data flow: the key-sequence generator walks the typed notes (TypedMelody)
// and hands each note whose item is "ERROR" to NoteFault, so a note is
// listed here exactly when its item in the key list is "ERROR". The reason
// comes from the generator's checks in the generator's order (note name,
// then length, then octave) and names the first that fails, in words a user
// can act on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "notation/typed_melody.h"

namespace quillora {

struct MelodyFault {
  std::int32_t noteIndex = 0;  // position among the counted notes, from 0
  std::int32_t line = 1;       // 1-based line of the token's first byte
  std::int32_t column = 1;     // 1-based byte column of that byte
  std::size_t offset = 0;      // byte range of the token in the typed text
  std::size_t length = 0;
  std::string token;   // as typed, without line breaks inside it
  std::string reason;  // for instance "E has no sharp on the phone"
};

// Every faulty note of `melodyText`, in order. Linear in its length.
std::vector<MelodyFault> FindMelodyFaults(std::string_view melodyText);

// The fault of `note`, one of the notes of `melody` that the key list shows
// as "ERROR" (the generator's walk calls it). Notes are asked for in order.
MelodyFault NoteFault(TypedMelody& melody, const TypedNoteView& note);

// Why the key list shows "ERROR" for the one token `normalised` (as the
// generator reads it), or std::nullopt when the phone takes it. `typed` is
// the same token as typed (same length; '.' where the user wrote '.'), used
// to quote the user's own spelling.
std::optional<std::string> TokenFaultReason(std::string_view normalised,
                                            std::string_view typed);

// "LINE:COLUMN: TOKEN: REASON", the form of one fault in listings.
std::string FormatFault(const MelodyFault& fault);

// The reason an export refuses a melody with `faults` (not empty) as
// `format`: "the melody cannot be written as RTTTL: 2 notes are faulty: "
// followed by the first five faults as FormatFault writes them, and how
// many more there are.
std::string FaultyMelodyRefusal(std::string_view format,
                                const std::vector<MelodyFault>& faults);

// Why `melodyText` is more than the composer holds (more notes than
// NoteTable::kCapacity), or std::nullopt. What reads melodies from outside
// refuses such a one with this reason.
std::optional<std::string> TooManyNotes(std::string_view melodyText);

}  // namespace quillora
