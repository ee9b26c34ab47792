// The toolkit's own dialogs and the window-thread queue, shown for real on
// the offscreen platform: each modal dialog is answered by a call queued
// before it opens, through its widgets, as a user would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "toolkit/application.h"
#include "toolkit/choice_dialog.h"
#include "toolkit/file_dialog.h"
#include "toolkit/form.h"
#include "toolkit/number_fields_dialog.h"
#include "toolkit/panel_dialog.h"
#include "toolkit/progress_window.h"
#include "toolkit/window_thread_queue.h"

namespace quillora {
namespace {

// Runs `answer` on the modal dialog once it is shown.
void WhenShown(std::function<void(QWidget& dialog)> answer) {
  // The timer fires only once an event loop runs, which here is the dialog's own modal loop
  // started by Execute. The answer therefore has to be queued before Execute, because Execute does
  // not return until the dialog closes.
  QTimer::singleShot(0, [answer = std::move(answer)] {
    QWidget* dialog = nullptr;
    // qWaitFor keeps processing events while it polls, until a visible modal widget appears or
    // Qt's default timeout passes.
    const bool shown = QTest::qWaitFor([&] {
      dialog = QApplication::activeModalWidget();
      return dialog != nullptr && dialog->isVisible();
    });
    // A failed ASSERT inside the lambda only returns from the lambda, so `answer` is never called
    // without a dialog.
    ASSERT_TRUE(shown) << "no modal dialog showed";
    answer(*dialog);
  });
}

// Clicks the button captioned `caption`.
void ClickButton(QWidget& dialog, const QString& caption) {
  for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
    // Captions may carry '&' mnemonic markers, such as "&OK", and stripping them lets the plain
    // caption match.
    if (button->text().remove('&') == caption) {
      QTest::mouseClick(button, Qt::LeftButton);
      return;
    }
  }
  ADD_FAILURE() << "no button " << caption.toStdString();
}

// The fixture builds a three-row dialog with row 1 preselected. The "Listen" action records every
// row index it is handed, so tests can tell which row was current when it ran.
class ChoiceDialogTest : public testing::Test {
 protected:
  ChoiceDialogTest() {
    dialog_.SetTitle("Choose");
    dialog_.SetPrompt("Pick a part");
    dialog_.SetColumns({"Part", "Name"});
    dialog_.AddRow({"1", "Bass"});
    dialog_.AddRow({"2", "Melody"});
    dialog_.AddRow({"3", "Drums"});
    dialog_.SetSelected(1);
    dialog_.SetAction("Listen",
                      [this](std::size_t row) { actedOn_.push_back(row); });
  }

  static QTreeWidget& List(QWidget& dialog) {
    // This is the list widget the dialog gives the object name "choices".
    return *dialog.findChild<QTreeWidget*>("choices");
  }

  ChoiceDialog dialog_;
  std::vector<std::size_t> actedOn_;
};

TEST_F(ChoiceDialogTest, ShowsTheRowsWithThePreselectedOneAndActsOnTheCurrent) {
  WhenShown([](QWidget& shown) {
    QTreeWidget& list = List(shown);
    EXPECT_EQ(shown.windowTitle(), "Choose");
    ASSERT_EQ(list.topLevelItemCount(), 3);
    EXPECT_EQ(list.headerItem()->text(1), "Name");
    EXPECT_EQ(list.topLevelItem(2)->text(1), "Drums");
    EXPECT_EQ(list.currentItem(), list.topLevelItem(1));
    // The action runs on the current row: first the preselected row 1, then row 2 after the
    // current item changes. That order gives actedOn_ its expected {1, 2}.
    ClickButton(shown, "Listen");
    list.setCurrentItem(list.topLevelItem(2));
    ClickButton(shown, "Listen");
    ClickButton(shown, "OK");
  });
  // Clicking OK makes Execute return true and leaves Selected at the current row, 2.
  ASSERT_TRUE(dialog_.Execute());
  EXPECT_EQ(dialog_.Selected(), 2u);
  EXPECT_EQ(actedOn_, (std::vector<std::size_t>{1, 2}));
}

TEST_F(ChoiceDialogTest, ADoubleClickChoosesAndCancelChoosesNothing) {
  WhenShown([](QWidget& shown) {
    QTreeWidget& list = List(shown);
    const QRect row = list.visualItemRect(list.topLevelItem(0));
    // The first click makes row 0 current, and the double-click on it both chooses the row and
    // closes the dialog as accepted.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, row.center());
  });
  ASSERT_TRUE(dialog_.Execute());
  EXPECT_EQ(dialog_.Selected(), 0u);

  // On the second showing, Cancel makes Execute false and keeps the row chosen the previous time.
  // Neither the double-click nor Cancel runs the Listen action.
  WhenShown([](QWidget& shown) { ClickButton(shown, "Cancel"); });
  EXPECT_FALSE(dialog_.Execute());
  EXPECT_EQ(dialog_.Selected(), 0u);
  EXPECT_TRUE(actedOn_.empty());
}

TEST(NumberFieldsDialogTest, ReturnsTheTypedValuesWithinTheirRanges) {
  NumberFieldsDialog dialog;
  // Each field is given as label, starting value, minimum, maximum and unit. AddField returns the
  // index that Value and SetValue take.
  const std::size_t plays = dialog.AddField({"Plays:", 1, 1, 1000, ""});
  const std::size_t pause = dialog.AddField({"Pause:", 250, 0, 60000, "ms"});
  dialog.SetNote("A note");
  WhenShown([](QWidget& shown) {
    const QList<QSpinBox*> boxes = shown.findChildren<QSpinBox*>();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[1]->value(), 250);
    // The unit is shown after a single space.
    EXPECT_EQ(boxes[1]->suffix(), " ms");
    boxes[0]->selectAll();
    QTest::keyClicks(boxes[0], "12");
    boxes[1]->selectAll();
    // The spin box refuses the keystroke that would take the value past 60000, so only the first
    // four digits stay.
    QTest::keyClicks(boxes[1], "75000");  // beyond the range: 7500 is kept
    ClickButton(shown, "OK");
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.Value(plays), 12);
  EXPECT_EQ(dialog.Value(pause), 7500);

  WhenShown([](QWidget& shown) {
    // Cancel discards whatever was typed, so Value keeps the 12 accepted earlier.
    QTest::keyClicks(shown.findChildren<QSpinBox*>()[0], "9");
    ClickButton(shown, "Cancel");
  });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.Value(plays), 12);
  // Values set in code keep to the range too.
  dialog.SetValue(plays, 0);
  // 0 is below the field's minimum of 1, so it is raised to 1.
  EXPECT_EQ(dialog.Value(plays), 1);
}

// Every way of dismissing the window asks to cancel, once a showing, and
// leaves it up until the task ends.
TEST(ProgressWindowTest, EveryDismissalAsksToCancelOnce) {
  TForm form(nullptr);
  form.ShowForm();
  ProgressWindow progress(form, "Export");
  int cancels = 0;
  progress.OnCancel = [&] { ++cancels; };
  progress.Show("Writing tone.flac");
  // The window is found by its object name among the form widget's children.
  QDialog* window = form.Widget()->findChild<QDialog*>("progressWindow");
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  EXPECT_FALSE(window->isModal());

  progress.SetFraction(0.427);
  // The fraction is truncated rather than rounded: 0.427 gives 42.7, which becomes 42. A fraction
  // above 1, such as 7.0, is capped at 100.
  EXPECT_EQ(progress.Percent(), 42);
  EXPECT_EQ(window->findChild<QProgressBar*>()->value(), 42);
  progress.SetFraction(7.0);
  EXPECT_EQ(progress.Percent(), 100);

  // Escape, close() and the Cancel button are three dismissals in one showing. OnCancel runs only
  // for the first of them, the window stays up and its text turns to "Cancelling…".
  QTest::keyClick(window, Qt::Key_Escape);
  window->close();
  QTest::mouseClick(window->findChild<QPushButton*>("cancelButton"),
                    Qt::LeftButton);
  EXPECT_EQ(cancels, 1);
  EXPECT_TRUE(progress.Visible());
  EXPECT_EQ(progress.Text(), "Cancelling\u2026");

  // Hiding and showing again starts a new showing, with the percentage back at 0 and a cancel that
  // counts once more.
  progress.Hide();
  EXPECT_FALSE(progress.Visible());
  progress.Show("Writing again");
  EXPECT_EQ(progress.Percent(), 0);
  QTest::mouseClick(window->findChild<QPushButton*>("cancelButton"),
                    Qt::LeftButton);
  EXPECT_EQ(cancels, 2);
}

// A panel of parts in the order added, each found and spoken by its name
// and caption; a disabled button does nothing, and dismissing the panel is
// its owner's call.
TEST(PanelDialogTest, LaysOutNamedPartsThatItsOwnerDrives) {
  TForm form(nullptr);
  form.ShowForm();
  PanelDialog panel(form, "Listen");
  std::vector<std::string> clicks;
  panel.AddButtons({{"play", "Play", [&] { clicks.push_back("play"); }},
                    {"stop", "Stop", [&] { clicks.push_back("stop"); }}});
  panel.AddBar("level", "Level");
  panel.AddText("status", "Status");
  panel.AddTextBox("notes", "Notes");
  int closes = 0;
  panel.OnClose = [&] { ++closes; };
  panel.Show();
  QDialog* window = form.Widget()->findChild<QDialog*>("panelDialog");
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  EXPECT_FALSE(window->isModal());

  // Each part's object name is its given name, and its caption becomes the accessible name.
  auto* play = window->findChild<QPushButton*>("play");
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->accessibleName(), "Play");
  EXPECT_EQ(window->findChild<QProgressBar*>("level")->accessibleName(),
            "Level");
  EXPECT_EQ(window->findChild<QPlainTextEdit*>("notes")->accessibleName(),
            "Notes");
  EXPECT_TRUE(window->findChild<QPlainTextEdit*>("notes")->isReadOnly());

  QTest::mouseClick(play, Qt::LeftButton);
  // While "stop" is disabled, neither Press nor a mouse click runs its handler. Once it is enabled
  // again, Press runs it, which gives exactly one "stop".
  panel.SetEnabled("stop", false);
  panel.Press("stop");
  QTest::mouseClick(window->findChild<QPushButton*>("stop"), Qt::LeftButton);
  panel.SetEnabled("stop", true);
  panel.Press("stop");
  EXPECT_EQ(clicks, (std::vector<std::string>{"play", "stop"}));

  // Percentages are held to 0..100: 140 becomes 100 and -3 becomes 0.
  panel.SetPercent("level", 140);
  EXPECT_EQ(panel.Percent("level"), 100);
  panel.SetPercent("level", -3);
  EXPECT_EQ(panel.Percent("level"), 0);
  panel.SetText("status", "Recording\u2026 0:07");
  EXPECT_EQ(panel.Text("status"), "Recording\u2026 0:07");
  // A text part's label also carries its text as the accessible description, so screen readers can
  // read the status.
  EXPECT_EQ(window->findChild<QLabel*>("status")->accessibleDescription(),
            QString::fromUtf8("Recording\u2026 0:07"));
  panel.SetText("notes", "8c2 8d2\n8e2");
  EXPECT_EQ(panel.Text("notes"), "8c2 8d2\n8e2");
  // SetText on a button part changes the button's caption.
  panel.SetText("play", "Play again");
  EXPECT_EQ(play->text(), "Play again");

  // Escape and close() each call OnClose, giving 2 calls, yet the panel stays visible until its
  // owner calls Hide.
  QTest::keyClick(window, Qt::Key_Escape);
  window->close();
  EXPECT_EQ(closes, 2);
  EXPECT_TRUE(panel.Visible());
  panel.Hide();
  EXPECT_FALSE(panel.Visible());
}

TEST(PanelDialogTest, AnUnknownOrMistakenPartIsAProgrammingError) {
  TForm form(nullptr);
  PanelDialog panel(form, "Listen");
  panel.AddBar("level", "Level");
  // A name already in use, an unknown name, Press on a part that is not a button, and SetText on a
  // bar each throw std::logic_error. The panel does not need to be shown for this.
  EXPECT_THROW(panel.AddText("level", "Level"), std::logic_error);
  EXPECT_THROW(panel.SetText("missing", "x"), std::logic_error);
  EXPECT_THROW(panel.Press("level"), std::logic_error);
  EXPECT_THROW(panel.SetText("level", "x"), std::logic_error);
}

TEST(WindowThreadQueueTest, RunsPostedCallsOnTheWindowThreadInOrder) {
  WindowThreadQueue queue;
  std::vector<int> ran;
  bool onWindowThread = true;
  const std::thread::id windowThread = std::this_thread::get_id();
  // Posting happens on a worker thread. The calls themselves run only when the window thread's
  // event loop turns.
  std::thread worker([&] {
    for (int i = 0; i < 100; ++i) {
      queue.Post([&, i] {
        onWindowThread =
            onWindowThread && std::this_thread::get_id() == windowThread;
        ran.push_back(i);
      });
    }
  });
  worker.join();
  // Nothing can have run yet, because this thread has processed no events since the posts.
  EXPECT_TRUE(ran.empty()) << "nothing runs before the loop turns";
  ASSERT_TRUE(QTest::qWaitFor([&] { return ran.size() == 100; }));
  EXPECT_TRUE(onWindowThread);
  // The calls ran in the order they were posted.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[i], i);
}

TEST(WindowThreadQueueTest, DropsWhatHasNotRunWhenDestroyed) {
  bool ran = false;
  {
    WindowThreadQueue queue;
    // The queue is destroyed before any event is processed. qWait then turns the loop for 20 ms,
    // so a call left pending would have had its chance to run.
    queue.Post([&] { ran = true; });
  }
  QTest::qWait(20);
  EXPECT_FALSE(ran);
}

TEST(WindowThreadQueueTest, AnExceptionReachesTheErrorBox) {
  std::vector<std::string> shown;
  // The error box is replaced with a recorder to catch what an exception thrown by a posted call
  // produces.
  TApplication::Instance().SetErrorBox(
      [&](const std::string&, const std::string& text) {
        shown.push_back(text);
      });
  WindowThreadQueue queue;
  queue.Post([] { throw std::runtime_error("Disk full"); });
  EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.empty(); }));
  // A box that fails the test is put back, so later unexpected error boxes are reported.
  TApplication::Instance().SetErrorBox(
      [](const std::string& caption, const std::string& text) {
        ADD_FAILURE() << "unexpected error box '" << caption << "': " << text;
      });
  // The exception's message reaches the box with a full stop added: "Disk full" becomes "Disk
  // full.".
  EXPECT_EQ(shown, std::vector<std::string>{"Disk full."});
}

// A name typed without an extension receives that of the filter chosen,
// or the default extension under a filter that names none.
TEST(FileDialogTest, ATypedNameTakesTheExtensionOfTheChosenFilter) {
  // Each case gives the filter chosen, the name typed and the file name expected. "All files (*)"
  // names no extension, so the default "wav" applies. A typed ".mp3" is kept even under the Ogg
  // filter. Under a filter with several patterns, the first one (ogg, not oga) is used.
  const struct {
    const char* filter;  // the one chosen, in Qt's form
    const char* typed;
    const char* chosen;  // the file name returned
  } cases[] = {
      {"Ogg Vorbis (*.ogg *.oga)", "song", "song.ogg"},
      {"WAV (*.wav)", "song", "song.wav"},
      {"All files (*)", "song", "song.wav"},
      {"Ogg Vorbis (*.ogg *.oga)", "song.mp3", "song.mp3"},
  };
  for (const auto& c : cases) {
    TSaveDialog dialog(nullptr);
    // The filter is given as description|patterns pairs with ';' between patterns, while the cases
    // select filters in the Qt form the dialog lists.
    dialog.SetFilter("WAV|*.wav|Ogg Vorbis|*.ogg;*.oga|All files|*.*");
    dialog.SetDefaultExt("wav");
    dialog.SetInitialDir(testing::TempDir());
    WhenShown([&](QWidget& shown) {
      auto& files = static_cast<QFileDialog&>(shown);
      files.selectNameFilter(c.filter);
      // As choosing it in the list does.
      emit files.filterSelected(c.filter);
      // "fileNameEdit" is the object name of the name field in Qt's own file dialog, and Return in
      // it accepts the dialog.
      auto* name = files.findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(name, nullptr);
      name->setText(c.typed);
      QTest::keyClick(name, Qt::Key_Return);
    });
    ASSERT_TRUE(dialog.Execute()) << c.filter;
    // Only the file name is compared, since the folder is always the test's temporary directory.
    EXPECT_EQ(std::filesystem::path(dialog.FileName()).filename().string(),
              std::string(c.chosen))
        << c.filter << " " << c.typed;
  }
}

}  // namespace
}  // namespace quillora
