/*
 * Writes a composer melody as one RTTTL line. The text is first checked for faults, and each note
 * is then parsed with ParseNoteToken. The line is built for every pair of default length and
 * octave, and the shortest one is kept.
 */
#include "formats/rtttl_export.h"

#include <array>
#include <vector>

#include "base/tempo.h"
#include "base/text_ops.h"
#include "notation/melody_faults.h"
#include "notation/note_table.h"
#include "notation/typed_melody.h"

namespace quillora {
namespace {

std::string CleanTitle(std::string_view title) {
  std::string clean;
  // Bytes of 128 and up pass, so UTF-8 letters stay; control bytes and the colons that separate
  // RTTTL's sections are dropped.
  for (const char c : Trim(title)) {
    if (c != ':' && static_cast<unsigned char>(c) >= 32) clean.push_back(c);
  }
  return clean;
}

// The notes as RTTTL writes them: length, letter, sharp, RTTTL octave.
std::string NoteText(const NoteEntry& note, std::int32_t defaultLength,
                     std::int32_t defaultOctave) {
  static constexpr std::string_view kNames[12] = {
      "c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "b"};
  std::string text;
  // A note leaves out its length or octave only when it equals the defaults of the line being
  // tried.
  if (note.Duration != defaultLength) text = std::to_string(note.Duration);
  // A composer octave below 1 marks a pause, written as p after any length.
  if (note.Octave < 1) return text + "p";
  text += kNames[note.Semitone];
  const std::int32_t octave = note.Octave + 4;
  if (octave != defaultOctave) text += std::to_string(octave);
  return text;
}

std::string DefaultsText(std::int32_t length, std::int32_t octave,
                         std::int32_t beats) {
  std::string text;
  // Joins the keys with commas; when all three are RTTTL's defaults the result is empty, giving
  // Title::notes.
  const auto add = [&text](char key, std::int32_t value) {
    if (!text.empty()) text.push_back(',');
    text += std::string(1, key) + "=" + std::to_string(value);
  };
  if (length != 4) add('d', length);
  if (octave != 6) add('o', octave);
  if (beats != 63) add('b', beats);
  return text;
}

}  // namespace

RtttlExport ExportRtttl(std::string_view title, std::string_view melodyText,
                        std::int32_t tempo) {
  const std::vector<MelodyFault> faults = FindMelodyFaults(melodyText);
  if (!faults.empty())
    return {.text = {}, .error = FaultyMelodyRefusal("RTTTL", faults)};

  std::vector<NoteEntry> notes;
  TypedMelody melody(melodyText);
  TypedNoteView typed;
  while (melody.Next(typed)) {
    NoteEntry entry;
    ParseNoteToken(typed.normalised, entry);
    notes.push_back(entry);
  }
  if (notes.empty()) {
    return {.text = {}, .error = "the melody has no notes to write as RTTTL"};
  }
  const std::int32_t beats = PlayerTempo(tempo);

  // Try every default length and octave; keep the shortest line.
  static constexpr std::array<std::int32_t, 6> kLengths = {4, 8, 16, 2, 1, 32};
  static constexpr std::array<std::int32_t, 3> kOctaves = {6, 5, 7};
  std::string best;
  // This makes 18 candidates. The strict < keeps the first of equal lengths, so the order of
  // kLengths and kOctaves breaks ties. Example: eighth notes in RTTTL octave 5 are written as c
  // instead of 8c5 under d=8,o=5, which soon outweighs the seven characters of d=8,o=5.
  for (const std::int32_t length : kLengths) {
    for (const std::int32_t octave : kOctaves) {
      std::string line =
          CleanTitle(title) + ":" + DefaultsText(length, octave, beats) + ":";
      for (std::size_t i = 0; i < notes.size(); ++i) {
        if (i > 0) line.push_back(',');
        line += NoteText(notes[i], length, octave);
      }
      if (best.empty() || line.size() < best.size()) best = std::move(line);
    }
  }
  return {.text = std::move(best), .error = {}};
}

}  // namespace quillora
