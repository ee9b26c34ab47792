// Transcribe recording… in the window: a recording of a ringtone, from a
// sound file or from the microphone, written down in the composer's
// notation, listened to against the recording, and kept in the fields.
//
// Data flow: the menu item opens the transcribe dialog (toolkit/
// panel_dialog.h); a sound file dropped on the window opens it too, and
// starts on that file. The dialog takes a recording two ways:
//  - Open recording… asks for a sound file (WAV, FLAC, Ogg, Opus, MP3, M4A,
//    MP4, WebM), which a worker thread decodes to mono samples at the
//    transcriber's rate (formats/audio_decoder.h);
//  - Record opens the microphone (sound/output/microphone.h) into a capture
//    buffer; a window timer moves the level meter and the time recorded
//    until Stop, or until the longest recording is reached.
// Either way a worker thread transcribes the samples (transcribe/
// transcriber.h). The worker never touches a widget: its progress (the
// decoding taking the first 30%) and its result reach the window thread
// through a WindowThreadQueue. Cancel, or closing the dialog, sets the
// shared cancel flag that the decoding and the transcription watch.
//
// The result shows in the dialog: the notes, the tempo and what needs a
// listen. Play plays the transcription on a preview player (melody_
// preview.h), Play recording plays the recording's samples through the
// sound output, and Stop ends either. Keep puts the melody in the fields
// as an import does (imported_melody.h: the file's title tag, else its
// name, else "Recording"; the notes; the tempo) and closes the dialog;
// until then the fields stay as they were. A file that cannot be read as
// sound, a microphone that does not open, and a recording with no melody
// reach the error box and the dialog's status line. Destroying the tools
// (the window closing) stops the recording, cancels a running
// transcription and waits for it.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/melody_preview.h"
#include "toolkit/panel_dialog.h"
#include "toolkit/window_thread_queue.h"
#include "transcribe/transcriber.h"

namespace quillora {

class TForm1;
class TTimer;
class CaptureBuffer;
class Microphone;
struct DecodedAudio;

// The caption of the item added to Memo1's context menu.
inline constexpr std::string_view kTranscribeRecordingItem =
    "Transcribe recording\u2026";

// The title a melody recorded from the microphone gets.
inline constexpr std::string_view kMicrophoneRecordingTitle = "Recording";

// Whether `path` names a sound file by its extension (any case): .wav,
// .flac, .ogg, .oga, .opus, .mp3, .m4a, .mp4 or .webm.
bool IsRecordingFile(const std::filesystem::path& path);

class TranscribeTools {
 public:
  // Adds the menu item to the form's Memo1. The form must outlive the
  // tools.
  explicit TranscribeTools(TForm1& form);
  ~TranscribeTools();
  TranscribeTools(const TranscribeTools&) = delete;
  TranscribeTools& operator=(const TranscribeTools&) = delete;

  // The menu item: shows the dialog, afresh unless it shows already.
  void ShowDialog();
  // Shows the dialog and starts on the recording at `path`; one recording
  // is taken at a time.
  void TranscribeFile(const std::filesystem::path& path);

  // The dialog's parts, for the tests: the buttons "open", "record",
  // "stop", "cancel", "play", "playRecording", "keep" and "close"; the bars
  // "level" and "progress"; the text "status"; the text boxes "notes" and
  // "warnings".

 private:
  enum class Stage { kEmpty, kRecording, kTranscribing, kResult };

  // Recording or transcribing.
  bool Busy() const;
  // The dialog, built on first use.
  PanelDialog& Dialog();

  void OpenClick();
  void RecordClick();
  void StopClick();
  void CancelClick();
  void PlayClick();
  void PlayRecordingClick();
  void KeepClick();
  void CloseClick();
  void MeterTimer();

  void ThrowIfBusy() const;
  // Ends the microphone and hands its samples to a transcription.
  void StopRecording();
  // Starts the worker on a file to decode, or (no file) on samples already
  // in hand.
  void StartTranscription(const std::filesystem::path& file,
                          std::vector<float> samples);
  // On the window thread, once the worker is done.
  void Finished(DecodedAudio& sound, const Transcription& melody);
  // Ends what sounds: the preview and the recording.
  void StopSound();
  void Enter(Stage stage, const std::string& status);

  TForm1& form_;
  std::unique_ptr<PanelDialog> dialog_;  // see Dialog()
  std::unique_ptr<TTimer> meter_;
  MelodyPreview preview_;
  Stage stage_ = Stage::kEmpty;

  // While recording: the microphone appends to the buffer.
  std::unique_ptr<CaptureBuffer> captured_;
  std::unique_ptr<Microphone> microphone_;

  // The recording taken and what was written down from it.
  std::filesystem::path file_;  // empty for the microphone's
  std::string title_;
  std::vector<float> samples_;
  std::uint32_t sampleRate_ = 0;
  Transcription result_;

  WindowThreadQueue windowThread_;
  std::atomic<bool> cancel_{false};
  std::thread worker_;  // last: joined before the rest goes
};

}  // namespace quillora
