// Memo1's tools beyond the phone: faulty notes underlined as they are
// typed, RTTTL import and export through files and the clipboard, MIDI
// import and export (midi_tools.h), the melody exported as a ringtone file
// (ringtone_exporter.h), a recording transcribed (transcribe_tools.h), and
// melody, RTTTL, MIDI and sound files dropped on the window.
//
// Data flow: Memo1Change calls MarkFaults after the key list is built; the
// faults of the notation library become red underlines on Memo1 with their
// reasons as tooltips, and Memo1's text is never changed by them. The
// context menu items and the file drop run the other operations as event
// handlers: an import sets Edit1, Memo1 and Edit3 as Open does and lists
// its warnings in a message box (imported_melody.h); a failure reaches the
// error box.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/midi_tools.h"
#include "app/ringtone_exporter.h"
#include "app/transcribe_tools.h"
#include "notation/melody_faults.h"

namespace quillora {

class TForm1;

// Captions of the RTTTL items added to Memo1's context menu; the MIDI
// items, the ringtone export and the transcription follow them.
inline constexpr std::string_view kImportRtttlItem = "Import RTTTL\u2026";
inline constexpr std::string_view kPasteRtttlItem = "Paste RTTTL";
inline constexpr std::string_view kCopyAsRtttlItem = "Copy as RTTTL";

class MelodyTools {
 public:
  // Adds the context menu items to the form's Memo1 (RTTTL, MIDI, the
  // ringtone export, then the transcription) and takes the form's file drops.
  // The form must outlive the tools.
  explicit MelodyTools(TForm1& form);

  // Underlines the faulty notes of Memo1, `faults` of its present text.
  void MarkFaults(const std::vector<MelodyFault>& faults);

  // The menu items' operations.
  void ImportRtttlFromDialog();
  void PasteRtttl();
  void CopyAsRtttl();

  // A file dropped on the window: a melody file opens through the form's
  // OpenMelodyFile, as Open and the command line open it; an RTTTL file
  // (.rtttl, .rtx, .txt) or a MIDI file (.mid, .midi, .kar) is imported; a
  // sound file (IsRecordingFile) is transcribed. Only the first is taken.
  void OpenDroppedFiles(const std::vector<std::string>& paths);

  void ImportRtttlFile(const std::string& path);
  void ImportRtttlText(std::string_view text);

 private:
  TForm1& form_;
  std::unique_ptr<MidiTools> midi_;
  std::unique_ptr<RingtoneExporter> ringtone_;
  std::unique_ptr<TranscribeTools> transcribe_;
};

}  // namespace quillora
