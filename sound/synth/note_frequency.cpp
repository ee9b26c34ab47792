/*
 * Turns note text into a whole-hertz frequency. ParseNoteFrequency trims and upper-cases the text,
 * and NoteNumber turns it into a note number index + 12 * octave. The number is then mapped onto
 * the tempered scale with note 48 at 440 Hz. The caller's octave is touched only when the note is
 * valid.
 */
#include "sound/synth/note_frequency.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "base/text_ops.h"

namespace quillora {
namespace {

// Semitones above A of each letter.
std::optional<std::int32_t> LetterIndex(char letter) {
  switch (letter) {
    case 'A':
      return 0;
    case 'B':
      return 2;
    case 'C':
      return 3;
    case 'D':
      return 5;
    case 'E':
      return 7;
    case 'F':
      return 8;
    case 'G':
      return 10;
    default:
      return std::nullopt;
  }
}

// The note number of `text` (upper case, trimmed), updating `octave`, or
// std::nullopt when the text is no valid note.
std::optional<std::int32_t> NoteNumber(std::string_view text,
                                       std::int32_t& octave) {
  // The "N" form sets no octave: o keeps the caller's value, so the octave memory is unchanged.
  if (!text.empty() && text.front() == 'N') {
    const std::optional<std::int32_t> number = ToInt32(text.substr(1));
    if (!number || *number < 0 || *number > 121) return std::nullopt;
    return number;
  }

  std::size_t pos = 0;
  std::int32_t o = octave;
  if (pos < text.size() && text[pos] == 'O') {
    if (pos + 1 >= text.size() || !IsAsciiDigit(text[pos + 1]))
      return std::nullopt;
    // Exactly one digit is taken. In "O12A" the '2' is read as the letter and fails.
    o = text[pos + 1] - '0';
    pos += 2;
  } else {
    // A prefix is either "O" or a run of arrows, never both. For example "<<" from octave 1 stops
    // at 0.
    for (; pos < text.size() && (text[pos] == '<' || text[pos] == '>'); ++pos) {
      o = text[pos] == '<' ? std::max(o - 1, 0) : std::min(o + 1, 9);
    }
  }

  if (pos >= text.size()) return std::nullopt;
  const char letter = text[pos++];
  std::optional<std::int32_t> index = LetterIndex(letter);
  if (!index) return std::nullopt;

  if (pos < text.size()) {
    const char accidental = text[pos];
    if (accidental == '#' || accidental == '+') {
      if (letter == 'B' || letter == 'E') return std::nullopt;
      ++*index;
      ++pos;
    } else if (accidental == '-') {
      if (letter == 'C' || letter == 'F') return std::nullopt;
      // A flat belongs to the octave below. "O4A-" gives 11 + 12 * 3 = 47, which is G sharp of
      // octave 3. "O0A-" fails because o would drop below 0.
      if (letter == 'A') {
        *index = 11;
        if (--o < 0) return std::nullopt;
      } else {
        --*index;
      }
      ++pos;
    }
  }
  // Any character after the accidental makes the whole text invalid.
  if (pos != text.size()) return std::nullopt;

  const std::int64_t number = *index + 12LL * o;
  if (number < 0) return std::nullopt;
  octave = o;
  return static_cast<std::int32_t>(number);
}

}  // namespace

std::int32_t ParseNoteFrequency(std::string_view text, std::int32_t& octave) {
  const std::string upper = ToUpperAscii(Trim(text));
  std::int32_t o = octave;
  const std::optional<std::int32_t> number = NoteNumber(upper, o);
  // On an invalid note the caller's octave stays as it was.
  if (!number) return 0;
  octave = o;
  // Adding 0.5 before trunc rounds half up. N0 gives 440 * 2^-4 = 27.5, which becomes 28 Hz.
  const double frequency =
      std::trunc(440.0 * std::pow(2.0, (*number - 48) / 12.0) + 0.5);
  if (frequency < 20 || frequency > 20000) return 0;
  return static_cast<std::int32_t>(frequency);
}

}  // namespace quillora
