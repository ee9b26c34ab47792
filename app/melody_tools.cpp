/*
 * Hooks Memo1's context menu and the window's file drops to the melody tools. The RTTTL operations
 * run here; MIDI, ringtone and transcription work goes to the three tool objects the constructor
 * builds. Each operation is an event handler that reports failure by throwing std::runtime_error.
 * Imports end in PutImportedMelody, which fills the form's fields.
 */
#include "app/melody_tools.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "app/imported_melody.h"
#include "app/main_window.h"
#include "base/text_ops.h"
#include "files/file_replacement.h"
#include "formats/rtttl_export.h"
#include "formats/rtttl_import.h"
#include "notation/melody_faults.h"
#include "toolkit/clipboard.h"

namespace quillora {
namespace {

// RTTTL texts are small; anything larger is not one.
constexpr std::size_t kMaxRtttlFileBytes = 1024 * 1024;

}  // namespace

// The RTTTL items are added first; the sub-tools' constructors add their own items after them, in
// the order they are built.
MelodyTools::MelodyTools(TForm1& form) : form_(form) {
  TMemo& memo = *form_.Memo1;
  memo.AddMenuItem(std::string(kImportRtttlItem),
                   [this] { ImportRtttlFromDialog(); });
  memo.AddMenuItem(std::string(kPasteRtttlItem), [this] { PasteRtttl(); });
  memo.AddMenuItem(std::string(kCopyAsRtttlItem), [this] { CopyAsRtttl(); });
  // Their items follow the RTTTL items.
  midi_ = std::make_unique<MidiTools>(form_);
  ringtone_ = std::make_unique<RingtoneExporter>(form_);
  transcribe_ = std::make_unique<TranscribeTools>(form_);
  // A single drop handler serves every kind of file; OpenDroppedFiles picks the route.
  form_.SetOnDropFiles(
      [this](TComponent&, const std::vector<std::string>& paths) {
        OpenDroppedFiles(paths);
      });
}

// Converts the notation library's faults into the memo's marks, one for one, keeping each fault's
// offset, length and reason.
void MelodyTools::MarkFaults(const std::vector<MelodyFault>& faults) {
  std::vector<TextMark> marks;
  marks.reserve(faults.size());
  for (const MelodyFault& fault : faults) {
    marks.push_back({fault.offset, fault.length, fault.reason});
  }
  // The new list replaces any earlier marks, so an empty fault list removes every underline.
  form_.Memo1->SetMarks(marks);
}

void MelodyTools::ImportRtttlFromDialog() {
  TOpenDialog dialog(nullptr);
  dialog.SetTitle("Import RTTTL");
  dialog.SetFilter("RTTTL ringtones|*.rtttl;*.rtx;*.txt|All files|*.*");
  // A cancelled dialog changes nothing.
  if (!dialog.Execute()) return;
  ImportRtttlFile(dialog.FileName());
}

// Clipboard text goes through the same parser as a file's contents.
void MelodyTools::PasteRtttl() { ImportRtttlText(ClipboardText()); }

void MelodyTools::CopyAsRtttl() {
  const RtttlExport exported = ExportRtttl(
      form_.Edit1->Text(), form_.Memo1->Text(), StrToInt(form_.Edit3->Text()));
  // A melody that cannot be exported leaves the clipboard as it was.
  if (!exported.ok()) throw std::runtime_error(exported.error);
  SetClipboardText(exported.text);
}

void MelodyTools::OpenDroppedFiles(const std::vector<std::string>& paths) {
  // An empty drop is ignored without raising an error.
  if (paths.empty()) return;
  const std::string& path = paths.front();
  // The extension is lowercased, so "Song.MID" matches ".mid".
  const std::string extension =
      ToLowerAscii(std::filesystem::path(path).extension().string());
  if (extension == ".qlr") {
    form_.OpenMelodyFile(path);
  } else if (extension == ".rtttl" || extension == ".rtx" ||
             extension == ".txt") {
    ImportRtttlFile(path);
  } else if (extension == ".mid" || extension == ".midi" ||
             extension == ".kar") {
    midi_->ImportFile(path);
  } else if (IsRecordingFile(path)) {
    transcribe_->TranscribeFile(path);
  } else {
    throw std::runtime_error(
        "Cannot open " + path +
        ": only melody files (.qlr), RTTTL files (.rtttl, .rtx, .txt), MIDI "
        "files (.mid, .midi, .kar) and recordings (.wav, .flac, .ogg, .oga, "
        ".opus, .mp3, .m4a, .mp4, .webm) can be dropped here");
  }
}

void MelodyTools::ImportRtttlFile(const std::string& path) {
  // A file larger than kMaxRtttlFileBytes is not read; it comes back in a state other than kRead
  // and is refused below.
  const FileContent content = ReadWholeFile(path, kMaxRtttlFileBytes);
  if (content.state != FileContent::State::kRead) {
    throw std::runtime_error("Cannot read " + path);
  }
  ImportRtttlText(content.bytes);
}

void MelodyTools::ImportRtttlText(std::string_view text) {
  const RtttlImport imported = ImportRtttl(text);
  // Nothing in the form changes unless the parse succeeds.
  if (!imported.ok()) throw std::runtime_error(imported.error);
  PutImportedMelody(form_, {imported.title, imported.notes, imported.tempo,
                            imported.warnings});
}

}  // namespace quillora
