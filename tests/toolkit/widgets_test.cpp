/*
 * Exercises the toolkit widgets under GoogleTest with a live Qt event loop: error reporting
 * through the application's error box, timers, gauge bounds, edit-field change events and UTF-8
 * text, file dialog filters and a replaceable responder, form dragging and modal placement, and
 * ending the message loop on termination signals. Many tests touch the TApplication singleton or
 * other static state, so the ones that change it put it back: the recorder installs a failing
 * error box, the dialog test clears its responder, the modal test clears the main form, and the
 * signal fixture restores default handlers. Forms are either built directly or loaded from layout
 * text through a registry filled by RegisterToolkitClasses, and their children are then found by
 * name with FindComponent.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <csignal>
#include <ostream>
#include <stdexcept>

#include "toolkit/application.h"
#include "toolkit/file_dialog.h"
#include "toolkit/form.h"
#include "toolkit/gauge.h"
#include "toolkit/memo.h"
#include "toolkit/speed_button.h"
#include "toolkit/timer.h"
#include "toolkit/toolkit_classes.h"

namespace quillora {
namespace {

// Records what the error box would show.
class ErrorBoxRecorder {
 public:
  // Installs a handler that captures this, so the recorder must stay alive for as long as anything
  // in the test can raise an error box.
  ErrorBoxRecorder() {
    TApplication::Instance().SetErrorBox(
        [this](const std::string& caption, const std::string& text) {
          shown.push_back({caption, text});
        });
  }
  // Does not restore the earlier handler: it installs one that fails the running test. This drops
  // the capture of the destroyed recorder and turns any later error box shown with no recorder in
  // scope into a test failure.
  ~ErrorBoxRecorder() {
    TApplication::Instance().SetErrorBox(
        [](const std::string& caption, const std::string& text) {
          ADD_FAILURE() << "unexpected error box '" << caption << "': " << text;
        });
  }
  // Caption and text pairs, in the order the boxes were shown.
  std::vector<std::pair<std::string, std::string>> shown;
};

// A full stop is added only when the last character's code is above '.' (46). '/' is 47, so it
// gets one. A message that already ends in '.' is left as it is, because '.' is not above itself.
// An empty message stays empty.
TEST(ErrorBoxTextTest, AppendsAFullStopAfterCharactersAboveIt) {
  const struct {
    std::string message, shown;
  } cases[] = {
      {"'' is not a valid integer value", "'' is not a valid integer value."},
      {"Disk full", "Disk full."},
      {"Code 7", "Code 7."},
      {"Already ends.", "Already ends."},
      {"Stop!", "Stop!"},       // '!' comes before '.'
      {"a list,", "a list,"},   // so does ','
      {"a path/", "a path/."},  // '/' comes after '.'
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ErrorBoxText(c.message), c.shown) << c.message;
}

// The throwing OnClick must be caught inside Click and sent to the error box. If it escaped, the
// test would end at the first click. The second click checks that the button still works after an
// exception. The text gains its full stop by the ErrorBoxText rule.
TEST(RunHandlerTest, ExceptionReachesTheErrorBoxAndTheProgramGoesOn) {
  ErrorBoxRecorder box;
  TForm form(nullptr);
  TSpeedButton button(&form);
  int clicks = 0;
  button.OnClick = [&](TComponent&) {
    ++clicks;
    throw std::runtime_error("'' is not a valid integer value");
  };
  button.Click();
  button.Click();
  EXPECT_EQ(clicks, 2);
  ASSERT_EQ(box.shown.size(), 2u);
  EXPECT_EQ(box.shown[0].first, "Quillora (ZIDIZ Edition)");
  EXPECT_EQ(box.shown[0].second, "'' is not a valid integer value.");
}

// The loop ends at the first tick or after 5 s. A 300 ms interval poked every 100 ms sees three
// pokes per interval, so any restart would push the tick back indefinitely.
TEST(TimerTest, SameIntervalOrEnablingAgainKeepsTheRhythm) {
  TTimer timer(nullptr);
  int ticks = 0;
  timer.OnTimer = [&](TComponent&) { ++ticks; };
  timer.SetInterval(300);
  // Re-set the same interval and re-enable every 100 ms: were either to
  // restart the count, the timer would never tick.
  QElapsedTimer clock;
  clock.start();
  while (ticks == 0 && clock.elapsed() < 5000) {
    timer.SetInterval(300);
    timer.SetEnabled(true);
    QTest::qWait(100);
  }
  EXPECT_GE(ticks, 1);
}

// The interval is set while the timer is disabled. SetInterval must not start it: 100 ms is ten 10
// ms intervals with no tick. Enabling it afterwards must start it within the 5 s allowed.
TEST(TimerTest, NewIntervalRestartsAndDisabledTimerIsSilent) {
  TTimer timer(nullptr);
  int ticks = 0;
  timer.OnTimer = [&](TComponent&) { ++ticks; };
  timer.SetEnabled(false);
  timer.SetInterval(10);
  QTest::qWait(100);
  EXPECT_EQ(ticks, 0);
  timer.SetEnabled(true);
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticks > 0; }, 5000));
}

// Progress is held inside [MinValue, MaxValue]. Twenty increments from 0 stop at 12, which is 100
// percent. Lowering the maximum to 5 pulls progress down to 5, and -3 is raised to the minimum 0.
TEST(GaugeTest, ProgressStaysBetweenTheBounds) {
  TForm form(nullptr);
  TCGauge gauge(&form);
  gauge.SetMinValue(0);
  gauge.SetMaxValue(12);
  gauge.SetProgress(0);
  for (int i = 0; i < 20; ++i) gauge.SetProgress(gauge.Progress() + 1);
  EXPECT_EQ(gauge.Progress(), 12);
  EXPECT_EQ(gauge.PercentDone(), 100);
  gauge.SetMaxValue(5);
  EXPECT_EQ(gauge.Progress(), 5);
  gauge.SetProgress(-3);
  EXPECT_EQ(gauge.Progress(), 0);
  gauge.SetMaxValue(0);  // an empty range shows an empty bar
  EXPECT_EQ(gauge.PercentDone(), 0);
}

// OnChange must fire both for SetText and for each typed key. Ctrl+End puts the caret after the
// set text so the typed characters append to it.
TEST(EditFieldsTest, ChangeEventFiresForTypedAndProgramText) {
  TForm form(nullptr);
  TMemo memo(&form);
  TEdit edit(&form);
  form.ShowForm();
  std::vector<std::string> memoTexts, editTexts;
  memo.OnChange = [&](TComponent&) { memoTexts.push_back(memo.Text()); };
  edit.OnChange = [&](TComponent&) { editTexts.push_back(edit.Text()); };

  memo.SetText("8c2");
  QTest::keyClick(memo.Widget(), Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(memo.Widget(), " 8d2");
  ASSERT_FALSE(memoTexts.empty());
  EXPECT_EQ(memoTexts.front(), "8c2");
  EXPECT_EQ(memoTexts.back(), "8c2 8d2");
  EXPECT_EQ(memoTexts.size(), 5u);  // one set, four key presses

  // One event for the set text "12" and one for the typed "3", each recorded with the text as it
  // stood after the change.
  edit.SetText("12");
  QTest::keyClicks(edit.Widget(), "3");
  EXPECT_EQ(editTexts, (std::vector<std::string>{"12", "123"}));
}

// CharCase comes from the layout through the registry. Typed letters come out in capitals and
// digits are unchanged, with one change event per key press, so three for "ab1".
TEST(EditFieldsTest, UpperCaseFieldTakesTypedLettersInCapitals) {
  TForm form(nullptr);
  ComponentRegistry registry;
  RegisterToolkitClasses(registry);
  LoadComponent(form,
                ParseLayout("TForm F { TEdit E { CharCase: ecUpperCase } }"),
                registry);
  // dynamic_cast to a reference throws std::bad_cast if the component named "E" is not a TEdit.
  auto& edit = dynamic_cast<TEdit&>(*form.FindComponent("E"));
  int changes = 0;
  edit.OnChange = [&](TComponent&) { ++changes; };
  form.ShowForm();
  QTest::keyClicks(edit.Widget(), "ab1");
  EXPECT_EQ(edit.Text(), "AB1");
  EXPECT_EQ(changes, 3);
}

// Text goes in and out as UTF-8 bytes, so a multibyte string must survive the round trip
// unchanged. A CR LF line break comes back as a single LF.
TEST(EditFieldsTest, TextIsUtf8AtTheEdge) {
  TForm form(nullptr);
  TMemo memo(&form);
  memo.SetText(
      "\xd0\x9c\xd0\xb5\xd0\xbb\xd0\xbe\xd0\xb4\xd0\xb8\xd1\x8f 8c2");  // Cyrillic
  EXPECT_EQ(memo.Text(),
            "\xd0\x9c\xd0\xb5\xd0\xbb\xd0\xbe\xd0\xb4\xd0\xb8\xd1\x8f 8c2");
  memo.SetText("8c2\r\n8d2");
  EXPECT_EQ(memo.Text(), "8c2\n8d2");
}

// Each label|patterns pair becomes "label (patterns)". Pairs are joined by ";;", semicolons
// between patterns become spaces, and "*.*" becomes "*". An empty filter gives an empty string.
TEST(FileDialogFilterTest, TurnsBarSeparatedPairsIntoQtFilters) {
  EXPECT_EQ(ToQtFilter("Quillora Files|*.qlr|All files|*.*"),
            "Quillora Files (*.qlr);;All files (*)");
  EXPECT_EQ(ToQtFilter("Sounds|*.wav;*.qlr"), "Sounds (*.wav *.qlr)");
  EXPECT_EQ(ToQtFilter(""), "");
}

// The static responder stands in for the real dialog. It sees the dialog as configured and returns
// the chosen path, or nothing for Cancel. Execute returns true and stores FileName on a choice. On
// Cancel it returns false and keeps the previous FileName.
TEST(FileDialogTest, ExecuteReportsTheChoiceOrTheCancel) {
  TForm form(nullptr);
  ComponentRegistry registry;
  RegisterToolkitClasses(registry);
  LoadComponent(form, ParseLayout(R"(TForm F {
    TOpenDialog OpenDialog1 {
      Title: "Open music file"
      Filter: "Quillora Files|*.qlr|All files|*.*"
      DefaultExt: "*.qlr"
    }
  })"),
                registry);
  auto& dialog = dynamic_cast<TOpenDialog&>(*form.FindComponent("OpenDialog1"));
  dialog.SetInitialDir("/music/melodies");
  // Captured by reference, so resetting it below changes what the next Execute receives.
  std::optional<std::string> answer = "/music/melodies/tune.qlr";
  std::string seenTitle, seenFolder;
  TFileDialog::SetResponder([&](const TFileDialog& shown) {
    seenTitle = shown.Title();
    seenFolder = shown.InitialDir();
    return answer;
  });
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), "/music/melodies/tune.qlr");
  EXPECT_EQ(seenTitle, "Open music file");
  EXPECT_EQ(seenFolder, "/music/melodies");
  answer.reset();  // Cancel
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), "/music/melodies/tune.qlr");
  // The responder is static and captures locals of this test, so it must be cleared before they go
  // out of scope.
  TFileDialog::SetResponder(nullptr);
}

// The window is at (100,100) and the cursor at (110,120), so the grab offset is (10,20). A move
// whose global position is (160,150) must place the window at (160-10, 150-20) = (150,130).
// Releasing the button ends the manual drag.
TEST(FormTest, DragFollowsTheMouseWhereTheWindowSystemWillNot) {
  TForm form(nullptr);
  ComponentRegistry registry;
  RegisterToolkitClasses(registry);
  LoadComponent(form,
                ParseLayout("TForm F { BorderStyle: bsNone ClientWidth: 200 "
                            "ClientHeight: 100 }"),
                registry);
  form.ShowForm();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
  form.Widget()->move(100, 100);
  QCursor::setPos(110, 120);
  form.StartWindowDrag();
  // The offscreen platform has no window manager to move windows.
  ASSERT_TRUE(form.ManualDragActive());
  // Arguments: local position, global position, the button that changed (none), the buttons held
  // (left).
  QMouseEvent move(QEvent::MouseMove, QPointF(10, 20), QPointF(160, 150),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form.Widget(), &move);
  EXPECT_EQ(form.Widget()->pos(), QPoint(150, 130));
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 20),
                      QPointF(160, 150), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(form.Widget(), &release);
  EXPECT_FALSE(form.ManualDragActive());
}

// A modal window (the about window) stays above the main form, a transient
// window of it, which Wayland compositors place and keep over it, and
// centres on it where the window system lets the program place windows.
TEST(FormTest, ModalFormStaysAboveAndCentresOnTheMainForm) {
  ComponentRegistry registry;
  RegisterToolkitClasses(registry);
  TForm main(nullptr);
  LoadComponent(main,
                ParseLayout("TForm M { BorderStyle: bsNone ClientWidth: 300 "
                            "ClientHeight: 200 }"),
                registry);
  TApplication& application = TApplication::Instance();
  application.SetMainForm(&main);
  main.ShowForm();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main.Widget()));
  // With inclusive right and bottom edges, the main form spans 40..339 by 60..259, so its centre
  // is ((40+339)/2, (60+259)/2) = (189,159). A 100x50 form at (140,135) spans 140..239 by 135..184
  // and has the same centre.
  main.Widget()->move(40, 60);

  TForm modal(nullptr);
  LoadComponent(modal,
                ParseLayout("TForm D { BorderStyle: bsNone Position: "
                            "poMainFormCenter ClientWidth: 100 "
                            "ClientHeight: 50 }"),
                registry);
  QWindow* parent = nullptr;
  QPoint shownAt;
  // ShowModal blocks in a nested loop. This zero-delay callback runs inside that loop once the
  // modal form is up, records its transient parent and position, and then Close lets ShowModal
  // return.
  QTimer::singleShot(0, [&] {
    parent = modal.Widget()->windowHandle()->transientParent();
    shownAt = modal.Widget()->pos();
    modal.Close();
  });
  modal.ShowModal();
  // The singleton would otherwise keep a pointer to this stack form after the test.
  application.SetMainForm(nullptr);
  EXPECT_EQ(parent, main.Widget()->windowHandle());
  // The centres of both: (189, 159).
  EXPECT_EQ(shownAt, QPoint(140, 135));
}

// Ended by the session (SIGTERM) or Ctrl+C (SIGINT), the message loop
// ends as Terminate ends it, and the program after it closes normally.
struct SignalCase {
  // The name is used both for printing and as the test-name suffix. The number is the signal that
  // gets raised.
  const char* name;
  int number;
};
// Lets GoogleTest print a parameter by its name instead of dumping its bytes.
void PrintTo(const SignalCase& row, std::ostream* out) { *out << row.name; }

class TerminationSignalTest : public testing::TestWithParam<SignalCase> {
 protected:
  // Puts both signals back to their default disposition, whatever EndOnTerminationSignals
  // installed, so later tests and the process's own end are unaffected.
  void TearDown() override {
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
  }
};

// The first callback raises the signal once the loop is running. The 10 s fallback calls Terminate
// so that a signal that fails to end the loop still lets Run return, and gaveUp then reports the
// failure instead of the test hanging.
TEST_P(TerminationSignalTest, EndsTheMessageLoopWithStatusZero) {
  TApplication& application = TApplication::Instance();
  application.EndOnTerminationSignals();
  const int signal = GetParam().number;
  bool gaveUp = false;
  QTimer::singleShot(0, [signal] { std::raise(signal); });
  QTimer::singleShot(10000, [&] {
    gaveUp = true;
    application.Terminate();
  });
  EXPECT_EQ(application.Run(), 0);
  EXPECT_FALSE(gaveUp) << "the signal did not end the loop";
}

// The name generator turns each case into a "SIGTERM" or "SIGINT" suffix on the test name.
INSTANTIATE_TEST_SUITE_P(Signals, TerminationSignalTest,
                         testing::Values(SignalCase{"SIGTERM", SIGTERM},
                                         SignalCase{"SIGINT", SIGINT}),
                         [](const testing::TestParamInfo<SignalCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace quillora
