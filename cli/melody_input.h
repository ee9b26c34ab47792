// The one melody reader of the companion: every command that takes a
// melody (keys, check, play, render, export-rtttl...) reads it here, from a
// FILE argument or standard input, and recognises it by its content, never
// by its name.
//
// Data flow: the bytes are read whole (at most kMaxMelodyFileBytes). Each
// recogniser in the table looks at them in turn; the first that knows its
// signature reads them: a melody file (an INI text with a [Melody] section)
// gives its title, notes and tempo; an RTTTL ringtone (name:d=…:notes) is
// imported, its warnings kept; a MIDI file ("MThd") gives the melody of
// its default part, with its warnings. Anything else is the composer's notation
// as typed. A melody of more notes than the composer holds is refused. New
// formats join by adding a recogniser to the table in melody_input.cpp;
// the commands do not change.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillora {

// How every command that reads a melody reads it, for the help texts.
inline constexpr std::string_view kMelodyInputHelp =
    "The melody comes from FILE, or from standard input when FILE is absent\n"
    "or '-', and is recognised by its content: a melody file (.qlr) gives\n"
    "its notes, title and tempo; an RTTTL ringtone and a MIDI file (its\n"
    "melody part) are imported; anything else is the phone composer's\n"
    "notation.\n";

struct MelodyInput {
  std::string title;
  std::string notes;  // the composer's notation
  // The tempo the input names (a melody file's Temp, RTTTL's b=), if any.
  std::optional<std::int32_t> tempo;
  std::string_view format;            // "melody file", "RTTTL", "notation"
  std::vector<std::string> warnings;  // what changed on the way in
};

struct MelodyRead {
  MelodyInput melody;
  std::string error;  // empty when read

  bool ok() const { return error.empty(); }
};

// Recognises and reads a melody in `bytes`. Pure.
MelodyRead RecogniseMelody(std::string bytes);

// Reads the melody of `file` (standard input when absent or "-"). On
// failure writes "quillora-cli: FILE: reason" to `err` and returns
// std::nullopt: the command then exits with kExitUsage. Warnings go to
// `err` as "quillora-cli: warning: ...".
std::optional<MelodyInput> ReadMelodyInput(
    const std::optional<std::string>& file, std::istream& in,
    std::ostream& err);

// The tempo to play `melody` at: `option` (--tempo) when given, else the
// input's own, else 120.
std::int32_t MelodyTempo(const MelodyInput& melody,
                         std::optional<std::int32_t> option);

// The bytes of `file` (standard input when absent or "-"), at most 16 MiB.
// On failure writes "quillora-cli: NAME: reason" to `err` and returns
// std::nullopt. Every command reads its input file through this.
std::optional<std::string> ReadInputBytes(
    const std::optional<std::string>& file, std::istream& in,
    std::ostream& err);

// The name messages give an input: FILE, or "standard input".
std::string InputName(const std::optional<std::string>& file);

}  // namespace quillora
