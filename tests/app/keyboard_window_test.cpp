// The main window without a mouse (offscreen): every picture button by its
// keys and its name, Tab through the fields in reading order, and the keys
// a melody needs left to the fields.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeySequence>
#include <QTest>
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/midi_tools.h"
#include "app/window_shortcuts.h"
#include "tests/support/main_window_fixture.h"
#include "toolkit/file_dialog.h"

namespace quillora {
namespace {

class KeyboardWindowTest : public MainWindowFixture {
 protected:
  KeyboardWindowTest() {
    form_->ShowForm();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form_->Widget()));
    // Each button tells the test it was pressed, and does nothing else.
    for (const ButtonShortcut& shortcut : MainWindowShortcuts()) {
      auto* button =
          dynamic_cast<TSpeedButton*>(form_->FindComponent(shortcut.control));
      EXPECT_NE(button, nullptr) << shortcut.control;
      buttons_[std::string(shortcut.name)] = button;
      button->OnClick = [this, name = std::string(shortcut.name)](TComponent&) {
        pressed_.push_back(name);
      };
    }
  }

  // The fields Tab reaches, in reading order.
  std::vector<TControl*> Fields() const {
    return {form_->Edit1, form_->Edit3, form_->Memo1,
            form_->Memo2, form_->Edit2, form_->CheckBox1};
  }

  static void Press(QWidget* widget, std::string_view keys) {
    QTest::keySequence(
        widget,
        QKeySequence(QString::fromUtf8(keys.data(), qsizetype(keys.size())),
                     QKeySequence::PortableText));
  }

  std::map<std::string, TSpeedButton*> buttons_;
  std::vector<std::string> pressed_;
};

TEST_F(KeyboardWindowTest, ElevenPictureButtonsWithNamesTooltipsAndKeys) {
  ASSERT_EQ(MainWindowShortcuts().size(), 11u);
  for (const ButtonShortcut& shortcut : MainWindowShortcuts()) {
    const TSpeedButton* button = buttons_[std::string(shortcut.name)];
    EXPECT_EQ(button->AccessibleName(), shortcut.name);
    EXPECT_EQ(button->Hint(), ShortcutHint(shortcut));
    EXPECT_EQ(button->Shortcuts().size(), shortcut.keys.size());
  }
  EXPECT_EQ(form_->SpeedButton1->Hint(), "Play (F5, Ctrl+Space)");
  EXPECT_EQ(form_->SpeedButton5->Hint(), "Open (Ctrl+O)");
}

// Each key presses its button from whichever field has the focus.
TEST_F(KeyboardWindowTest, EachShortcutPressesItsButtonFromEveryField) {
  for (TControl* field : Fields()) {
    for (const ButtonShortcut& shortcut : MainWindowShortcuts()) {
      for (const std::string_view keys : shortcut.keys) {
        field->SetFocus();
        pressed_.clear();
        Press(field->Widget(), keys);
        EXPECT_EQ(pressed_,
                  std::vector<std::string>{std::string(shortcut.name)})
            << keys << " in " << field->Name();
      }
    }
  }
  // None of them typed anything.
  EXPECT_EQ(form_->Memo1->Text(), "");
  EXPECT_EQ(form_->Edit1->Text(), "");
  EXPECT_EQ(form_->Edit3->Text(), "120");
}

// The keys a melody is typed with stay in the fields.
TEST_F(KeyboardWindowTest, KeysTheMelodyNeedsPressNoButton) {
  const QString typed = "abcdefghijklmnopqrstuvwxyz 0123456789 #-.,p";
  form_->Memo1->SetFocus();
  QTest::keyClicks(form_->Memo1->Widget(), typed);
  QTest::keyClicks(form_->Memo1->Widget(), typed.toUpper());
  for (const Qt::Key key :
       {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Left, Qt::Key_Right,
        Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End, Qt::Key_Space,
        Qt::Key_Return}) {
    QTest::keyClick(form_->Memo1->Widget(), key);
  }
  form_->Edit1->SetFocus();
  QTest::keyClicks(form_->Edit1->Widget(), typed);
  EXPECT_TRUE(pressed_.empty()) << pressed_.front();
  EXPECT_EQ(form_->Edit1->Text(), typed.toStdString());
  EXPECT_EQ(form_->Memo1->Text().substr(0, 20), "abcdefghijklmnopqrst");
}

TEST_F(KeyboardWindowTest, TabWalksTheFieldsInReadingOrder) {
  const std::vector<TControl*> fields = Fields();
  // The melody has the focus at the start, as it always had.
  EXPECT_EQ(QApplication::focusWidget(), form_->Memo1->Widget());
  form_->Edit1->SetFocus();
  for (std::size_t i = 1; i <= fields.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), fields[i % fields.size()]->Widget())
        << "Tab " << i;
  }
  for (std::size_t i = fields.size(); i-- > 0;) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab,
                    Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), fields[i]->Widget())
        << "Shift+Tab to " << fields[i]->Name();
  }
  // Tab moves on from the melody; it types no tab into it.
  EXPECT_EQ(form_->Memo1->Text(), "");
}

TEST_F(KeyboardWindowTest, EveryControlHasANameForScreenReaders) {
  for (const auto& component : form_->Components()) {
    if (const auto* control = dynamic_cast<const TControl*>(component.get())) {
      EXPECT_FALSE(control->AccessibleName().empty()) << control->Name();
    }
  }
  EXPECT_EQ(form_->Memo1->AccessibleName(), "Musical notation");
  EXPECT_EQ(form_->Memo2->AccessibleName(), "Order pressing buttons");
}

// The phone display and the time left tell their text as it changes.
TEST_F(KeyboardWindowTest, PhoneDisplayAndTimeLeftAreReadAsTheyChange) {
  form_->Memo1->SetText("4c1 4d1");
  form_->Edit2->SetText("1");
  form_->SpeedButton7Click(*form_->SpeedButton7);  // START
  EXPECT_EQ(form_->Label4->AccessibleName(), "Phone display");
  EXPECT_EQ(form_->Label4->Widget()->accessibleDescription(), "START");
  RunHandler([this] { form_->Timer2->OnTimer(*form_->Timer2); });
  EXPECT_EQ(form_->Label4->Widget()->accessibleDescription(), "1");
  EXPECT_EQ(form_->Label5->AccessibleName(), "Time left");
  EXPECT_EQ(form_->Label5->Widget()->accessibleDescription(),
            "Est. time: 00:01");
  form_->SpeedButton8Click(*form_->SpeedButton8);  // STOP
  EXPECT_EQ(form_->Label4->Widget()->accessibleDescription(), "STOP");
}

TEST_F(KeyboardWindowTest, CtrlMImportsMidiWhereTheMenuHasIt) {
  const std::vector<std::string> items = form_->Memo1->MenuItems();
  if (std::find(items.begin(), items.end(), kImportMidiItem) == items.end()) {
    GTEST_SKIP() << "Memo1's menu has no MIDI import";
  }
  int asked = 0;
  TFileDialog::SetResponder([&](const TFileDialog&) {
    ++asked;
    return std::optional<std::string>();  // cancelled
  });
  form_->Edit1->SetFocus();
  Press(form_->Edit1->Widget(), kImportMidiKeys);
  TFileDialog::SetResponder(nullptr);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(pressed_.empty());
}

}  // namespace
}  // namespace quillora
