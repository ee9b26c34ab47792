// Transcribe recording… in the main window, driven offscreen through its
// dialog: a recording made by the player's own render, opened, dropped or
// recorded from the microphone (SDL's disk driver reading a prepared
// file), is written down in the dialog, listened to against the recording
// and kept in the fields; files that are not sound, or hold no melody, go
// to the error box; Cancel, Close and the window closing leave the fields
// as they were.
#include "app/transcribe_tools.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "formats/audio_decoder.h"
#include "sound/output/sdl_microphone.h"
#include "sound/output/wav_image.h"
#include "sound/player/melody_render.h"
#include "tests/sound/recording_output.h"
#include "tests/support/main_window_fixture.h"
#include "toolkit/application.h"
#include "toolkit/file_dialog.h"
#include "toolkit/message_box.h"

namespace quillora {
namespace {

namespace fs = std::filesystem;

// A melody that the transcriber writes down token for token at tempo 120:
// 8 notes heard (the last, a dotted eighth, tied) in 3.4 s.
constexpr const char* kTune = "8c2 16d2 16e2 4g2 8- 8a1 2c2 4e2 8f2 16f2";
// How long a test waits for what a transcription should do within moments.
constexpr int kPatienceMilliseconds = 120000;

// A melody long enough that no test sees its transcription end by itself:
// 30 plays of 14.8 s at tempo 60.
std::string LongMelody() {
  std::string melody;
  for (int play = 0; play < 30; ++play) melody += "1c1 1e1 1g1 1c2 ";
  return melody;
}

class TranscribeToolsTest : public MainWindowFixture {
 protected:
  static void SetUpTestSuite() {
    MainWindowFixture::SetUpTestSuite();
    // Before the first generator exists, and before any thread of SDL.
    if (!output) {
      auto recording = std::make_unique<testing_support::RecordingOutput>();
      output = recording.get();
      InstallSoundOutput(std::move(recording));
      InstallMicrophone(OpenSdlMicrophone);
    }
  }

  TranscribeToolsTest() {
    std::string pattern = testing::TempDir() + "transcribe_window_XXXXXX";
    folder_ = mkdtemp(pattern.data());
    TApplication::Instance().SetErrorBox(
        [this](const std::string&, const std::string& text) {
          errorBoxes_.push_back(text);
        });
    SetMessageBoxResponder([this](const std::string&, const std::string& text) {
      messageBoxes_.push_back(text);
    });
    form_->Edit1->SetText("Before");
    form_->Memo1->SetText("4a1");
    form_->Edit3->SetText("90");
  }
  ~TranscribeToolsTest() override {
    form_.reset();
    TFileDialog::SetResponder(nullptr);
    SetMessageBoxResponder(nullptr);
    TApplication::Instance().SetErrorBox(
        [](const std::string& caption, const std::string& text) {
          ADD_FAILURE() << "unexpected error box '" << caption << "': " << text;
        });
    for (const char* name :
         {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILEIN", "SDL_DISKAUDIODELAY"}) {
      unsetenv(name);
    }
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // The player's sound of `melody` at `tempo`, as the file `name`.
  fs::path Render(const std::string& name, const std::string& melody,
                  int tempo) {
    const fs::path file = folder_ / name;
    std::ofstream out(file, std::ios::binary);
    const MelodyRender render = RenderMelodyWav(melody, tempo, out);
    EXPECT_TRUE(render.ok()) << render.error;
    return file;
  }
  fs::path Write(const std::string& name, const std::string& bytes) {
    const fs::path file = folder_ / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }

  // The microphone hears `melody`: SDL's disk driver reads its render, at
  // the transcriber's rate, at about four times real time.
  void PrepareMicrophone(const std::string& melody, const char* delay = "10") {
    AudioDecodeOptions decoding;
    decoding.sampleRate = kTranscriptionRate;
    const DecodedAudio sound =
        DecodeAudioFile(Render("heard.wav", melody, 120), decoding);
    ASSERT_TRUE(sound.ok()) << sound.error;
    const fs::path input = folder_ / "microphone.raw";
    std::ofstream(input, std::ios::binary)
        .write(
            reinterpret_cast<const char*>(sound.samples.data()),
            static_cast<std::streamsize>(sound.samples.size() * sizeof(float)));
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILEIN", input.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", delay, 1);
  }

  void ShowDialog() { form_->Memo1->ChooseMenuItem(kTranscribeRecordingItem); }

  // The dialog's Open recording… with the open dialog answering `file`.
  void OpenRecording(const fs::path& file) {
    TFileDialog::SetResponder([this, file](const TFileDialog& dialog) {
      EXPECT_EQ(dialog.DialogKind(), TFileDialog::Kind::kOpen);
      filter_ = dialog.Filter();
      return std::optional(file.string());
    });
    Press("open");
  }

  QDialog* Dialog() const {
    for (QDialog* dialog :
         form_->Widget()->findChildren<QDialog*>("panelDialog")) {
      if (dialog->windowTitle() == "Transcribe recording") return dialog;
    }
    return nullptr;
  }
  bool DialogShows() const { return Dialog() && Dialog()->isVisible(); }
  template <typename T>
  T* Part(const char* name) const {
    T* part = Dialog() ? Dialog()->findChild<T*>(name) : nullptr;
    EXPECT_NE(part, nullptr) << name;
    return part;
  }
  void Press(const char* name) {
    QTest::mouseClick(Part<QPushButton>(name), Qt::LeftButton);
  }
  bool Enabled(const char* name) const {
    return Part<QPushButton>(name)->isEnabled();
  }
  std::string Status() const {
    return Part<QLabel>("status")->text().toStdString();
  }
  std::string Notes() const {
    return Part<QPlainTextEdit>("notes")->toPlainText().toStdString();
  }
  // Recording or transcribing: no other recording can be opened.
  bool Busy() const { return !Enabled("open"); }
  bool WaitForTheEnd() {
    return QTest::qWaitFor([&] { return !Busy(); }, kPatienceMilliseconds);
  }

  void ExpectFields(const std::string& title, const std::string& notes,
                    const std::string& tempo) {
    EXPECT_EQ(form_->Edit1->Text(), title);
    EXPECT_EQ(form_->Memo1->Text(), notes);
    EXPECT_EQ(form_->Edit3->Text(), tempo);
  }
  void ExpectUnchanged() { ExpectFields("Before", "4a1", "90"); }

  inline static testing_support::RecordingOutput* output = nullptr;
  fs::path folder_;
  std::string filter_;
  std::vector<std::string> errorBoxes_;
  std::vector<std::string> messageBoxes_;
};

TEST_F(TranscribeToolsTest,
       TheDialogWritesARecordingDownAndKeepPutsItInTheFields) {
  ShowDialog();
  ASSERT_TRUE(DialogShows());
  EXPECT_TRUE(Enabled("open"));
  EXPECT_TRUE(Enabled("record"));
  for (const char* waiting :
       {"stop", "cancel", "play", "playRecording", "keep"}) {
    EXPECT_FALSE(Enabled(waiting)) << waiting;
  }

  OpenRecording(Render("evening tune.wav", kTune, 120));
  EXPECT_TRUE(Busy());
  ASSERT_TRUE(WaitForTheEnd());
  EXPECT_EQ(Notes(), kTune);
  EXPECT_NE(Status().find("8 notes heard, at tempo 120"), std::string::npos)
      << Status();
  EXPECT_EQ(Part<QProgressBar>("progress")->value(), 100);
  for (const char* pattern : {"*.wav", "*.flac", "*.ogg", "*.oga", "*.opus",
                              "*.mp3", "*.m4a", "*.mp4", "*.webm"}) {
    EXPECT_NE(filter_.find(pattern), std::string::npos) << filter_;
  }
  // Nothing reaches the fields before Keep.
  ExpectUnchanged();
  Press("keep");
  ExpectFields("evening tune", kTune, "120");
  EXPECT_FALSE(DialogShows());
  EXPECT_TRUE(errorBoxes_.empty());
  EXPECT_TRUE(messageBoxes_.empty());
}

TEST_F(TranscribeToolsTest, ADroppedRecordingOpensTheDialogOnIt) {
  form_->DropFiles({Render("dropped.WAV", kTune, 120).string()});
  EXPECT_TRUE(DialogShows());
  ASSERT_TRUE(WaitForTheEnd());
  EXPECT_EQ(Notes(), kTune);
  Press("keep");
  ExpectFields("dropped", kTune, "120");
  EXPECT_TRUE(errorBoxes_.empty());
}

// Play and Play recording sound the two against each other; Stop and Close
// end them, and Close keeps nothing.
TEST_F(TranscribeToolsTest, PlaysTheTranscriptionAndTheRecordingBeforeKeeping) {
  const fs::path wav = Render("tune.wav", kTune, 120);
  form_->DropFiles({wav.string()});
  ASSERT_TRUE(WaitForTheEnd());

  output->plays.clear();
  Press("playRecording");
  ASSERT_EQ(output->plays.size(), 1u);
  EXPECT_EQ(output->plays[0].mode, PlayMode::kAsync);
  const std::optional<WavFormat> recording =
      ReadWavFormat(output->plays[0].image);
  ASSERT_TRUE(recording.has_value());
  EXPECT_EQ(recording->channels, 1);
  EXPECT_EQ(recording->sampleRate, kTranscriptionRate);
  std::ifstream original(wav, std::ios::binary);
  const std::vector<std::uint8_t> bytes(
      (std::istreambuf_iterator<char>(original)), {});
  EXPECT_EQ(recording->DurationMs(), ReadWavFormat(bytes)->DurationMs());

  // The transcription plays as the player plays it: tone by tone.
  Press("play");
  EXPECT_TRUE(QTest::qWaitFor([&] { return output->plays.size() >= 3; },
                              kPatienceMilliseconds));
  const int stops = output->stops;
  Press("stop");
  EXPECT_GT(output->stops, stops);

  // The menu item over the dialog keeps what it shows.
  ShowDialog();
  EXPECT_EQ(Notes(), kTune);
  Press("close");
  EXPECT_FALSE(DialogShows());
  ExpectUnchanged();
  // Opened again, the dialog starts afresh.
  ShowDialog();
  EXPECT_EQ(Notes(), "");
  EXPECT_FALSE(Enabled("keep"));
}

// The microphone's recording goes through the same transcription; the
// meter moves while it records.
TEST_F(TranscribeToolsTest, RecordsFromTheMicrophoneUntilStop) {
  PrepareMicrophone(kTune);
  ShowDialog();
  Press("record");
  ASSERT_TRUE(Busy());
  EXPECT_TRUE(Enabled("stop"));
  EXPECT_FALSE(Enabled("open"));
  int loudest = 0;
  double recorded = 0;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        loudest = std::max(loudest, Part<QProgressBar>("level")->value());
        const std::string status = Status();
        int minutes = 0, seconds = 0;
        if (std::sscanf(status.c_str(), "Recording: %d:%d", &minutes,
                        &seconds) == 2) {
          recorded = minutes * 60 + seconds;
        }
        return recorded >= 5;
      },
      kPatienceMilliseconds))
      << Status();
  EXPECT_GT(loudest, 50);
  Press("stop");
  ASSERT_TRUE(WaitForTheEnd());
  EXPECT_EQ(Notes(), kTune);
  Press("keep");
  ExpectFields(std::string(kMicrophoneRecordingTitle), kTune, "120");
  EXPECT_TRUE(errorBoxes_.empty());
}

TEST_F(TranscribeToolsTest, TheLongestRecordingEndsByItself) {
  PrepareMicrophone(kTune, "0");  // ten minutes in moments
  ShowDialog();
  Press("record");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Enabled("stop") || !Busy(); },
                              kPatienceMilliseconds));
  ASSERT_TRUE(WaitForTheEnd());
  EXPECT_EQ(Notes(), kTune);
  EXPECT_TRUE(errorBoxes_.empty());
}

TEST_F(TranscribeToolsTest, CancelDiscardsARecording) {
  PrepareMicrophone(kTune);
  ShowDialog();
  Press("record");
  Press("cancel");
  EXPECT_FALSE(Busy());
  EXPECT_NE(Status().find("discarded"), std::string::npos) << Status();
  EXPECT_FALSE(Enabled("keep"));
  ExpectUnchanged();
}

TEST_F(TranscribeToolsTest, WithoutAMicrophoneRecordSaysWhy) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  ShowDialog();
  Press("record");
  ASSERT_EQ(errorBoxes_.size(), 1u);
  EXPECT_NE(errorBoxes_[0].find("Cannot record: no microphone could be opened"),
            std::string::npos)
      << errorBoxes_[0];
  EXPECT_FALSE(Busy());
  EXPECT_TRUE(Enabled("record"));
}

TEST(RecordingFiles, AreKnownByTheirExtensionInAnyCase) {
  for (const char* name : {"a.wav", "a.FLAC", "a.ogg", "a.oga", "a.Opus",
                           "a.mp3", "a.m4a", "a.mp4", "a.webm"}) {
    EXPECT_TRUE(IsRecordingFile(name)) << name;
  }
  for (const char* name : {"a.mid", "a.qlr", "a.txt", "wav", "a.wav.bak"}) {
    EXPECT_FALSE(IsRecordingFile(name)) << name;
  }
}

// What cannot be written down reaches the error box, naming the file and
// why, and leaves the fields as they were.
struct Refusal {
  const char* name;
  const char* file;  // in the test's folder
  // The file's bytes, or the player's sound of a melody; neither: no file.
  const char* content;
  const char* melody;
  const char* shown;  // a part of the error box's text
};

void PrintTo(const Refusal& refusal, std::ostream* out) {
  *out << refusal.name;
}

class TranscribeRefusalTest : public TranscribeToolsTest,
                              public testing::WithParamInterface<Refusal> {};

TEST_P(TranscribeRefusalTest, GoesToTheErrorBoxAndChangesNothing) {
  const Refusal& refusal = GetParam();
  fs::path file = folder_ / refusal.file;
  if (refusal.content) file = Write(refusal.file, refusal.content);
  if (refusal.melody) file = Render(refusal.file, refusal.melody, 120);
  ShowDialog();
  OpenRecording(file);
  ASSERT_TRUE(WaitForTheEnd());
  ASSERT_EQ(errorBoxes_.size(), 1u);
  EXPECT_NE(errorBoxes_[0].find(file.string()), std::string::npos)
      << errorBoxes_[0];
  EXPECT_NE(errorBoxes_[0].find(refusal.shown), std::string::npos)
      << errorBoxes_[0];
  // The status line keeps what the error box said.
  EXPECT_EQ(errorBoxes_[0].rfind(Status(), 0), 0u) << Status();
  EXPECT_FALSE(Enabled("keep"));
  ExpectUnchanged();
  EXPECT_TRUE(messageBoxes_.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, TranscribeRefusalTest,
    testing::Values(Refusal{"text_named_wav", "notes.wav", "8c2 8d2 8e2\n",
                            nullptr, "as sound"},
                    Refusal{"missing_file", "missing.mp3", nullptr, nullptr,
                            "as sound"},
                    Refusal{"silence", "silence.wav", nullptr, "1- 1- 1-",
                            "no melody found"}),
    [](const testing::TestParamInfo<Refusal>& info) {
      return std::string(info.param.name);
    });

TEST_F(TranscribeToolsTest, CancelLeavesTheFieldsAsTheyWere) {
  form_->DropFiles({Render("long.wav", LongMelody(), 60).string()});
  ASSERT_TRUE(Busy());
  // The window answers while the recording is read.
  form_->Memo1->SetText("4b1");
  EXPECT_EQ(form_->Label2->Caption(), "1");
  form_->Memo1->SetText("4a1");
  ASSERT_TRUE(Busy()) << "the transcription goes on";
  Press("cancel");
  ASSERT_TRUE(WaitForTheEnd());
  EXPECT_EQ(Status(), "Cancelled.");
  EXPECT_FALSE(Enabled("keep"));
  ExpectUnchanged();
  EXPECT_TRUE(errorBoxes_.empty());
  EXPECT_TRUE(messageBoxes_.empty());
}

TEST_F(TranscribeToolsTest, ClosingTheWindowCancelsAndWaits) {
  form_->DropFiles({Render("long.wav", LongMelody(), 60).string()});
  ASSERT_TRUE(Busy());
  form_.reset();
  EXPECT_TRUE(errorBoxes_.empty());
}

TEST_F(TranscribeToolsTest, OneRecordingIsTakenAtATime) {
  const fs::path wav = Render("tune.wav", kTune, 120);
  form_->DropFiles({wav.string()});
  ASSERT_TRUE(Busy());
  form_->DropFiles({wav.string()});
  ASSERT_EQ(errorBoxes_.size(), 1u);
  EXPECT_NE(errorBoxes_[0].find("being transcribed"), std::string::npos)
      << errorBoxes_[0];
  ASSERT_TRUE(WaitForTheEnd());
  EXPECT_EQ(Notes(), kTune);
}

}  // namespace
}  // namespace quillora
