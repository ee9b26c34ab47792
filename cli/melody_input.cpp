/*
 * Reads a melody's bytes from a file or standard input, capped at kMaxMelodyFileBytes, and turns
 * them into a MelodyInput. RecogniseMelody tries the recognisers in table order (MIDI, then melody
 * file, then RTTTL), and the first whose test matches converts the bytes. Unmatched bytes are kept
 * as notation. Every successful read, whatever its format, is then checked with TooManyNotes.
 * ReadMelodyInput joins the two steps and writes failures and warnings to err.
 */
#include "cli/melody_input.h"

#include <filesystem>
#include <istream>
#include <ostream>

#include "base/tempo.h"
#include "base/text_ops.h"
#include "files/file_replacement.h"
#include "files/melody_file.h"
#include "formats/midi_import.h"
#include "formats/rtttl_import.h"
#include "notation/melody_faults.h"

namespace quillora {
namespace {

namespace fs = std::filesystem;

// The signature of an RTTTL ringtone: a name, a colon, then defaults such as
// "d=4,o=5,b=100" (or none) and a second colon.
bool LooksLikeRtttl(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const std::size_t first = text.find(':');
  if (first == std::string_view::npos) return false;
  const std::size_t second = text.find(':', first + 1);
  if (second == std::string_view::npos) return false;
  // Each default is one letter, '=' and digits; blanks anywhere.
  enum class Expect {
    kLetterOrEnd,
    kEquals,
    kDigits
  } expect = Expect::kLetterOrEnd;
  // Only the text between the first two colons is checked. For "Tune:d=4,o=5,b=100:8c6" that is
  // "d=4,o=5,b=100", which walks letter, '=', digits three times and ends in kDigits.
  for (const char c : text.substr(first + 1, second - first - 1)) {
    if (IsBlank(c)) continue;
    // Setting bit 0x20 folds ASCII upper case to lower, so 'D' counts as a letter too.
    const bool letter = (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
    switch (expect) {
      case Expect::kLetterOrEnd:
        if (!letter) return false;
        expect = Expect::kEquals;
        break;
      case Expect::kEquals:
        if (c != '=') return false;
        expect = Expect::kDigits;
        break;
      case Expect::kDigits:
        if (c == ',') {
          expect = Expect::kLetterOrEnd;
        } else if (!IsAsciiDigit(c) && !letter) {
          return false;  // letters: the RTX variant's s=N
        }
        break;
    }
  }
  // Only a letter left without '=' fails at the end: an empty defaults section ("Tune::8c6")
  // passes, and so does "d=" with no digits.
  return expect != Expect::kEquals;
}

MelodyRead ReadMelodyFileText(std::string bytes) {
  MelodyFile file = ParseMelodyFile(std::move(bytes));
  MelodyRead read;
  read.melody.title = std::move(file.title);
  read.melody.notes = std::move(file.notes);
  read.melody.tempo = ToInt32(Trim(file.tempo));
  read.melody.format = "melody file";
  return read;
}

MelodyRead ReadRtttlText(std::string bytes) {
  RtttlImport imported = ImportRtttl(bytes);
  MelodyRead read;
  if (!imported.ok()) {
    read.error = std::move(imported.error);
    return read;
  }
  read.melody = {std::move(imported.title), std::move(imported.notes),
                 imported.tempo, "RTTTL", std::move(imported.warnings)};
  return read;
}

// A Standard MIDI File starts with its header chunk; an RMID file wraps one
// in RIFF.
bool IsMidiFile(const std::string& bytes) {
  return bytes.starts_with("MThd") ||
         (bytes.starts_with("RIFF") && bytes.compare(8, 4, "RMID") == 0);
}

MelodyRead ReadMidiBytes(std::string bytes) {
  MidiImport imported = ImportMidi(
      {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  MelodyRead read;
  if (!imported.ok()) {
    read.error = std::move(imported.error);
    return read;
  }
  read.melody = {std::move(imported.title), std::move(imported.notes),
                 imported.tempo, "MIDI", std::move(imported.warnings)};
  return read;
}

// One row of the recognition table: a signature test on the whole bytes and the reader that
// converts them.
struct Recogniser {
  bool (*matches)(const std::string& bytes);
  MelodyRead (*read)(std::string bytes);
};

// In order: the first whose signature matches reads the bytes.
constexpr Recogniser kRecognisers[] = {
    {IsMidiFile, ReadMidiBytes},
    {IsMelodyFile, ReadMelodyFileText},
    {[](const std::string& bytes) { return LooksLikeRtttl(bytes); },
     ReadRtttlText},
};

std::optional<std::string> ReadFile(const std::string& path,
                                    std::string& error) {
  std::error_code code;
  const fs::file_status status = fs::status(path, code);
  // The error_code overload reports failures through code instead of throwing, and the checks
  // below go by the type alone.
  if (status.type() == fs::file_type::not_found) {
    error = "no such file";
    return std::nullopt;
  }
  if (status.type() == fs::file_type::directory) {
    error = "is a folder, not a melody";
    return std::nullopt;
  }
  // Only regular files are sized up front; other types, such as a pipe, rely on the limit passed
  // to ReadWholeFile.
  if (status.type() == fs::file_type::regular &&
      fs::file_size(path, code) > kMaxMelodyFileBytes) {
    error = "larger than 16 MiB, the most a melody may take";
    return std::nullopt;
  }
  FileContent content = ReadWholeFile(path, kMaxMelodyFileBytes);
  if (content.state != FileContent::State::kRead) {
    error = "cannot be read";
    return std::nullopt;
  }
  return std::move(content.bytes);
}

// All of `in`, at most `maxBytes`.
std::optional<std::string> ReadAllInput(std::istream& in, std::size_t maxBytes,
                                        std::string& error) {
  std::string bytes;
  char buffer[65536];
  while (in) {
    in.read(buffer, sizeof buffer);
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    // Checked after each 64 KiB chunk, so exactly maxBytes is accepted, and anything more fails as
    // soon as it is seen.
    if (bytes.size() > maxBytes) {
      error = "larger than 16 MiB, the most a melody may take";
      return std::nullopt;
    }
  }
  // End of input also stops the loop, by setting failbit; only badbit means the read itself
  // failed.
  if (in.bad()) {
    error = "cannot be read";
    return std::nullopt;
  }
  return bytes;
}

}  // namespace

std::string InputName(const std::optional<std::string>& file) {
  return !file || *file == "-" ? "standard input" : *file;
}

std::optional<std::string> ReadInputBytes(
    const std::optional<std::string>& file, std::istream& in,
    std::ostream& err) {
  std::string error;
  std::optional<std::string> bytes =
      !file || *file == "-" ? ReadAllInput(in, kMaxMelodyFileBytes, error)
                            : ReadFile(*file, error);
  if (!bytes) {
    err << "quillora-cli: " << InputName(file) << ": " << error << "\n";
  }
  return bytes;
}

MelodyRead RecogniseMelody(std::string bytes) {
  MelodyRead read;
  bool recognised = false;
  for (const Recogniser& recogniser : kRecognisers) {
    if (!recogniser.matches(bytes)) continue;
    // bytes is moved only into the reader that matched, so the unrecognised branch below still
    // owns it.
    read = recogniser.read(std::move(bytes));
    recognised = true;
    break;
  }
  if (!recognised) {
    read.melody.notes = std::move(bytes);
    read.melody.format = "notation";
  }
  // A reader's refusal is returned as it is; the note count is checked only on a successful read,
  // for notation too.
  if (!read.ok()) return read;
  if (std::optional<std::string> fault = TooManyNotes(read.melody.notes)) {
    read.error = std::move(*fault);
  }
  return read;
}

std::optional<MelodyInput> ReadMelodyInput(
    const std::optional<std::string>& file, std::istream& in,
    std::ostream& err) {
  std::optional<std::string> bytes = ReadInputBytes(file, in, err);
  if (!bytes) return std::nullopt;
  MelodyRead read = RecogniseMelody(std::move(*bytes));
  if (!read.ok()) {
    err << "quillora-cli: " << InputName(file) << ": " << read.error << "\n";
    return std::nullopt;
  }
  for (const std::string& warning : read.melody.warnings) {
    err << "quillora-cli: warning: " << warning << "\n";
  }
  return std::move(read.melody);
}

std::int32_t MelodyTempo(const MelodyInput& melody,
                         std::optional<std::int32_t> option) {
  // An explicit --tempo wins even when the input names its own tempo; e.g. option 90 with RTTTL
  // b=100 plays at 90.
  if (option) return *option;
  return melody.tempo.value_or(kDefaultTempo);
}

}  // namespace quillora
