// The note being played, highlighted in Musical notation (Memo1) as the
// player reaches it, in the real main window (offscreen) with its real
// players on the silent sound output, which takes the sounds' real time.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <optional>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/play_follow.h"
#include "tests/support/main_window_fixture.h"

namespace quillora {
namespace {

class FollowWindowTest : public MainWindowFixture {
 protected:
  QPlainTextEdit* Melody() const {
    return static_cast<QPlainTextEdit*>(form_->Memo1->Widget());
  }

  void Play(const std::string& tempo) {
    form_->Edit3->SetText(tempo);
    Click(form_->SpeedButton1);
  }

  // The stretch of Memo1 highlighted as played, as offset and length.
  std::optional<TextSpan> Played() const {
    const std::vector<TextHighlight> shown =
        form_->Memo1->Highlights(kPlayHighlightLayer);
    if (shown.empty()) return std::nullopt;
    return TextSpan{shown[0].offset, shown[0].length};
  }

  bool WaitForPlayed(std::optional<TextSpan> span, int milliseconds = 5000) {
    return QTest::qWaitFor([&] { return Played() == span; }, milliseconds);
  }

  // Every highlight seen, in order, until the last player started has
  // finished and its end has reached the window.
  std::vector<std::optional<TextSpan>> WatchToTheEnd() {
    std::vector<std::optional<TextSpan>> seen{Played()};
    const auto player = form_->PlayerThread;
    for (int waited = 0; waited < 20000; waited += 2) {
      QTest::qWait(2);
      if (Played() != seen.back()) seen.push_back(Played());
      if (player->Finished() && !Played()) {
        QTest::qWait(50);  // nothing comes after the end
        if (Played() != seen.back()) seen.push_back(Played());
        break;
      }
    }
    return seen;
  }
};

using Spans = std::vector<std::optional<TextSpan>>;

TEST_F(FollowWindowTest, EachNoteIsHighlightedAsItSoundsAndNoneAfterTheEnd) {
  // Quarter notes of 462 ms; a line break with a blank before it parts
  // two notes, a comma parts them too, a faulty note is highlighted for the
  // moment it takes.
  form_->Memo1->SetText("4c1 4d1 \n4e1,4f1");
  Play("120");
  EXPECT_EQ(WatchToTheEnd(),
            (Spans{std::nullopt, TextSpan{0, 3}, TextSpan{4, 3}, TextSpan{9, 3},
                   TextSpan{13, 3}, std::nullopt}));
}

TEST_F(FollowWindowTest, HighlightLeavesTextUndoSelectionAndUnderlinesAlone) {
  Melody()->setFocus();
  QTest::keyClicks(Melody(), "4c1 4#e2 4d1");
  const std::vector<TextMark> marks = form_->Memo1->Marks();
  ASSERT_EQ(marks.size(), 1u);
  QTextCursor selection(Melody()->document());
  selection.setPosition(1);
  selection.setPosition(6, QTextCursor::KeepAnchor);
  Melody()->setTextCursor(selection);

  Play("120");
  ASSERT_TRUE(WaitForPlayed(TextSpan{4, 4}));  // the faulty note, briefly
  ASSERT_TRUE(WaitForPlayed(TextSpan{9, 3}));
  EXPECT_EQ(form_->Memo1->Text(), "4c1 4#e2 4d1");
  EXPECT_EQ(form_->Memo1->Marks(), marks);
  EXPECT_EQ(Melody()->textCursor().selectionStart(), 1);
  EXPECT_EQ(Melody()->textCursor().selectionEnd(), 6);
  // The typing is still the one thing to undo.
  Melody()->undo();
  EXPECT_EQ(form_->Memo1->Text(), "");
}

TEST_F(FollowWindowTest, TypingAfterTheNoteKeepsTheFollowTypingBeforeItEndsIt) {
  form_->Memo1->SetText("2c1 2d1 2e1");  // half notes of 925 ms
  Play("120");
  ASSERT_TRUE(WaitForPlayed(TextSpan{0, 3}));
  // Typed at the end: the notes before keep their places.
  Melody()->setFocus();
  Melody()->moveCursor(QTextCursor::End);
  QTest::keyClicks(Melody(), " 4f1");
  EXPECT_EQ(Played(), (TextSpan{0, 3}));
  ASSERT_TRUE(WaitForPlayed(TextSpan{4, 3}));
  // Typed at the start: the text no longer holds the notes played.
  Melody()->moveCursor(QTextCursor::Start);
  QTest::keyClicks(Melody(), "4g1 ");
  EXPECT_EQ(Played(), std::nullopt);
  EXPECT_EQ(WatchToTheEnd(), (Spans{std::nullopt}));
}

TEST_F(FollowWindowTest, TheLatestPlayLeadsAndStopEndsItsHighlightAtOnce) {
  form_->Memo1->SetText("1c1 1d1");  // whole notes of 3.7 s
  Play("60");
  ASSERT_TRUE(WaitForPlayed(TextSpan{0, 3}));
  const std::shared_ptr<PlayerControl> first = form_->PlayerThread;
  // A second melody: the first plays on, unseen.
  form_->Memo1->SetText("4e1 4f1 4g1");
  Play("120");
  EXPECT_EQ(WatchToTheEnd(),
            (Spans{std::nullopt, TextSpan{0, 3}, TextSpan{4, 3}, TextSpan{8, 3},
                   std::nullopt}));
  EXPECT_FALSE(first->Finished());
  // Stop ends the highlight before the note in progress ends.
  form_->Memo1->SetText("1c1 1d1");
  Play("60");
  ASSERT_TRUE(WaitForPlayed(TextSpan{0, 3}));
  Click(form_->SpeedButton2);
  EXPECT_EQ(Played(), std::nullopt);
  EXPECT_FALSE(form_->PlayerThread->Finished());
  QTest::qWait(300);
  EXPECT_EQ(Played(), std::nullopt);
}

TEST_F(FollowWindowTest, TheNotePlayedIsScrolledIntoView) {
  std::string melody;
  for (int line = 0; line < 60; ++line) melody += "16c1 16d1 16e1\n";
  form_->Memo1->SetText(melody);
  Melody()->verticalScrollBar()->setValue(
      Melody()->verticalScrollBar()->maximum());
  Play("240");
  ASSERT_TRUE(WaitForPlayed(TextSpan{0, 4}));
  EXPECT_EQ(Melody()->verticalScrollBar()->value(), 0);
  Click(form_->SpeedButton2);
}

}  // namespace
}  // namespace quillora
