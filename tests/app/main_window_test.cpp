// The main window as the user meets it, driven through its real widgets.
#include "app/main_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "resources/resources.h"
#include "tests/support/main_window_fixture.h"
#include "toolkit/application.h"

namespace quillora {
namespace {

// Fixture for the window tests that adds one helper for replacing a field's text in a single
// change.
class MainWindowTest : public MainWindowFixture {
 protected:
  // Replaces a field's whole text as a user would: select all, then paste
  // (the fields check every change, so typing "-3" key by key would be
  // checked at "-" already).
  void PasteInto(TControl& field, const QString& text) {
    // The field needs the focus first so that Ctrl+A selects inside it and not in whichever field
    // had the focus before.
    field.Widget()->setFocus();
    QTest::keyClick(field.Widget(), Qt::Key_A, Qt::ControlModifier);
    // An empty text is cleared with Delete after Ctrl+A, because the clipboard path is only used
    // when there is something to paste.
    if (text.isEmpty()) {
      QTest::keyClick(field.Widget(), Qt::Key_Delete);
    } else {
      QApplication::clipboard()->setText(text);
      QTest::keyClick(field.Widget(), Qt::Key_V, Qt::ControlModifier);
    }
  }
};

TEST_F(MainWindowTest, StartsAsTheBareSkinWithItsDefaults) {
  // 635 by 353 is also the size of the Image1 background checked below, so the frameless window
  // shows just that picture.
  EXPECT_EQ(form_->Widget()->size(), QSize(635, 353));
  EXPECT_TRUE(form_->Widget()->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(form_->Caption(), "Quillora (ZIDIZ Edition)");
  // Centred on the desktop at its shown size.
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(form_->Widget()->geometry().center().x(), screen.center().x());
  // The vertical centre may be off by one pixel from rounding, so only y gets a tolerance of 1.
  EXPECT_NEAR(form_->Widget()->geometry().center().y(), screen.center().y(), 1);

  EXPECT_EQ(form_->Label2->Caption(), "0");
  EXPECT_EQ(form_->Memo2->Text(), "");
  EXPECT_EQ(form_->Label4->Caption(), "ZIDIZ");
  EXPECT_EQ(form_->Label3->Caption(), "00:00");
  EXPECT_EQ(form_->Edit2->Text(), "2");
  EXPECT_EQ(form_->Edit3->Text(), "120");
  EXPECT_TRUE(form_->CheckBox1->Checked());
  EXPECT_FALSE(form_->CGauge1->Widget()->isVisible());
  EXPECT_FALSE(form_->Label5->Widget()->isVisible());
  EXPECT_TRUE(form_->Timer1->Enabled());
  EXPECT_FALSE(form_->Timer2->Enabled());
  // The melody field has the keyboard focus at the start.
  EXPECT_EQ(form_->Widget()->focusWidget(), form_->Memo1->Widget());
}

TEST_F(MainWindowTest, LitKeyPicturesLieOutsideTheShownWindow) {
  for (TImage* picture : {form_->Image_1, form_->Image_5, form_->Image_zv,
                          form_->Image_rs, form_->Image_empty}) {
    // Each lit key picture has Top at or below the form's height, so it lies outside the shown
    // window. Each is 121 by 106, the same size as Image2.
    EXPECT_GE(picture->Top(), form_->Height()) << picture->Name();
    EXPECT_EQ(picture->Picture().size(), QSize(121, 106)) << picture->Name();
  }
  EXPECT_EQ(form_->Image2->Picture().size(), QSize(121, 106));
  EXPECT_EQ(form_->Image1->Picture().size(), QSize(635, 353));
  EXPECT_EQ(form_->Image1->Picture().format(), QImage::Format_RGB888);
}

TEST_F(MainWindowTest, TypingAMelodyRewritesCountAndKeys) {
  form_->Memo1->Widget()->setFocus();
  QTest::keyClicks(form_->Memo1->Widget(), "8c2 8d2");
  EXPECT_EQ(form_->Label2->Caption(), "2");
  EXPECT_EQ(form_->Memo2->Text(), "18*, 2, ");

  // Enter starts a new line; a line break joins the tokens around it.
  QTest::keyClick(form_->Memo1->Widget(), Qt::Key_Return);
  // After Return, "8d2" and "4c1" form the single token "8d24c1". The count stays 2 and the second
  // key entry becomes ERROR.
  QTest::keyClicks(form_->Memo1->Widget(), "4c1");
  EXPECT_EQ(form_->Label2->Caption(), "2");
  EXPECT_EQ(form_->Memo2->Text(), "18*,  ERROR,");  // 8d24c1 has no octave
}

TEST_F(MainWindowTest, PastingAMelodyRewritesCountAndKeys) {
  QApplication::clipboard()->setText("4c1 8d1 8e2 4- 16#f2 2.c3 8p 4b1");
  form_->Memo1->Widget()->setFocus();
  QTest::keyClick(form_->Memo1->Widget(), Qt::Key_V, Qt::ControlModifier);
  // Eight tokens separated by blanks give a count of 8 and eight comma-separated entries in the
  // key list, rests included.
  EXPECT_EQ(form_->Label2->Caption(), "8");
  EXPECT_EQ(form_->Memo2->Text(), "1, 28, 3*,  09, 4#8, 1#999*,  088, 78*, ");
  // Deleting it all empties the list again.
  PasteInto(*form_->Memo1, "");
  EXPECT_EQ(form_->Label2->Caption(), "0");
  EXPECT_EQ(form_->Memo2->Text(), "");
}

TEST_F(MainWindowTest, FieldsAreCheckedAtEveryKeyPress) {
  PasteInto(*form_->Edit2, "");
  QTest::keyClicks(form_->Edit2->Widget(),
                   "-3");  // "-" is no number: "1", then "13"
  // Clearing the field and typing "-3" goes: "-" becomes "1", then "3" makes "13", which is above
  // the upper bound and is cut to "10".
  EXPECT_EQ(form_->Edit2->Text(), "10");
}

TEST_F(MainWindowTest, KeyListIsReadOnly) {
  form_->Memo2->Widget()->setFocus();
  QTest::keyClicks(form_->Memo2->Widget(), "123");
  EXPECT_EQ(form_->Memo2->Text(), "");
}

TEST_F(MainWindowTest, SecondsPerKeyFieldIsCorrectedOnEntry) {
  const struct {
    const char* typed;
    const char* shown;
  } cases[] = {{"0", "1"}, {"-3", "1"}, {"11", "10"}, {"250", "10"},
               {"5", "5"}, {"x", "1"},  {"", ""}};
  for (const auto& c : cases) {
    PasteInto(*form_->Edit2, c.typed);
    EXPECT_EQ(form_->Edit2->Text(), c.shown) << "typed '" << c.typed << "'";
  }
}

TEST_F(MainWindowTest, TempoFieldTakesAnyWholeNumber) {
  const struct {
    const char* typed;
    const char* shown;
  } cases[] = {
      {"abc", "120"}, {"90", "90"}, {"0", "0"}, {"-20", "-20"}, {"", ""}};
  for (const auto& c : cases) {
    PasteInto(*form_->Edit3, c.typed);
    EXPECT_EQ(form_->Edit3->Text(), c.shown) << "typed '" << c.typed << "'";
  }
}

TEST_F(MainWindowTest, SetByProgramTheFieldsAreCorrectedToo) {
  // SetText from code goes through the same correction as typing. Setting Memo1 reruns the key
  // list, and a comma separates notes like a blank does.
  form_->Edit2->SetText("11");
  EXPECT_EQ(form_->Edit2->Text(), "10");
  form_->Edit3->SetText("fast");
  EXPECT_EQ(form_->Edit3->Text(), "120");
  form_->Memo1->SetText("8c2,8d2");
  EXPECT_EQ(form_->Memo2->Text(), "18*, 2, ");
}

TEST_F(MainWindowTest, ToneGeneratorHasTheKeyBeepVoice) {
  TToneGen& tone = *form_->ToneGen1;
  EXPECT_EQ(tone.Waveform(), tgTriangle);
  EXPECT_EQ(tone.Decay(), 60);
  EXPECT_TRUE(tone.Async());
  EXPECT_FALSE(tone.Loop());
  EXPECT_EQ(tone.Quality(), tgHiQ);
  EXPECT_EQ(tone.AMAmplitudes(), (std::array<std::int16_t, 8>{}));
  EXPECT_EQ(tone.AMFrequencies()[7], 4.0f);
  // Stored again, it gives back just what its layout holds.
  std::vector<std::string> stored;
  // Only properties that SaveComponent writes out are collected, so defaults left unstored do not
  // show up in this list.
  for (const LayoutProperty& p : SaveComponent(tone).properties)
    stored.push_back(p.name);
  EXPECT_EQ(stored, (std::vector<std::string>{"Waveform", "Decay",
                                              "AMAmplitude", "AMWaveform",
                                              "AMFrequency", "AMArrayData"}));
  // A full-amplitude triangle: the key beep of 1000 Hz, 200 ms.
  tone.SetFrequency(1000);
  // 1000 Hz for 200 ms.
  tone.SetDuration(200);
  tone.Prepare();
  const auto image = tone.GetDataBuffer();
  ASSERT_EQ(image.size(), 38476u);
  // The two bytes are read as a little-endian 16-bit value. 0x8001 as a signed 16-bit number is
  // -32767, the full negative amplitude.
  EXPECT_EQ(image[44] | (image[45] << 8), 0x8001);  // -32767
}

TEST_F(MainWindowTest, TitleStripDragsTheWindow) {
  const QPoint start = form_->Widget()->pos();
  // The cursor starts at start+(300,20) and the move's global point is start+(340,60). That is a
  // difference of (40,40), which is exactly how far the window should move.
  QCursor::setPos(start + QPoint(300, 20));
  QTest::mousePress(form_->Label1->Widget(), Qt::RightButton, {},
                    QPoint(124, 20));
  ASSERT_TRUE(form_->ManualDragActive());
  // The move is sent directly with the right button reported as held, which keeps the drag
  // running.
  QMouseEvent move(QEvent::MouseMove, QPointF(130, 25),
                   QPointF(start + QPoint(340, 60)), Qt::NoButton,
                   Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(form_->Label1->Widget(), &move);
  EXPECT_EQ(form_->Widget()->pos(), start + QPoint(40, 40));
  QTest::mouseRelease(form_->Label1->Widget(), Qt::RightButton);
  EXPECT_FALSE(form_->ManualDragActive());
}

// A layout that must stop the start-up, and a part of the message that says
// why.
struct BrokenLayoutCase {
  // The case name is used for the test name and for printing.
  const char* name;
  const char* file;
  const char* messagePart;
  // Test output names the row, not its bytes.
  friend void PrintTo(const BrokenLayoutCase& c, std::ostream* os) {
    *os << c.name;
  }
};

// No MainWindowFixture here, because each test builds or starts its own window from a broken
// layout. The resources are set up once per suite so the missing-picture case can look in the
// resource paths.
class BrokenLayoutTest : public testing::TestWithParam<BrokenLayoutCase> {
 protected:
  static void SetUpTestSuite() { InitQuilloraResources(); }

  std::string Path() const {
    // QUILLORA_TEST_DATA is the folder of layout files, joined with the case's file name.
    return std::string(QUILLORA_TEST_DATA) + "/" + GetParam().file;
  }
};

TEST_P(BrokenLayoutTest, TheWindowIsNotBuiltAndTheMessageSaysWhy) {
  ComponentRegistry registry;
  RegisterProgramClasses(registry);
  try {
    TForm1 form(nullptr, registry, Path().c_str());
    // Constructing the form must throw. Reaching this line means the broken layout was accepted.
    ADD_FAILURE() << GetParam().file << " loaded";
  } catch (const std::exception& error) {
    EXPECT_THAT(error.what(), testing::HasSubstr(GetParam().messagePart));
  }
}

TEST_P(BrokenLayoutTest, StartUpShowsTheErrorBoxAndFails) {
  std::vector<std::string> shown;
  TApplication& application = TApplication::Instance();
  // Every error box is recorded, so the test can check there was exactly one and read its text.
  application.SetErrorBox(
      [&](const std::string& caption, const std::string& text) {
        shown.push_back(caption + ": " + text);
      });
  const int status = RunMainWindow(application, Path().c_str());
  // The handler is put back to one that fails on any box, so a later unexpected error is reported
  // instead of going unnoticed.
  application.SetErrorBox(
      [](const std::string& caption, const std::string& text) {
        ADD_FAILURE() << "unexpected error box '" << caption << "': " << text;
      });
  // Start-up returns kStartupFailed instead of running the window. Its box carries the program's
  // caption in front of the loader's message.
  EXPECT_EQ(status, kStartupFailed);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_THAT(shown[0], testing::StartsWith("Quillora (ZIDIZ Edition): "));
  EXPECT_THAT(shown[0], testing::HasSubstr(GetParam().messagePart));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, BrokenLayoutTest,
    testing::Values(
        BrokenLayoutCase{"UnknownClass", "unknown_class.layout",
                         "line 3: unknown class TButton"},
        BrokenLayoutCase{"UnknownProperty", "unknown_property.layout",
                         "line 4: TMemo has no property Lines"},
        BrokenLayoutCase{"MissingControl", "missing_control.layout",
                         "no control SpeedButton1"},
        BrokenLayoutCase{"Unterminated", "unterminated.layout", "missing '}'"},
        BrokenLayoutCase{"MissingPicture", "missing_picture.layout",
                         "cannot load the picture "
                         ":/quillora/no_such_picture.png"}),
    [](const testing::TestParamInfo<BrokenLayoutCase>& info) {
      // Test names come from the case's name field rather than from a printout of the whole
      // struct.
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace quillora
