// The melody exported as a ringtone file from the window, on a thread of
// its own while the window keeps answering.
//
// Data flow: Export ringtone… asks for the file (its extension picks the
// format) and then for the ringtone's options (plays, pause between them,
// fade at the end; the length limit is the format's own). The window's
// title, melody and tempo are copied into the request, so typing on does
// not change what is written. A worker thread runs the one export
// (formats/ringtone_export.h), which writes a temporary file beside the
// output and renames it over the output only when complete. The worker
// never touches a widget: its progress (in whole percent, so at most a
// hundred calls) and its result reach the window thread through a
// WindowThreadQueue. A small progress window shows the bar; its Cancel
// sets the export's cancel flag. When the export ends the worker is
// joined; a failure reaches the error box, a cut at the length limit is
// listed in a message box, and a cancel says nothing. Destroying the
// exporter (the window closing) cancels a running export and waits for it.
#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

#include "formats/audio_encoder.h"
#include "formats/ringtone_export.h"
#include "formats/ringtone_shape.h"
#include "toolkit/progress_window.h"
#include "toolkit/window_thread_queue.h"

namespace quillora {

class TForm1;

// The caption of the item added to Memo1's context menu.
inline constexpr std::string_view kExportRingtoneItem = "Export ringtone\u2026";

// The formats as the save dialog's filter: "WAV|*.wav|Ogg Vorbis|*.ogg;
// *.oga|...", every extension that the export knows.
std::string RingtoneFileFilter();

class RingtoneExporter {
 public:
  // Adds the menu item to the form's Memo1. The form must outlive the
  // exporter.
  explicit RingtoneExporter(TForm1& form);
  // Cancels a running export and waits for its thread.
  ~RingtoneExporter();
  RingtoneExporter(const RingtoneExporter&) = delete;
  RingtoneExporter& operator=(const RingtoneExporter&) = delete;

  // The menu item: the file dialog, the options dialog, then the export.
  // The tempo field must hold a number; one export runs at a time.
  void ExportFromDialog();

  bool Running() const { return worker_.joinable(); }

 private:
  // Asks for the options of a ringtone in `format`; false for Cancel.
  bool ChooseShape(AudioFileFormat format);
  void Start(RingtoneRequest request);
  // On the window thread, once the worker is done.
  void Finished(const RingtoneExport& result,
                const std::filesystem::path& output);

  TForm1& form_;
  RingtoneShape shape_;  // the options chosen last, offered next time
  ProgressWindow progress_;
  WindowThreadQueue windowThread_;
  std::atomic<bool> cancel_{false};
  std::thread worker_;  // last: joined before the rest goes
};

}  // namespace quillora
