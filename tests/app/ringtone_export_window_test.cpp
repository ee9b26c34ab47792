// The window's ringtone export, driven offscreen through its menu item and
// dialogs: the export runs on a thread of its own while the window answers,
// its progress window's bar moves, the file appears once and complete, and
// Cancel, a failure or the window closing leave the earlier file as it was
// and no temporary file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/ringtone_exporter.h"
#include "formats/audio_encoder.h"
#include "tests/support/main_window_fixture.h"
#include "toolkit/application.h"
#include "toolkit/message_box.h"
#include "toolkit/number_fields_dialog.h"

namespace quillora {
namespace {

namespace fs = std::filesystem;

// Long enough that no test sees it end: 1000 plays of a melody of 14.8 s,
// four hours of sound.
constexpr const char* kLongMelody = "1c1 1e1 1g1 1c2";
constexpr int kLongPlays = 1000;
// How long a test waits for what an export should do within moments.
constexpr int kPatienceMilliseconds = 60000;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class RingtoneExportWindowTest : public MainWindowFixture {
 protected:
  RingtoneExportWindowTest() {
    std::string pattern = testing::TempDir() + "ringtone_window_XXXXXX";
    folder_ = mkdtemp(pattern.data());
    TApplication::Instance().SetErrorBox(
        [this](const std::string&, const std::string& text) {
          errorBoxes_.push_back(text);
        });
    SetMessageBoxResponder([this](const std::string&, const std::string& text) {
      messageBoxes_.push_back(text);
    });
  }
  ~RingtoneExportWindowTest() override {
    form_.reset();
    TFileDialog::SetResponder(nullptr);
    NumberFieldsDialog::SetResponder(nullptr);
    SetMessageBoxResponder(nullptr);
    TApplication::Instance().SetErrorBox(
        [](const std::string& caption, const std::string& text) {
          ADD_FAILURE() << "unexpected error box '" << caption << "': " << text;
        });
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // Chooses Export ringtone… with the save dialog answering `file` and the
  // options dialog answering these plays, pause and fade (or Cancel).
  void Export(const fs::path& file, int plays = 1, int pause = 0, int fade = 0,
              bool optionsOk = true) {
    TFileDialog::SetResponder([file](const TFileDialog& dialog) {
      EXPECT_EQ(dialog.DialogKind(), TFileDialog::Kind::kSave);
      return std::optional(file.string());
    });
    NumberFieldsDialog::SetResponder([=, this](NumberFieldsDialog& dialog) {
      optionsNote_ = dialog.Note();
      EXPECT_EQ(dialog.Fields().size(), 3u);
      dialog.SetValue(0, plays);
      dialog.SetValue(1, pause);
      dialog.SetValue(2, fade);
      return optionsOk;
    });
    form_->Memo1->ChooseMenuItem(kExportRingtoneItem);
  }

  QDialog* ProgressWindow() const {
    return form_->Widget()->findChild<QDialog*>("progressWindow");
  }
  int Percent() const {
    return ProgressWindow()->findChild<QProgressBar*>()->value();
  }
  bool Exporting() const {
    return ProgressWindow() != nullptr && ProgressWindow()->isVisible();
  }
  // Runs the window's events until the export has ended.
  bool WaitForTheEnd() {
    return QTest::qWaitFor([&] { return !Exporting(); }, kPatienceMilliseconds);
  }

  std::set<std::string> FolderEntries() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  fs::path folder_;
  std::vector<std::string> errorBoxes_;
  std::vector<std::string> messageBoxes_;
  std::string optionsNote_;
};

TEST_F(RingtoneExportWindowTest, TheSaveDialogOffersEveryFormat) {
  const std::string filter = RingtoneFileFilter();
  for (const char* name : {"WAV", "Ogg Vorbis", "Ogg Opus", "FLAC", "MP3",
                           "M4A (AAC)", "M4R (iPhone ringtone)"}) {
    EXPECT_NE(filter.find(std::string(name) + "|*."), std::string::npos)
        << name;
  }
  // Every pattern names a format the export knows.
  std::size_t patterns = 0;
  for (std::size_t at = filter.find("*."); at != std::string::npos;
       at = filter.find("*.", at + 1), ++patterns) {
    const std::size_t end = filter.find_first_of("|;", at);
    const std::string extension = filter.substr(at + 1, end - at - 1);
    EXPECT_TRUE(AudioFileFormatFor("x" + extension)) << extension;
  }
  EXPECT_EQ(patterns, 8u);
}

// The options dialog names the format's limit; Cancel there writes nothing.
TEST_F(RingtoneExportWindowTest, TheOptionsNameTheLimitAndCancelWritesNothing) {
  form_->Memo1->SetText("4c1");
  Export(folder_ / "tone.m4r", 1, 0, 0, /*optionsOk=*/false);
  EXPECT_NE(optionsNote_.find("at most 40 s"), std::string::npos)
      << optionsNote_;
  Export(folder_ / "tone.flac", 1, 0, 0, /*optionsOk=*/false);
  EXPECT_NE(optionsNote_.find("any length"), std::string::npos) << optionsNote_;
  EXPECT_FALSE(Exporting());
  EXPECT_TRUE(FolderEntries().empty());
}

// The file is never seen half written: checked on every turn of the
// window's loop, it is missing until it appears whole, at its own name.
TEST_F(RingtoneExportWindowTest, TheFileAppearsOnceCompleteAtItsName) {
  form_->Memo1->SetText("4c1 4-");
  form_->Edit3->SetText("100");
  const fs::path wav = folder_ / "melody.wav";
  // Two quarters at tempo 100 are 1110 ms, 96000 frames of 2 bytes a
  // second; 100 plays with 100 ms between them.
  const std::uintmax_t size = 44 + (100 * 1110 + 99 * 100) * 96 * 2;
  std::set<std::uintmax_t> sizesSeen;
  int looks = 0;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    ++looks;
    std::error_code missing;
    const std::uintmax_t seen = fs::file_size(wav, missing);
    if (!missing) sizesSeen.insert(seen);
  });
  watch.start(0);
  Export(wav, 100, 100, 0);
  EXPECT_TRUE(Exporting());
  // Typing on does not change what is written.
  form_->Memo1->SetText("1c3");
  ASSERT_TRUE(WaitForTheEnd());
  watch.stop();
  EXPECT_GT(looks, 1) << "the window's loop turned while the export ran";
  EXPECT_EQ(fs::file_size(wav), size);
  EXPECT_EQ(sizesSeen, std::set<std::uintmax_t>{size});
  EXPECT_EQ(FolderEntries(), std::set<std::string>{"melody.wav"});
  EXPECT_TRUE(errorBoxes_.empty());
  EXPECT_TRUE(messageBoxes_.empty());
}

// While a long export runs its bar moves and the window answers typing; its
// Cancel leaves the earlier file byte for byte and no temporary file.
TEST_F(RingtoneExportWindowTest, TheWindowAnswersAndCancelKeepsTheEarlierFile) {
  const fs::path file = folder_ / "long.flac";
  const std::string earlier = "the earlier ringtone";
  std::ofstream(file, std::ios::binary) << earlier;
  form_->Memo1->SetText(kLongMelody);
  form_->Edit3->SetText("60");
  Export(file, kLongPlays);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return Percent() >= 1; }, kPatienceMilliseconds));

  auto* edit = static_cast<QPlainTextEdit*>(form_->Memo1->Widget());
  edit->setFocus();
  edit->moveCursor(QTextCursor::End);
  QTest::keyClicks(edit, " 4d1");
  EXPECT_EQ(form_->Memo1->Text(), std::string(kLongMelody) + " 4d1");
  EXPECT_EQ(form_->Label2->Caption(), "5");
  EXPECT_TRUE(Exporting());
  const int percent = Percent();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Percent() > percent; },
                              kPatienceMilliseconds))
      << "the bar moves on";

  auto* cancel = ProgressWindow()->findChild<QPushButton*>("cancelButton");
  QTest::mouseClick(cancel, Qt::LeftButton);
  ASSERT_TRUE(WaitForTheEnd());
  EXPECT_EQ(ReadFile(file), earlier);
  EXPECT_EQ(FolderEntries(), std::set<std::string>{"long.flac"});
  EXPECT_TRUE(errorBoxes_.empty());
  EXPECT_TRUE(messageBoxes_.empty());
}

TEST_F(RingtoneExportWindowTest, ClosingTheWindowCancelsTheExport) {
  const fs::path file = folder_ / "long.ogg";
  std::ofstream(file, std::ios::binary) << "earlier";
  form_->Memo1->SetText(kLongMelody);
  form_->Edit3->SetText("60");
  Export(file, kLongPlays);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return Percent() >= 1; }, kPatienceMilliseconds));
  form_.reset();
  EXPECT_EQ(ReadFile(file), "earlier");
  EXPECT_EQ(FolderEntries(), std::set<std::string>{"long.ogg"});
}

TEST_F(RingtoneExportWindowTest, OneExportRunsAtATime) {
  form_->Memo1->SetText(kLongMelody);
  Export(folder_ / "first.flac", kLongPlays);
  ASSERT_TRUE(Exporting());
  Export(folder_ / "second.flac");
  ASSERT_EQ(errorBoxes_.size(), 1u);
  EXPECT_NE(errorBoxes_[0].find("being written"), std::string::npos)
      << errorBoxes_[0];
  QTest::mouseClick(ProgressWindow()->findChild<QPushButton*>("cancelButton"),
                    Qt::LeftButton);
  ASSERT_TRUE(WaitForTheEnd());
  EXPECT_TRUE(FolderEntries().empty());
}

// A failure reaches the error box, naming the file and why.
struct Failure {
  const char* name;
  const char* melody;
  const char* tempo;
  const char* file;   // in the test's folder
  const char* shown;  // the error box's text; "{folder}" is the folder
};

void PrintTo(const Failure& failure, std::ostream* out) {
  *out << failure.name;
}

class RingtoneExportFailureTest : public RingtoneExportWindowTest,
                                  public testing::WithParamInterface<Failure> {
};

TEST_P(RingtoneExportFailureTest, SaysWhatFailedAndWritesNothing) {
  const Failure& failure = GetParam();
  form_->Memo1->SetText(failure.melody);
  form_->Edit3->SetText(failure.tempo);
  Export(folder_ / failure.file);
  ASSERT_TRUE(WaitForTheEnd());
  std::string shown = failure.shown;
  if (const std::size_t at = shown.find("{folder}"); at != std::string::npos) {
    shown.replace(at, 8, folder_.string());
  }
  EXPECT_EQ(errorBoxes_, std::vector<std::string>{shown});
  EXPECT_TRUE(FolderEntries().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, RingtoneExportFailureTest,
    testing::Values(
        Failure{"missing_folder", "4c1", "120", "missing/tone.mp3",
                "Unable to write to {folder}/missing/tone.mp3: its folder is "
                "missing or read-only."},
        Failure{"silent_melody", "", "120", "tone.wav",
                "Unable to write to {folder}/tone.wav: the melody lasts no "
                "time: a ringtone needs a note or a rest."},
        Failure{"tempo_without_a_number", "4c1", "", "tone.wav",
                "'' is not a valid integer value."},
        Failure{"unknown_extension", "4c1", "120", "tone.xyz",
                "Cannot tell the format of {folder}/tone.xyz by its "
                "extension; the known ones are .wav, .ogg, .oga, .opus, "
                ".flac, .mp3, .m4a, .m4r."}),
    [](const testing::TestParamInfo<Failure>& info) {
      return std::string(info.param.name);
    });

TEST_F(RingtoneExportWindowTest, ACutAtTheIphoneLimitIsListed) {
  form_->Memo1->SetText("1c1 1e1");  // 3.7 s at tempo 120
  Export(folder_ / "long.m4r", 20);
  ASSERT_TRUE(WaitForTheEnd());
  EXPECT_TRUE(errorBoxes_.empty());
  ASSERT_EQ(messageBoxes_.size(), 1u);
  EXPECT_NE(messageBoxes_[0].find("cut to 40 s"), std::string::npos)
      << messageBoxes_[0];
  EXPECT_EQ(FolderEntries(), std::set<std::string>{"long.m4r"});
}

}  // namespace
}  // namespace quillora
