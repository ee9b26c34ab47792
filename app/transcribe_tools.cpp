#include "app/transcribe_tools.h"

#include <algorithm>
#include <array>
#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>

#include "app/imported_melody.h"
#include "app/main_window.h"
#include "formats/audio_decoder.h"
#include "toolkit/file_dialog.h"
#include "transcribe/transcriber.h"

namespace quillora {
namespace {

constexpr std::array<std::string_view, 9> kRecordingExtensions = {
    ".wav", ".flac", ".ogg", ".oga", ".opus", ".mp3", ".m4a", ".mp4", ".webm"};

// The share of the progress that the decoding takes, as the companion
// shows it.
constexpr double kDecodingShare = 0.3;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return text;
}

std::string RecordingFilter() {
  std::string patterns;
  for (const std::string_view extension : kRecordingExtensions) {
    if (!patterns.empty()) patterns += ';';
    patterns += "*" + std::string(extension);
  }
  return "Recordings|" + patterns + "|All files|*.*";
}

}  // namespace

bool IsRecordingFile(const std::filesystem::path& path) {
  const std::string extension = Lower(path.extension().string());
  return std::find(kRecordingExtensions.begin(), kRecordingExtensions.end(),
                   extension) != kRecordingExtensions.end();
}

TranscribeTools::TranscribeTools(TForm1& form)
    : form_(form), progress_(form, "Transcribe recording") {
  form_.Memo1->AddMenuItem(std::string(kTranscribeRecordingItem),
                           [this] { TranscribeFromDialog(); });
  progress_.OnCancel = [this] { cancel_ = true; };
}

TranscribeTools::~TranscribeTools() {
  cancel_ = true;
  if (worker_.joinable()) worker_.join();
}

void TranscribeTools::TranscribeFromDialog() {
  TOpenDialog dialog(nullptr);
  dialog.SetTitle("Transcribe recording");
  dialog.SetFilter(RecordingFilter());
  if (!dialog.Execute()) return;
  TranscribeFile(dialog.FileName());
}

void TranscribeTools::TranscribeFile(const std::filesystem::path& path) {
  if (Running()) {
    throw std::runtime_error(
        "A recording is being transcribed; wait for it, or cancel it, first");
  }
  cancel_ = false;
  progress_.Show("Transcribing " + path.filename().string() + "\u2026");
  worker_ = std::thread([this, path] {
    int percentShown = -1;
    const auto show = [this, &percentShown](double fraction) {
      const int percent = static_cast<int>(fraction * 100.0);
      if (percent == percentShown) return;
      percentShown = percent;
      windowThread_.Post([this, fraction] { progress_.SetFraction(fraction); });
    };
    // Shared with the posted call, which may outlive this thread's frame.
    auto sound = std::make_shared<DecodedAudio>();
    auto melody = std::make_shared<Transcription>();
    try {
      AudioDecodeOptions decoding;
      decoding.sampleRate = kTranscriptionRate;
      decoding.longestSeconds = kLongestTranscription;
      decoding.onProgress = [&](double fraction) {
        show(kDecodingShare * fraction);
      };
      decoding.cancel = &cancel_;
      *sound = DecodeAudioFile(path, decoding);
      if (sound->ok() && !sound->cancelled) {
        TranscribeProgress transcribing;
        transcribing.onProgress = [&](double fraction) {
          show(kDecodingShare + (1 - kDecodingShare) * fraction);
        };
        transcribing.cancel = &cancel_;
        *melody =
            TranscribeMelody(sound->samples, sound->sampleRate, transcribing);
        sound->samples = {};
      }
    } catch (const std::exception& error) {
      sound->error = error.what();
    }
    windowThread_.Post(
        [this, path, sound, melody] { Finished(path, *sound, *melody); });
  });
}

void TranscribeTools::Finished(const std::filesystem::path& path,
                               const DecodedAudio& sound,
                               const Transcription& melody) {
  // The worker's last act was to post this call: it is ending, if not gone.
  worker_.join();
  progress_.Hide();
  if (sound.cancelled || melody.cancelled || cancel_) return;
  if (!sound.ok()) {
    throw std::runtime_error("Cannot read " + path.string() +
                             " as sound: " + sound.error);
  }
  if (!melody.ok()) {
    throw std::runtime_error("Cannot transcribe " + path.string() + ": " +
                             melody.error);
  }
  const std::string title =
      sound.title.empty() ? path.stem().string() : sound.title;
  PutImportedMelody(form_, {title, melody.notes, melody.tempo, {}});
  ShowWarnings("The recording was transcribed; listen again to these parts:",
               melody.warnings);
}

}  // namespace quillora
