// MIDI in the window: a Standard MIDI File imported into the melody fields,
// its part chosen (and listened to) in a dialog, and the melody exported as
// a MIDI file.
//
// Data flow of an import: the file's bytes are read whole and imported by
// the default rule (formats/midi_import.h), which also lists the file's
// parts. A file that cannot be read at all is refused with the reader's
// reason, which names the byte offset. When the file has more than one
// part that may carry the melody (or only percussion), the part dialog
// lists the parts with the default selected; its Listen button imports the
// selected part on its own and plays its opening through a melody player,
// stopping an earlier preview. OK imports the chosen part, which replaces
// the fields as Open does, its warnings listed in a message box; Cancel
// changes nothing. An export checks the melody first (faulty notes are
// refused, naming them), then asks for the file and replaces it in one
// step.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "app/melody_preview.h"

namespace quillora {

class TForm1;
struct MidiImport;

// Captions of the items added to Memo1's context menu.
inline constexpr std::string_view kImportMidiItem = "Import MIDI\u2026";
inline constexpr std::string_view kExportMidiItem = "Export MIDI\u2026";

// The preview of a part: its opening four bars of four quarter notes.
inline constexpr std::int32_t kPreviewBars = 4;

class MidiTools {
 public:
  // Adds the menu items to the form's Memo1. The form must outlive the
  // tools.
  explicit MidiTools(TForm1& form);
  MidiTools(const MidiTools&) = delete;
  MidiTools& operator=(const MidiTools&) = delete;

  // The menu items' operations.
  void ImportFromDialog();
  void ExportFromDialog();

  // Imports the MIDI file at `path` as described above; a file dropped on
  // the window comes here too.
  void ImportFile(const std::string& path);

 private:
  // The part to import: 0 for the default, a part's number, or a negative
  // number when the user cancelled.
  std::int32_t ChoosePart(const std::string& path,
                          std::span<const std::uint8_t> bytes,
                          const MidiImport& listing);
  // Plays the opening of part `part` of the file; an earlier preview stops.
  void Listen(std::span<const std::uint8_t> bytes, std::int32_t part);

  TForm1& form_;
  MelodyPreview preview_;
};

// The opening of `notes` (the composer's notation) that lasts `bars` bars
// of four quarter notes at `tempo`, as the player times it: the notes that
// start within those bars.
std::string MelodyOpening(std::string_view notes, std::int32_t tempo,
                          std::int32_t bars);

}  // namespace quillora
