// Transcribe recording… in the main window, driven offscreen: a recording
// made by the player's own render is written down into the fields through
// the menu and by a drop; files that are not sound, or hold no melody, go
// to the error box; Cancel and the window closing leave the fields as they
// were.
#include "app/transcribe_tools.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "sound/player/melody_render.h"
#include "tests/support/main_window_fixture.h"
#include "toolkit/application.h"
#include "toolkit/file_dialog.h"
#include "toolkit/message_box.h"

namespace quillora {
namespace {

namespace fs = std::filesystem;

// A melody that the transcriber writes down token for token at tempo 120.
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
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // The player's sound of `melody` at `tempo`, as the file `name`.
  fs::path Record(const std::string& name, const std::string& melody,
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

  // Chooses Transcribe recording… with the open dialog answering `file`.
  void TranscribeFromMenu(const fs::path& file) {
    TFileDialog::SetResponder([this, file](const TFileDialog& dialog) {
      EXPECT_EQ(dialog.DialogKind(), TFileDialog::Kind::kOpen);
      filter_ = dialog.Filter();
      return std::optional(file.string());
    });
    form_->Memo1->ChooseMenuItem(kTranscribeRecordingItem);
  }

  // The window's progress windows are alike; the one showing is ours.
  QDialog* ProgressWindow() const {
    for (QDialog* dialog :
         form_->Widget()->findChildren<QDialog*>("progressWindow")) {
      if (dialog->isVisible()) return dialog;
    }
    return nullptr;
  }
  bool Transcribing() const { return ProgressWindow() != nullptr; }
  bool WaitForTheEnd() {
    return QTest::qWaitFor([&] { return !Transcribing(); },
                           kPatienceMilliseconds);
  }

  void ExpectFields(const std::string& title, const std::string& notes,
                    const std::string& tempo) {
    EXPECT_EQ(form_->Edit1->Text(), title);
    EXPECT_EQ(form_->Memo1->Text(), notes);
    EXPECT_EQ(form_->Edit3->Text(), tempo);
  }
  void ExpectUnchanged() { ExpectFields("Before", "4a1", "90"); }

  fs::path folder_;
  std::string filter_;
  std::vector<std::string> errorBoxes_;
  std::vector<std::string> messageBoxes_;
};

TEST_F(TranscribeToolsTest, TheMenuWritesARecordingDownIntoTheFields) {
  const fs::path wav = Record("evening tune.wav", kTune, 120);
  TranscribeFromMenu(wav);
  EXPECT_TRUE(Transcribing());
  ASSERT_TRUE(WaitForTheEnd());
  ExpectFields("evening tune", kTune, "120");
  for (const char* pattern : {"*.wav", "*.flac", "*.ogg", "*.oga", "*.opus",
                              "*.mp3", "*.m4a", "*.mp4", "*.webm"}) {
    EXPECT_NE(filter_.find(pattern), std::string::npos) << filter_;
  }
  EXPECT_TRUE(errorBoxes_.empty());
  EXPECT_TRUE(messageBoxes_.empty());
}

TEST_F(TranscribeToolsTest, ADroppedRecordingIsWrittenDownToo) {
  const fs::path wav = Record("dropped.WAV", kTune, 120);
  form_->DropFiles({wav.string()});
  ASSERT_TRUE(WaitForTheEnd());
  ExpectFields("dropped", kTune, "120");
  EXPECT_TRUE(errorBoxes_.empty());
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
  if (refusal.melody) file = Record(refusal.file, refusal.melody, 120);
  TranscribeFromMenu(file);
  ASSERT_TRUE(WaitForTheEnd());
  ASSERT_EQ(errorBoxes_.size(), 1u);
  EXPECT_NE(errorBoxes_[0].find(file.string()), std::string::npos)
      << errorBoxes_[0];
  EXPECT_NE(errorBoxes_[0].find(refusal.shown), std::string::npos)
      << errorBoxes_[0];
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
  const fs::path wav = Record("long.wav", LongMelody(), 60);
  TranscribeFromMenu(wav);
  ASSERT_TRUE(Transcribing());
  // The window answers while the recording is read.
  form_->Memo1->SetText("4b1");
  EXPECT_EQ(form_->Label2->Caption(), "1");
  form_->Memo1->SetText("4a1");
  ASSERT_NE(ProgressWindow(), nullptr) << "the transcription goes on";
  QTest::mouseClick(ProgressWindow()->findChild<QPushButton*>("cancelButton"),
                    Qt::LeftButton);
  ASSERT_TRUE(WaitForTheEnd());
  ExpectUnchanged();
  EXPECT_TRUE(errorBoxes_.empty());
  EXPECT_TRUE(messageBoxes_.empty());
}

TEST_F(TranscribeToolsTest, ClosingTheWindowCancelsAndWaits) {
  const fs::path wav = Record("long.wav", LongMelody(), 60);
  form_->DropFiles({wav.string()});
  ASSERT_TRUE(Transcribing());
  form_.reset();
  EXPECT_TRUE(errorBoxes_.empty());
}

TEST_F(TranscribeToolsTest, OneTranscriptionRunsAtATime) {
  const fs::path wav = Record("tune.wav", kTune, 120);
  TranscribeFromMenu(wav);
  ASSERT_TRUE(Transcribing());
  form_->DropFiles({wav.string()});
  ASSERT_EQ(errorBoxes_.size(), 1u);
  EXPECT_NE(errorBoxes_[0].find("being transcribed"), std::string::npos)
      << errorBoxes_[0];
  ASSERT_TRUE(WaitForTheEnd());
  ExpectFields("tune", kTune, "120");
}

}  // namespace
}  // namespace quillora
