/*
 * Runs the transcribe dialog as a small state machine of four stages, where Enter sets which
 * buttons are enabled and what the status line says. A recording comes from an opened file or from
 * the microphone; a 50 ms timer drives the meter while recording. StartTranscription hands the
 * samples to one worker thread, which posts its progress and then Finished to the window thread.
 * Finished joins the worker and shows the result, which Play, Play recording and Keep then use.
 */
#include "app/transcribe_tools.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <utility>

#include "app/imported_melody.h"
#include "app/main_window.h"
#include "base/text_ops.h"
#include "formats/audio_decoder.h"
#include "sound/output/capture_buffer.h"
#include "sound/output/microphone.h"
#include "sound/output/sound_output.h"
#include "sound/synth/wave_header.h"
#include "toolkit/file_dialog.h"
#include "toolkit/timer.h"

namespace quillora {
namespace {

// Kept in lower case, since IsRecordingFile lowers the extension before comparing; RecordingFilter
// builds its patterns from the same list.
constexpr std::array<std::string_view, 9> kRecordingExtensions = {
    ".wav", ".flac", ".ogg", ".oga", ".opus", ".mp3", ".m4a", ".mp4", ".webm"};

// How often the level meter and the time recorded move.
constexpr int kMeterMilliseconds = 50;

constexpr const char* kEmptyStatus =
    "Open a sound file of the ringtone, or play it near the microphone and "
    "Record.";

// Joins every pattern with ';', as in "Recordings|*.wav;*.flac;…;*.webm|All files|*.*".
std::string RecordingFilter() {
  std::string patterns;
  for (const std::string_view extension : kRecordingExtensions) {
    if (!patterns.empty()) patterns += ';';
    patterns += "*" + std::string(extension);
  }
  return "Recordings|" + patterns + "|All files|*.*";
}

// "0:07", "10:00".
std::string Clock(double seconds) {
  // Truncates the fraction: 67.9 seconds gives whole 67, which prints as "1:07".
  const int whole = static_cast<int>(seconds);
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d", whole / 60, whole % 60);
  return text;
}

std::string RecordingStatus(double seconds) {
  return "Recording: " + Clock(seconds) +
         ". Play the ringtone near the microphone, then Stop.";
}

// The samples as a WAV image of 16-bit mono samples, for the sound output.
std::vector<std::uint8_t> RecordingImage(const std::vector<float>& samples,
                                         std::uint32_t sampleRate) {
  // Two bytes per 16-bit sample.
  const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
  const auto header = BuildWaveHeader(1, 16, sampleRate, dataSize);
  std::vector<std::uint8_t> image(header.begin(), header.end());
  image.reserve(header.size() + dataSize);
  for (const float sample : samples) {
    // Clamped to [-1, 1], then scaled: 0.5 becomes lround(16383.5) = 16384, and -1.0 becomes
    // -32767.
    const auto value = static_cast<std::int16_t>(
        std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
    // The low byte goes first, as WAV data is little-endian.
    const auto bits = static_cast<std::uint16_t>(value);
    image.push_back(static_cast<std::uint8_t>(bits & 0xFF));
    image.push_back(static_cast<std::uint8_t>(bits >> 8));
  }
  return image;
}

// "12 notes heard, at tempo 120".
std::string Summary(const Transcription& melody) {
  const std::size_t notes = melody.heard.size();
  return std::to_string(notes) + (notes == 1 ? " note" : " notes") +
         " heard, at tempo " + std::to_string(melody.tempo);
}

// Joins the lines with '\n' and adds none at the end; no lines give an empty string.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

}  // namespace

bool IsRecordingFile(const std::filesystem::path& path) {
  // extension() keeps the dot, so "Song.MP3" gives ".mp3"; a name without an extension gives ""
  // and matches nothing.
  const std::string extension = ToLowerAscii(path.extension().string());
  return std::find(kRecordingExtensions.begin(), kRecordingExtensions.end(),
                   extension) != kRecordingExtensions.end();
}

// The meter timer is made disabled and runs only while a recording is being made.
TranscribeTools::TranscribeTools(TForm1& form)
    : form_(form), meter_(std::make_unique<TTimer>(nullptr)) {
  form_.Memo1->AddMenuItem(std::string(kTranscribeRecordingItem),
                           [this] { ShowDialog(); });
  meter_->SetEnabled(false);
  meter_->SetInterval(kMeterMilliseconds);
  meter_->OnTimer = [this](TComponent&) { MeterTimer(); };
}

PanelDialog& TranscribeTools::Dialog() {
  if (dialog_) return *dialog_;
  // Built when first wanted, not while the window starts.
  dialog_ = std::make_unique<PanelDialog>(form_, "Transcribe recording");
  // Turns a member-function pointer into a no-argument callable for a button.
  const auto click = [this](void (TranscribeTools::*handler)()) {
    return [this, handler] { (this->*handler)(); };
  };
  dialog_->AddButtons(
      {{"open", "Open recording\u2026", click(&TranscribeTools::OpenClick)},
       {"record", "Record", click(&TranscribeTools::RecordClick)},
       {"stop", "Stop", click(&TranscribeTools::StopClick)},
       {"cancel", "Cancel", click(&TranscribeTools::CancelClick)}});
  dialog_->AddBar("level", "Microphone level");
  dialog_->AddBar("progress", "Transcribed");
  dialog_->AddText("status", "Status");
  dialog_->AddTextBox("notes", "Transcription");
  dialog_->AddTextBox("warnings", "Listen again to");
  dialog_->AddButtons(
      {{"play", "Play", click(&TranscribeTools::PlayClick)},
       {"playRecording", "Play recording",
        click(&TranscribeTools::PlayRecordingClick)},
       {"keep", "Keep", click(&TranscribeTools::KeepClick)},
       {"close", "Close", click(&TranscribeTools::CloseClick)}});
  // Closing the dialog's frame takes the same path as Close, so a running recording or
  // transcription is cancelled.
  dialog_->OnClose = click(&TranscribeTools::CloseClick);
  // dialog_ is already set, so the Dialog() calls inside Enter return at once instead of building
  // again.
  Enter(Stage::kEmpty, kEmptyStatus);
  return *dialog_;
}

// The microphone goes first so that nothing appends to the capture buffer any more; then the
// worker is told to stop and is joined before the members it uses are destroyed.
TranscribeTools::~TranscribeTools() {
  microphone_.reset();
  cancel_ = true;
  if (worker_.joinable()) worker_.join();
}

bool TranscribeTools::Busy() const {
  return stage_ == Stage::kRecording || stage_ == Stage::kTranscribing;
}

void TranscribeTools::ThrowIfBusy() const {
  if (stage_ == Stage::kRecording) {
    throw std::runtime_error(
        "A recording is being made; stop it, or cancel it, first");
  }
  if (stage_ == Stage::kTranscribing) {
    throw std::runtime_error(
        "A recording is being transcribed; wait for it, or cancel it, first");
  }
}

void TranscribeTools::ShowDialog() {
  // A dialog that shows keeps what it shows.
  if (!Busy() && !Dialog().Visible()) Enter(Stage::kEmpty, kEmptyStatus);
  Dialog().Show();
}

void TranscribeTools::TranscribeFile(const std::filesystem::path& path) {
  ThrowIfBusy();
  // Shown first, because the transcription writes to the dialog.
  Dialog().Show();
  StartTranscription(path, {});
}

void TranscribeTools::OpenClick() {
  TOpenDialog dialog(nullptr);
  dialog.SetTitle("Transcribe recording");
  dialog.SetFilter(RecordingFilter());
  // Cancelling the file dialog changes nothing.
  if (!dialog.Execute()) return;
  TranscribeFile(dialog.FileName());
}

void TranscribeTools::RecordClick() {
  ThrowIfBusy();
  // Stopping the sound also waits for the output's device to finish
  // opening, which must not overlap the microphone's start on the same
  // sound library.
  StopSound();
  // Holds at most kLongestTranscription at kTranscriptionRate; the meter ends the recording when
  // it is full.
  auto buffer = std::make_unique<CaptureBuffer>(kTranscriptionRate,
                                                kLongestTranscription);
  std::string error;
  std::unique_ptr<Microphone> microphone = OpenMicrophone(*buffer, error);
  // On failure the stage and the buffer are dropped unchanged, and the status line and the thrown
  // error both carry the reason.
  if (!microphone) {
    Dialog().SetText("status", "Cannot record: " + error);
    throw std::runtime_error("Cannot record: " + error);
  }
  // captured_ is declared before microphone_, so the microphone is always destroyed before the
  // buffer it writes into.
  captured_ = std::move(buffer);
  microphone_ = std::move(microphone);
  meter_->SetEnabled(true);
  Enter(Stage::kRecording, RecordingStatus(0));
}

// A tick that comes after the recording ended does nothing.
void TranscribeTools::MeterTimer() {
  if (stage_ != Stage::kRecording) return;
  Dialog().SetPercent("level", LevelPercent(captured_->TakePeak()));
  Dialog().SetText("status", RecordingStatus(captured_->Seconds()));
  if (captured_->Full()) StopRecording();
}

// The microphone is released before the samples are taken, so none arrive after TakeSamples.
void TranscribeTools::StopRecording() {
  meter_->SetEnabled(false);
  microphone_.reset();  // the device appends no more
  std::vector<float> samples = captured_->TakeSamples();
  captured_.reset();
  Dialog().SetPercent("level", 0);
  StartTranscription({}, std::move(samples));
}

void TranscribeTools::StopClick() {
  // Outside a recording, Stop ends the playback of the result.
  if (stage_ == Stage::kRecording) {
    StopRecording();
  } else {
    StopSound();
  }
}

// A discarded recording ends at once, but a transcription only gets the flag: the worker still
// posts Finished, which sees cancel_ and enters the empty stage. The Cancel button is disabled so
// the flag is not set twice.
void TranscribeTools::CancelClick() {
  if (stage_ == Stage::kRecording) {
    meter_->SetEnabled(false);
    microphone_.reset();
    captured_.reset();
    Dialog().SetPercent("level", 0);
    Enter(Stage::kEmpty, "The recording was discarded.");
  } else if (stage_ == Stage::kTranscribing) {
    cancel_ = true;
    Dialog().SetEnabled("cancel", false);
    Dialog().SetText("status", "Cancelling\u2026");
  }
}

// cancel_ is cleared before the worker starts, so an earlier Cancel cannot cut this run short.
// file_ is kept for Finished's messages.
void TranscribeTools::StartTranscription(const std::filesystem::path& file,
                                         std::vector<float> samples) {
  StopSound();
  cancel_ = false;
  file_ = file;
  Enter(Stage::kTranscribing,
        "Transcribing " +
            (file.empty() ? "the recording" : file.filename().string()) +
            "\u2026");
  Dialog().SetPercent("progress", 0);
  // The sound is shared between the worker and the posted Finished call. A microphone recording
  // arrives already at kTranscriptionRate and gets kMicrophoneRecordingTitle.
  auto sound = std::make_shared<DecodedAudio>();
  if (file.empty()) {
    sound->samples = std::move(samples);
    sound->sampleRate = kTranscriptionRate;
    sound->title = std::string(kMicrophoneRecordingTitle);
  }
  // Assigning to a joinable std::thread terminates the program, so this relies on Finished having
  // joined the previous worker; ThrowIfBusy and the stages keep two workers from running at once.
  worker_ = std::thread([this, file, sound] {
    // Posts only when the whole percent changes (the cast truncates, so 0.305 gives 30), which
    // means at most about a hundred and one posts.
    int percentShown = -1;
    // A file's decoding fills the first kDecodingShare of the bar and the transcription fills the
    // rest. With a share of 0.3, a transcription half done shows 0.3 + 0.7 × 0.5 = 65%. Microphone
    // samples skip the decoding, so their transcription fills the whole bar.
    const double decodingShare = file.empty() ? 0.0 : kDecodingShare;
    const auto show = [this, &percentShown](double fraction) {
      const int percent = static_cast<int>(fraction * 100.0);
      if (percent == percentShown) return;
      percentShown = percent;
      windowThread_.Post(
          [this, percent] { Dialog().SetPercent("progress", percent); });
    };
    // Shared with the posted call, which may outlive this thread's frame.
    auto melody = std::make_shared<Transcription>();
    try {
      if (!file.empty()) {
        AudioDecodeOptions decoding;
        decoding.sampleRate = kTranscriptionRate;
        decoding.longestSeconds = kLongestTranscription;
        decoding.onProgress = [&](double fraction) {
          show(decodingShare * fraction);
        };
        decoding.cancel = &cancel_;
        *sound = DecodeAudioFile(file, decoding);
        // A file without a title tag is named after its stem.
        if (sound->title.empty()) sound->title = file.stem().string();
      }
      // A failed or cancelled decoding skips the transcription, and `melody` stays default.
      if (sound->ok() && !sound->cancelled) {
        TranscribeProgress transcribing;
        transcribing.onProgress = [&](double fraction) {
          show(decodingShare + (1 - decodingShare) * fraction);
        };
        transcribing.cancel = &cancel_;
        *melody =
            TranscribeMelody(sound->samples, sound->sampleRate, transcribing);
      }
    } catch (const std::exception& error) {
      // An exception from either step is kept as the sound's error for Finished to report.
      sound->error = error.what();
    }
    // This post is the worker's last act, which lets Finished join it.
    windowThread_.Post([this, sound, melody] { Finished(*sound, *melody); });
  });
}

void TranscribeTools::Finished(DecodedAudio& sound,
                               const Transcription& melody) {
  // The worker's last act was to post this call: it is ending, if not gone.
  worker_.join();
  Dialog().SetPercent("progress", 100);
  // Any of the three marks counts, including a Cancel that came too late for the worker to notice.
  if (sound.cancelled || melody.cancelled || cancel_) {
    Enter(Stage::kEmpty, "Cancelled.");
    return;
  }
  // A file is named by its full path; a microphone recording is named "the recording".
  const std::string source = file_.empty() ? "the recording" : file_.string();
  std::string failure;
  if (!sound.ok()) {
    failure = "Cannot read " + source + " as sound: " + sound.error;
  } else if (!melody.ok()) {
    failure = "Cannot transcribe " + source + ": " + melody.error;
  }
  // The dialog goes back to the empty stage before the error is thrown.
  if (!failure.empty()) {
    Enter(Stage::kEmpty, failure);
    throw std::runtime_error(failure);
  }
  title_ = sound.title;
  // The samples are moved out of the shared sound, which is why Finished takes it by non-const
  // reference.
  samples_ = std::move(sound.samples);
  sampleRate_ = sound.sampleRate;
  result_ = melody;
  Dialog().SetText("notes", result_.notes);
  Dialog().SetText("warnings", Lines(result_.warnings));
  Enter(Stage::kResult, Summary(result_) +
                            ". Play plays the transcription and Play recording "
                            "the recording; Keep puts it in the melody.");
}

void TranscribeTools::PlayClick() {
  // These actions work only while a result is held, whatever the button states are.
  if (stage_ != Stage::kResult) return;
  StopSound();
  preview_.Play(result_.notes, result_.tempo);
}

void TranscribeTools::PlayRecordingClick() {
  if (stage_ != Stage::kResult) return;
  StopSound();
  // The WAV image is rebuilt on each press and played asynchronously, so the window keeps
  // answering.
  ProcessSoundOutput().Play(RecordingImage(samples_, sampleRate_),
                            PlayMode::kAsync);
}

void TranscribeTools::StopSound() {
  preview_.Stop();
  ProcessSoundOutput().Stop();
}

void TranscribeTools::KeepClick() {
  if (stage_ != Stage::kResult) return;
  StopSound();
  PutImportedMelody(form_, {title_, result_.notes, result_.tempo, {}});
  // Going back to the empty stage clears the kept result, so the next opening starts afresh.
  Enter(Stage::kEmpty, kEmptyStatus);
  Dialog().Hide();
}

void TranscribeTools::CloseClick() {
  // Cancelling a transcription here still leaves its Finished to arrive after the dialog has
  // hidden.
  if (stage_ == Stage::kRecording || stage_ == Stage::kTranscribing) {
    CancelClick();
  }
  StopSound();
  Dialog().Hide();
}

// The empty and transcribing stages drop the held result; the recording and result stages keep it.
// In the recording stage only Stop and Cancel are enabled; while transcribing, only Cancel is; in
// the result stage everything but Cancel is; in the empty stage only Open and Record are.
void TranscribeTools::Enter(Stage stage, const std::string& status) {
  stage_ = stage;
  if (stage == Stage::kEmpty || stage == Stage::kTranscribing) {
    samples_ = {};
    result_ = {};
    title_.clear();
    Dialog().SetText("notes", "");
    Dialog().SetText("warnings", "");
    Dialog().SetPercent("progress", 0);
  }
  const bool idle = stage == Stage::kEmpty || stage == Stage::kResult;
  const bool result = stage == Stage::kResult;
  Dialog().SetEnabled("open", idle);
  Dialog().SetEnabled("record", idle);
  Dialog().SetEnabled("stop", stage == Stage::kRecording || result);
  Dialog().SetEnabled("cancel", !idle);
  Dialog().SetEnabled("play", result);
  Dialog().SetEnabled("playRecording", result);
  Dialog().SetEnabled("keep", result);
  Dialog().SetText("status", status);
}

}  // namespace quillora
