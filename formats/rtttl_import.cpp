/*
 * Turns one RTTTL melody into the composer's notation in passes. ImportRtttl splits the text at
 * its colons, and ReadDefaults fills a Defaults. ReadNote then parses each comma-separated token
 * against those defaults into an RtttlNote, which becomes one or two ComposerNotes. The octaves of
 * the sounding notes go through FitOctaves together, and ComposerToken writes the result. Warnings
 * collect in the result as the passes run, while a refusal returns only its error.
 */
#include "formats/rtttl_import.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "base/tempo.h"
#include "base/text_ops.h"
#include "formats/octave_fit.h"
#include "notation/note_table.h"

namespace quillora {
namespace {

constexpr std::int32_t kDefaultLength = 4;
constexpr std::int32_t kDefaultOctave = 6;
constexpr std::int32_t kDefaultBeats = 63;
// RTTTL's octave that the composer calls octave 1.
constexpr std::int32_t kComposerOctaveOffset = 4;

// Begins every refusal of text that cannot be read; the refusal for too many notes does not use
// it.
const std::string kNotRtttl = "not RTTTL: ";

// Blanks are dropped everywhere before parsing, so 'd = 8' and '8 c6' read as 'd=8' and '8c6'.
std::string WithoutBlanks(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (const char c : text) {
    if (!IsBlank(c)) result.push_back(c);
  }
  return result;
}

// 64 passes here so that a 64th note can be read; ImportRtttl then turns it into a 32nd.
bool IsRtttlLength(std::int32_t length) {
  return length == 1 || length == 2 || length == 4 || length == 8 ||
         length == 16 || length == 32 || length == 64;
}

// Allowing at most nine digits keeps the value below 10^9, inside int32; a sign or any other
// character is refused.
std::optional<std::int32_t> ReadNumber(std::string_view digits) {
  if (digits.empty() || digits.size() > 9) return std::nullopt;
  for (const char c : digits) {
    if (!IsAsciiDigit(c)) return std::nullopt;
  }
  return ToInt32(digits);
}

struct Defaults {
  std::int32_t length = kDefaultLength;
  std::int32_t octave = kDefaultOctave;
  std::int32_t beats = kDefaultBeats;
};

// Reads "d=8,o=5,b=100" (any order, each optional). Returns an error text,
// empty on success.
std::string ReadDefaults(std::string_view section, Defaults& defaults,
                         std::vector<std::string>& warnings) {
  const std::string text = WithoutBlanks(section);
  std::size_t start = 0;
  // The <= reads the item after the last comma too; an empty item, from a doubled or trailing
  // comma, is skipped.
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    const std::string_view item =
        std::string_view(text).substr(start, comma - start);
    start = comma + 1;
    if (item.empty()) continue;
    const std::size_t equals = item.find('=');
    // Without '=', the key is the whole item; upper-casing makes 'D=8' and 'd=8' the same.
    const std::string key = ToUpperAscii(item.substr(0, equals));
    if (equals != std::string_view::npos && (key == "L" || key == "S")) {
      // Loop count and style of the RTX variant: the composer has neither.
      warnings.push_back("the setting '" + std::string(item) +
                         "' has no place in the phone's composer and was "
                         "left out");
      continue;
    }
    const std::optional<std::int32_t> value =
        equals == std::string_view::npos ? std::nullopt
                                         : ReadNumber(item.substr(equals + 1));
    // Refuses an item with no '=' or no number after it, and any key longer than one letter.
    if (!value || key.size() != 1) {
      return kNotRtttl + "'" + std::string(item) +
             "' in the defaults is not d=, o= or b= with a number";
    }
    switch (key[0]) {
      case 'D':
        if (!IsRtttlLength(*value)) {
          return kNotRtttl + "default length d=" + std::to_string(*value) +
                 " is not one of 1, 2, 4, 8, 16, 32";
        }
        defaults.length = *value;
        break;
      case 'O':
        // There is no lower check because ReadNumber takes only digits, so the value is never
        // negative.
        if (*value > 9) {
          return kNotRtttl + "default octave o=" + std::to_string(*value) +
                 " is not 0 to 9";
        }
        defaults.octave = *value;
        break;
      case 'B':
        // b=0 is held to the lowest tempo, with the same warning as b=1.
        defaults.beats = *value;
        break;
      default:
        return kNotRtttl + "'" + std::string(item) +
               "' in the defaults is not d=, o= or b= with a number";
    }
  }
  return {};
}

// One note of the RTTTL text, read but not yet fitted to the composer.
struct RtttlNote {
  std::int32_t length = 4;
  bool dotted = false;
  bool pause = false;
  std::int32_t semitone = 0;  // 0..11
  std::int32_t octave = 0;    // RTTTL's octave
};

// Reads one note, blanks already removed. Returns std::nullopt when it is
// not a note.
std::optional<RtttlNote> ReadNote(std::string_view token,
                                  const Defaults& defaults) {
  // Indexed by letter - 'a'; h, the German name of B, reads as 11 like b.
  static constexpr std::int32_t kLetterSemitone[8] = {9, 11, 0, 2,
                                                      4, 5,  7, 11};  // a-h
  RtttlNote note;
  std::size_t i = 0;
  // Returns the index just past the run of digits that starts at from, or from itself when there
  // are none.
  const auto digitsFrom = [&](std::size_t from) {
    std::size_t end = from;
    while (end < token.size() && IsAsciiDigit(token[end])) ++end;
    return end;
  };

  // A leading length must be one that RTTTL takes; without one, the default length is used.
  std::size_t end = digitsFrom(i);
  if (end > i) {
    const std::optional<std::int32_t> length =
        ReadNumber(token.substr(i, end - i));
    if (!length || !IsRtttlLength(*length)) return std::nullopt;
    note.length = *length;
  } else {
    note.length = defaults.length;
  }
  i = end;
  // Collections also dot the length ("8.c6") and sharpen before the letter
  // ("8#d4"), and write '_' for the sharp ("8f_5").
  if (i < token.size() && token[i] == '.') {
    note.dotted = true;
    ++i;
  }
  // The sharp may stand here, before the letter, or after the letter below, but only once: in
  // '8#d#4' the second sharp is left unread and the token is refused.
  bool sharp = false;
  if (i < token.size() && (token[i] == '#' || token[i] == '_')) {
    sharp = true;
    ++i;
  }

  // A token that ends before its letter, such as '8.' or '#', is not a note.
  if (i == token.size()) return std::nullopt;
  // ORing in 0x20 lower-cases an ASCII letter: 'C' (0x43) becomes 'c' (0x63).
  const char letter = static_cast<char>(token[i] | 0x20);  // lower case
  if (letter == 'p') {
    note.pause = true;
  } else if (letter >= 'a' && letter <= 'h') {
    note.semitone = kLetterSemitone[letter - 'a'];
  } else {
    return std::nullopt;
  }
  ++i;

  std::int32_t octave = defaults.octave;
  if (!sharp && i < token.size() && (token[i] == '#' || token[i] == '_')) {
    sharp = true;
    ++i;
  }
  if (sharp) {
    if (note.pause) return std::nullopt;
    ++note.semitone;
  }
  // A dot is taken after the length, the letter or the octave, but only one in all: in '8.c.6' the
  // second dot stays unread and the check below refuses the token.
  if (i < token.size() && token[i] == '.' && !note.dotted) {
    note.dotted = true;
    ++i;
  }
  end = digitsFrom(i);
  if (end > i) {
    const std::optional<std::int32_t> value =
        ReadNumber(token.substr(i, end - i));
    if (!value || *value > 9) return std::nullopt;
    octave = *value;
  }
  i = end;
  if (i < token.size() && token[i] == '.' && !note.dotted) {
    note.dotted = true;
    ++i;
  }
  if (i != token.size()) return std::nullopt;

  // E# is F; B# is the C above.
  if (note.semitone == 12) {
    // Example: 'b#5' arrives here as semitone 12 and leaves as c in octave 6; an 'e#' is already
    // semitone 5, which is F.
    note.semitone = 0;
    ++octave;
  }
  note.octave = octave;
  return note;
}

// A note of the composer, before and after its octave is fitted.
struct ComposerNote {
  std::int32_t length = 4;
  bool pause = false;
  std::int32_t semitone = 0;
  std::int32_t octave = 1;
  std::size_t source = 0;  // index of the RTTTL note it comes from
};

// A pause prints its length and '-' with no pitch; a note's octave is a single digit, which holds
// because ImportRtttl fits octaves into 1 to 3 first.
std::string ComposerToken(const ComposerNote& note) {
  static constexpr std::string_view kNames[12] = {
      "c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "b"};
  std::string token = std::to_string(note.length);
  if (note.pause) return token + "-";
  token += kNames[note.semitone];
  token += static_cast<char>('0' + note.octave);
  return token;
}

// Any warnings gathered so far are dropped along with the rest of the result.
RtttlImport Refused(std::string error) {
  RtttlImport result;
  result.error = std::move(error);
  return result;
}

std::string Plural(std::int32_t count, std::string_view word) {
  return std::to_string(count) + " " + std::string(word) +
         (count == 1 ? "" : "s");
}

}  // namespace

RtttlImport ImportRtttl(std::string_view text) {
  RtttlImport result;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

  const std::size_t firstColon = text.find(':');
  const std::size_t secondColon = firstColon == std::string_view::npos
                                      ? std::string_view::npos
                                      : text.find(':', firstColon + 1);
  if (secondColon == std::string_view::npos) {
    result.error = kNotRtttl +
                   "expected a title, the defaults and the notes separated "
                   "by two colons, as in Tune:d=4,o=5,b=100:8c6,8e6,4g6";
    return result;
  }
  std::string_view title = text.substr(0, firstColon);
  // Only the line that holds the first colon gives the title, so lines above it, such as blank
  // lines, are dropped.
  if (const std::size_t lineEnd = title.rfind('\n');
      lineEnd != std::string_view::npos) {
    title.remove_prefix(lineEnd + 1);
  }
  std::string_view notesSection = text.substr(secondColon + 1);
  // A file may hold several melodies, one to a line: read the first.
  if (const std::size_t nextColon = notesSection.find(':');
      nextColon != std::string_view::npos) {
    // Example: 'A:d=4:c,d\nB:d=8:e' has the notes section 'c,d\nB:d=8:e'; its first colon comes
    // after the newline, so the section is cut to 'c,d'.
    const std::size_t lineEnd = notesSection.rfind('\n', nextColon);
    // A colon with no newline before it lies on the first melody's own line, and that is refused.
    if (lineEnd == std::string_view::npos) {
      result.error = kNotRtttl + "a third colon in the notes";
      return result;
    }
    notesSection = notesSection.substr(0, lineEnd);
    result.warnings.push_back(
        "the text holds more than one melody; only the first was read");
  }

  Defaults defaults;
  if (std::string error = ReadDefaults(
          text.substr(firstColon + 1, secondColon - firstColon - 1), defaults,
          result.warnings);
      !error.empty()) {
    return Refused(std::move(error));
  }

  // Read every note, splitting each dotted note into the note and a note of
  // half its length at the same pitch.
  const std::string notesText = WithoutBlanks(notesSection);
  std::vector<ComposerNote> notes;
  std::size_t start = 0;
  std::size_t source = 0;
  // This uses the same comma splitting as the defaults; source counts only non-empty tokens, so
  // the note numbers in messages skip doubled commas.
  while (start <= notesText.size()) {
    std::size_t comma = notesText.find(',', start);
    if (comma == std::string::npos) comma = notesText.size();
    const std::string_view token =
        std::string_view(notesText).substr(start, comma - start);
    start = comma + 1;
    if (token.empty()) continue;
    ++source;
    const std::optional<RtttlNote> read = ReadNote(token, defaults);
    if (!read) {
      return Refused(kNotRtttl + "note " + std::to_string(source) + " '" +
                     std::string(token) + "' is not a note or a pause");
    }
    const std::string where =
        "note " + std::to_string(source) + " (" + std::string(token) + "): ";
    // Example: RTTTL octave 6 becomes composer octave 2; values outside 1 to 3 are fitted further
    // down.
    ComposerNote note{read->length, read->pause, read->semitone,
                      read->octave - kComposerOctaveOffset, source};
    // This is checked before the dot, so a dotted 64th becomes a 32nd and then also gets the
    // dotted-32nd warning.
    if (note.length == 64) {
      note.length = 32;
      result.warnings.push_back(where +
                                "a 64th note is shorter than the phone's "
                                "shortest note and became a 32nd");
    }
    notes.push_back(note);
    // The dot adds half the note's length as a second note: '4.e5' becomes '4e1 8e1', since
    // doubling the length number halves the time.
    if (read->dotted) {
      if (note.length == 32) {
        result.warnings.push_back(where +
                                  "a dotted 32nd has no half on the phone "
                                  "and became a plain 32nd");
      } else {
        note.length *= 2;
        notes.push_back(note);
      }
    }
  }
  if (notes.empty()) {
    return Refused(kNotRtttl +
                   "there are no notes after the "
                   "second colon");
  }
  // Notes are counted after the dotted notes were split, so each dotted note takes two places.
  if (notes.size() > static_cast<std::size_t>(NoteTable::kCapacity)) {
    return Refused("the melody has " + std::to_string(notes.size()) +
                   " notes; the phone's composer takes at most " +
                   std::to_string(NoteTable::kCapacity));
  }

  // Fit the melody into the composer's three octaves.
  std::vector<std::int32_t> octaves;
  // Pointers into notes stay valid because notes does not change size from here on; sounding[i] is
  // the note whose octave is octaves[i].
  std::vector<ComposerNote*> sounding;
  for (ComposerNote& note : notes) {
    if (note.pause) {
      // Pauses stay out of the fitting, and ComposerToken does not print an octave for them.
      note.octave = 1;
      continue;
    }
    octaves.push_back(note.octave);
    sounding.push_back(&note);
  }
  const OctaveFit fit = FitOctaves(octaves);
  if (fit.shift != 0) result.warnings.push_back(OctaveShiftWarning(fit.shift));
  for (const OctaveFit::Fold& fold : fit.folds) {
    // The octave now held at the fold's position is taken as where the note went. Example: an
    // octaveOutside of 5 with 3 held there gives '2 octaves above'.
    const std::int32_t folded = octaves[fold.position];
    result.warnings.push_back(
        "note " + std::to_string(sounding[fold.position]->source) + " lies " +
        Plural(std::abs(fold.octaveOutside - folded), "octave") +
        (fold.octaveOutside < 1 ? " below" : " above") +
        " the phone's range and was moved into octave " +
        std::to_string(folded));
  }
  for (std::size_t i = 0; i < sounding.size(); ++i) {
    sounding[i]->octave = octaves[i];
  }

  result.title = std::string(Trim(title));
  // The tempo is clamped only here, after ReadDefaults accepted any number; the warning gives both
  // values.
  result.tempo = std::clamp(defaults.beats, kMinTempo, kMaxTempo);
  if (result.tempo != defaults.beats) {
    result.warnings.push_back("tempo b=" + std::to_string(defaults.beats) +
                              " is beyond the composer's tempos and became " +
                              std::to_string(result.tempo));
  }
  // Tokens are joined by single spaces, with none leading or trailing.
  for (const ComposerNote& note : notes) {
    if (!result.notes.empty()) result.notes.push_back(' ');
    result.notes += ComposerToken(note);
  }
  return result;
}

}  // namespace quillora
