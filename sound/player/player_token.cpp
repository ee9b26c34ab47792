/*
 * Turns one melody token into a PlayerToken: leading digits give the length number, the characters
 * before the first ending sign give the note name, and that sign gives the octave or marks a rest.
 * Every token that is not faulty gets the same tempo-based length, and only notes get a frequency.
 * Each failure returns a default PlayerToken, which is kFaulty with zero length and frequency.
 */
#include "sound/player/player_token.h"

#include <array>
#include <limits>
#include <optional>

#include "base/melody_text.h"

namespace quillora {
namespace {

// Equal temperament with A = 110 Hz at semitone 9.
constexpr std::array<double, 12> kBaseFrequencies = {
    65.4063913251, 69.2956577442, 73.4161919794,  77.7817459305,
    82.4068892282, 87.3070578583, 92.4986056779,  97.9988589954,
    103.826174395, 110.0,         116.5409403795, 123.470825314,
};

constexpr std::int32_t kDefaultLengthNumber = 8;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsRestSign(char c) { return c == '-' || c == 'p' || c == 'P'; }

bool EndsNoteName(char c) { return IsDigit(c) || c == '.' || IsRestSign(c); }

// The value of a run of digits, or nothing when it exceeds 32 bits.
std::optional<std::int32_t> DigitsValue(std::string_view digits) {
  // Accumulates in 64 bits and checks after each digit, so the value never leaves 64-bit range;
  // "2147483648" fails at its last digit.
  std::int64_t value = 0;
  for (char c : digits) {
    value = value * 10 + (c - '0');
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

std::int32_t NoteFrequency(std::int32_t semitone, std::int32_t octave) {
  double frequency = kBaseFrequencies[static_cast<std::size_t>(semitone)];
  // Doubles once per octave above 1, so octaves 0 and 1 keep the base; semitone 9 at octave 2
  // gives 110 x 2 x 8 = 1760.
  for (std::int32_t k = octave; k > 1; --k) frequency *= 2.0;
  return static_cast<std::int32_t>(frequency * 8.0);
}

}  // namespace

PlayerToken ReadPlayerToken(std::string_view token, std::int32_t tempo) {
  const PlayerToken faulty{};

  std::size_t lengthDigits = 0;
  while (lengthDigits < token.size() && IsDigit(token[lengthDigits])) {
    ++lengthDigits;
  }
  std::int32_t lengthNumber = kDefaultLengthNumber;
  if (lengthDigits > 0) {
    const auto value = DigitsValue(token.substr(0, lengthDigits));
    if (!value || *value == 0) return faulty;
    lengthNumber = *value;
  }
  const std::string_view rest = token.substr(lengthDigits);

  std::size_t nameLength = 0;
  while (nameLength < rest.size() && !EndsNoteName(rest[nameLength])) {
    ++nameLength;
  }
  // A name that runs to the token's end counts as octave '1'.
  const char octaveSign = nameLength < rest.size() ? rest[nameLength] : '1';

  PlayerToken result;
  // At tempo 120, W = 60 / 30 = 2 s, so an eighth (d = 8) lasts 2 / 8 x 925 = 231.25 ms and waits
  // 231.
  const float wholeNote = static_cast<float>(60.0 / (PlayerTempo(tempo) / 4));
  result.length =
      static_cast<float>(static_cast<double>(wholeNote) / lengthNumber * 925.0);
  result.waitMilliseconds = static_cast<std::int32_t>(result.length);

  const std::int32_t semitone = NoteNameToIndex(rest.substr(0, nameLength));
  // A rest sign is checked first, so it makes a rest whatever the name is.
  if (IsRestSign(octaveSign)) {
    result.kind = PlayerTokenKind::kRest;
  } else if (!IsDigit(octaveSign)) {
    return faulty;
  } else if (semitone < 0) {
    result.kind = PlayerTokenKind::kRest;
  } else {
    std::int32_t octave = octaveSign - '0';
    // Octaves 5 to 9 fold down to 1 to 5.
    if (octave > 4) octave -= 4;
    result.kind = PlayerTokenKind::kNote;
    result.frequency = NoteFrequency(semitone, octave);
  }
  return result;
}

}  // namespace quillora
