/*
 * Imports Standard MIDI Files into the melody fields and exports the melody as one. The file is
 * read and listed once. ChoosePart shows the part dialog only when the choice is open, and Listen
 * plays a part's opening through the tools' MelodyPreview. A second import is done only when a
 * part other than the default is picked. MelodyOpening trims a melody to its first bars for that
 * preview.
 */
#include "app/midi_tools.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/imported_melody.h"
#include "app/main_window.h"
#include "base/melody_text.h"
#include "base/text_ops.h"
#include "files/file_replacement.h"
#include "formats/midi_export.h"
#include "formats/midi_file.h"
#include "formats/midi_import.h"
#include "sound/player/player_token.h"
#include "toolkit/choice_dialog.h"
#include "toolkit/file_dialog.h"

namespace quillora {
namespace {

// A view over the string's own bytes, with no copy, valid only while the string lives;
// ImportFile's content outlives every use, including the dialog's Listen calls.
std::span<const std::uint8_t> AsBytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string FileName(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

// A part as a row of the part dialog: number, name, instrument, notes,
// range and share in chords.
std::vector<std::string> PartRow(const MidiPart& part) {
  // The chord share is a fraction shown as a rounded percentage; for example 0.375 becomes "38%".
  return {
      std::to_string(part.number),
      part.name.empty() ? "(no name)" : part.name,
      part.instrument,
      std::to_string(part.noteCount),
      MidiKeyName(part.lowestKey) + " \u2013 " + MidiKeyName(part.highestKey),
      std::to_string(std::lround(part.chordShare * 100)) + "%"};
}

}  // namespace

std::string MelodyOpening(std::string_view notes, std::int32_t tempo,
                          std::int32_t bars) {
  // One bar is taken as the length the player reads for the token "1-" at this tempo.
  const float wholeNote = ReadPlayerToken("1-", tempo).length;
  const float end = wholeNote * static_cast<float>(bars);
  // Tokens are read from the normalised text, so the opening follows NormaliseMelody's spelling
  // rather than the user's.
  const std::string normalised = NormaliseMelody(notes);
  TokenSplitter tokens(normalised);
  std::string_view token;
  std::string opening;
  float start = 0.0f;
  // A note is kept when it starts before the end, even if it lasts past it. With four bars and
  // half-bar notes, eight are kept. Zero bars or empty notes give "".
  while (start < end && tokens.Next(token)) {
    // Tokens shorter than two characters are skipped and add no time.
    if (token.size() < 2) continue;
    if (!opening.empty()) opening += ' ';
    opening += token;
    start += ReadPlayerToken(token, tempo).length;
  }
  return opening;
}

MidiTools::MidiTools(TForm1& form) : form_(form) {
  form_.Memo1->AddMenuItem(std::string(kImportMidiItem),
                           [this] { ImportFromDialog(); });
  form_.Memo1->AddMenuItem(std::string(kExportMidiItem),
                           [this] { ExportFromDialog(); });
}

void MidiTools::ImportFromDialog() {
  TOpenDialog dialog(nullptr);
  dialog.SetTitle("Import MIDI");
  dialog.SetFilter("MIDI files|*.mid;*.midi;*.kar|All files|*.*");
  if (!dialog.Execute()) return;
  ImportFile(dialog.FileName());
}

void MidiTools::ImportFile(const std::string& path) {
  const FileContent content = ReadWholeFile(path, kMaxMidiFileBytes);
  // A missing file gets its own message; every other failed state is reported as too large or
  // unreadable.
  if (content.state == FileContent::State::kMissing) {
    throw std::runtime_error("Cannot read " + path + ": there is no such file");
  }
  if (content.state != FileContent::State::kRead) {
    throw std::runtime_error(
        "Cannot read " + path + ": it is not a readable file of at most " +
        std::to_string(kMaxMidiFileBytes / (1024 * 1024)) + " MB");
  }
  const std::span<const std::uint8_t> bytes = AsBytes(content.bytes);
  const MidiImport listing = ImportMidi(bytes);
  // Only a file with no parts at all is refused here; a listing with parts but an error still
  // reaches the part choice.
  if (listing.parts.empty()) {
    throw std::runtime_error("Cannot import " + path + ": " + listing.error);
  }
  const std::int32_t part = ChoosePart(path, bytes, listing);
  if (part < 0) return;
  // The listing already holds the default import, so the file is read again only for another part.
  const MidiImport imported = part == 0 || part == listing.defaultPart
                                  ? listing
                                  : ImportMidi(bytes, {.part = part});
  // A part chosen in the dialog may still fail to import, and the form is not touched then.
  if (!imported.ok()) {
    throw std::runtime_error("Cannot import " + path + ": " + imported.error);
  }
  // A file without a name is called after itself, as a melody file would
  // be.
  const std::string title = imported.title.empty()
                                ? std::filesystem::path(path).stem().string()
                                : imported.title;
  PutImportedMelody(form_,
                    {title, imported.notes, imported.tempo, imported.warnings});
}

std::int32_t MidiTools::ChoosePart(const std::string& path,
                                   std::span<const std::uint8_t> bytes,
                                   const MidiImport& listing) {
  // Percussion parts do not count toward the choice.
  const auto eligible =
      std::count_if(listing.parts.begin(), listing.parts.end(),
                    [](const MidiPart& part) { return !part.percussion; });
  // With exactly one melodic part the default is taken without asking. With none, or with several,
  // the dialog lists every part, percussion included.
  if (eligible == 1) return 0;
  ChoiceDialog dialog;
  dialog.SetTitle("Import MIDI");
  dialog.SetPrompt(
      FileName(path) + " has " + std::to_string(listing.parts.size()) +
      " parts, and the phone plays one note at a time. Choose the part to "
      "import; the one that most likely carries the melody is selected. "
      "Listen plays the opening of the selected part.");
  dialog.SetColumns(
      {"Part", "Name", "Instrument", "Notes", "Range", "In chords"});
  for (const MidiPart& part : listing.parts) dialog.AddRow(PartRow(part));
  if (listing.defaultPart > 0) {
    // The row for the default is defaultPart - 1, and with no default (0) the dialog's own
    // selection stays.
    dialog.SetSelected(static_cast<std::size_t>(listing.defaultPart - 1));
  }
  // The listing is captured by reference; it stays valid because the dialog runs, and returns,
  // inside ChoosePart.
  dialog.SetAction("Listen", [this, bytes, &listing](std::size_t row) {
    Listen(bytes, listing.parts[row].number);
  });
  const bool chosen = dialog.Execute();
  // Any preview ends when the dialog closes, whether by OK or Cancel.
  preview_.Stop();
  if (!chosen) return -1;
  // Choosing the default row returns its number, which ImportFile recognises as defaultPart and
  // does not import again.
  return listing.parts[dialog.Selected()].number;
}

void MidiTools::Listen(std::span<const std::uint8_t> bytes, std::int32_t part) {
  // The earlier preview stops before the new import, so a failing part leaves nothing playing.
  preview_.Stop();
  const MidiImport imported = ImportMidi(bytes, {.part = part});
  if (!imported.ok()) {
    throw std::runtime_error("Cannot play part " + std::to_string(part) + ": " +
                             imported.error);
  }
  preview_.Play(MelodyOpening(imported.notes, imported.tempo, kPreviewBars),
                imported.tempo);
}

void MidiTools::ExportFromDialog() {
  // The tempo is read before the export, which needs it.
  const std::int32_t tempo = StrToInt(form_.Edit3->Text());
  // The melody is checked before the dialog: a refusal then costs no
  // choice of a file.
  const MidiExport exported =
      ExportMidi(form_.Edit1->Text(), form_.Memo1->Text(), tempo);
  if (!exported.ok()) throw std::runtime_error(exported.error);
  TSaveDialog dialog(nullptr);
  dialog.SetTitle("Export MIDI");
  dialog.SetFilter("MIDI files|*.mid;*.midi");
  dialog.SetDefaultExt("mid");
  if (!dialog.Execute()) return;
  const std::string& path = dialog.FileName();
  FileReplacement file(path);
  const std::string_view bytes(
      reinterpret_cast<const char*>(exported.bytes.data()),
      exported.bytes.size());
  // Commit is attempted only after a successful Write, and either failure gives the same message.
  if (!file.Write(bytes) || !file.Commit()) {
    throw std::runtime_error("Unable to write to " + path);
  }
}

}  // namespace quillora
