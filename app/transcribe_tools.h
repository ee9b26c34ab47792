// A recording of a ringtone transcribed into the window, on a thread of its
// own while the window keeps answering.
//
// Data flow: Transcribe recording… asks for a sound file (WAV, FLAC, Ogg,
// Opus, MP3, M4A, MP4, WebM); a sound file dropped on the window comes the
// same way. A worker thread decodes the file to mono samples at the
// transcriber's rate (formats/audio_decoder.h) and transcribes them
// (transcribe/transcriber.h). The worker never touches a widget: its
// progress (in whole percent, the decoding taking the first 30%) and its
// result reach the window thread through a WindowThreadQueue. A small
// progress window shows the bar; its Cancel sets the shared cancel flag,
// which both the decoding and the transcription watch. When the work ends
// the worker is joined; a melody replaces the fields as an import does
// (imported_melody.h: the recording's title tag, else its file name; the
// notes; the tempo), and what needs a listen is listed in a message box. A
// file that cannot be read as sound, or with no melody in it, reaches the
// error box; a cancel says nothing; either way the fields stay as they
// were. Destroying the tools (the window closing) cancels a running
// transcription and waits for it.
#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

#include "toolkit/progress_window.h"
#include "toolkit/window_thread_queue.h"

namespace quillora {

class TForm1;
struct DecodedAudio;
struct Transcription;

// The caption of the item added to Memo1's context menu.
inline constexpr std::string_view kTranscribeRecordingItem =
    "Transcribe recording\u2026";

// Whether `path` names a sound file by its extension (any case): .wav,
// .flac, .ogg, .oga, .opus, .mp3, .m4a, .mp4 or .webm.
bool IsRecordingFile(const std::filesystem::path& path);

class TranscribeTools {
 public:
  // Adds the menu item to the form's Memo1. The form must outlive the
  // tools.
  explicit TranscribeTools(TForm1& form);
  // Cancels a running transcription and waits for its thread.
  ~TranscribeTools();
  TranscribeTools(const TranscribeTools&) = delete;
  TranscribeTools& operator=(const TranscribeTools&) = delete;

  // The menu item: the open dialog, then TranscribeFile.
  void TranscribeFromDialog();
  // Starts transcribing the recording at `path` as described above; one
  // transcription runs at a time.
  void TranscribeFile(const std::filesystem::path& path);

  bool Running() const { return worker_.joinable(); }

 private:
  // On the window thread, once the worker is done.
  void Finished(const std::filesystem::path& path, const DecodedAudio& sound,
                const Transcription& melody);

  TForm1& form_;
  ProgressWindow progress_;
  WindowThreadQueue windowThread_;
  std::atomic<bool> cancel_{false};
  std::thread worker_;  // last: joined before the rest goes
};

}  // namespace quillora
