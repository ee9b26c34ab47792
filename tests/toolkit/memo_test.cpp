// TMemo's two kinds of marks and the read-only memo that breaks its own
// lines, on a shown form with an editable memo and a read-only one of the
// key list's size and font.
#include "toolkit/memo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "toolkit/application.h"
#include "toolkit/form.h"
#include "toolkit/toolkit_classes.h"

namespace quillora {
namespace {

constexpr const char* kLayout = R"(
TForm F {
  ClientWidth: 640
  ClientHeight: 300
  TMemo Editable {
    Left: 0
    Top: 0
    Width: 430
    Height: 94
    BorderStyle: bsNone
    ScrollBars: ssVertical
    TabOrder: 0
    Font.Name: "Verdana"
    Font.Height: 13
    Font.Style: bold
  }
  TMemo ReadOnly {
    Left: 0
    Top: 100
    Width: 430
    Height: 94
    BorderStyle: bsNone
    ReadOnly: true
    ScrollBars: ssVertical
    TabOrder: 1
    Font.Name: "Verdana"
    Font.Height: 13
    Font.Style: bold
  }
})";

// A key list of `items` items as the generator writes them.
std::string KeyList(int items, unsigned seed) {
  static const char* const kItems[] = {"18*, ",   "2, ",   " 0, ",
                                       "39**, ",  "4#8, ", "1, ",
                                       "6#99*, ", " 08, ", "1#99999**, "};
  std::mt19937 random(seed);
  std::string list;
  for (int i = 0; i < items; ++i) list += kItems[random() % 9];
  return list;
}

QPlainTextEdit* FieldOf(TMemo& memo) {
  return static_cast<QPlainTextEdit*>(memo.Widget());
}

// Where each shown line starts, in characters of the text without the
// breaks a read-only memo adds; each paragraph laid out first.
std::vector<int> ShownLineStarts(TMemo& memo) {
  QTextDocument* document = FieldOf(memo)->document();
  std::vector<int> starts;
  int added = 0;  // breaks of the memo's own before the paragraph
  for (QTextBlock block = document->begin(); block.isValid();
       block = block.next()) {
    document->documentLayout()->blockBoundingRect(block);
    for (int i = 0; i < block.layout()->lineCount(); ++i) {
      starts.push_back(block.position() - added +
                       block.layout()->lineAt(i).textStart());
    }
    if (memo.ReadOnly()) ++added;
  }
  return starts;
}

class MemoTest : public testing::Test {
 protected:
  MemoTest() {
    RegisterToolkitClasses(registry_);
    LoadComponent(form_, ParseLayout(kLayout), registry_);
    editable_ = dynamic_cast<TMemo*>(form_.FindComponent("Editable"));
    readOnly_ = dynamic_cast<TMemo*>(form_.FindComponent("ReadOnly"));
    form_.ShowForm();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form_.Widget()));
  }

  ComponentRegistry registry_;
  TForm form_{nullptr};
  TMemo* editable_ = nullptr;
  TMemo* readOnly_ = nullptr;
};

// --- The read-only memo's own line breaks -------------------------------

struct TextCase {
  const char* name;
  std::string text;
  friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
};

class ReadOnlyMemoTexts : public MemoTest,
                          public testing::WithParamInterface<TextCase> {};

// The read-only memo gives back what an editable one gives back, byte for
// byte, whatever it shows.
TEST_P(ReadOnlyMemoTexts, GivesTheTextBackAsAnEditableMemoDoes) {
  editable_->SetText(GetParam().text);
  readOnly_->SetText(GetParam().text);
  EXPECT_EQ(readOnly_->Text(), editable_->Text());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReadOnlyMemoTexts,
    testing::Values(
        TextCase{"Empty", ""}, TextCase{"LongKeyList", KeyList(3000, 1)},
        TextCase{"LineBreaksOfEveryStyle", "1, 2, \r\n3, \r4, \n5, "},
        TextCase{"WordLongerThanALine", std::string(200, '9') + ", 1, "},
        TextCase{"BlanksAtBothEnds", "   1, 2,    "},
        TextCase{"Cyrillic",
                 "\xd0\x9c\xd0\xb5\xd0\xbb\xd0\xbe\xd0\xb4\xd0\xb8\xd1\x8f " +
                     KeyList(200, 2)},
        TextCase{"NoBreakSpace",
                 "1,\xc2\xa0"
                 "2, 3, "}),
    [](const testing::TestParamInfo<TextCase>& info) {
      return std::string(info.param.name);
    });

// Its lines break where the field's own wrap breaks the same paragraph.
TEST_F(MemoTest, ReadOnlyMemoShowsLinesWhereTheFieldWouldWrapThem) {
  for (unsigned seed = 1; seed <= 5; ++seed) {
    const std::string list = KeyList(1500, seed);
    editable_->SetText(list);
    readOnly_->SetText(list);
    const std::vector<int> own = ShownLineStarts(*editable_);
    ASSERT_GT(own.size(), 50u);
    EXPECT_EQ(ShownLineStarts(*readOnly_), own) << "seed " << seed;
  }
  // Narrower, the lines break again.
  readOnly_->SetWidth(300);
  editable_->SetWidth(300);
  EXPECT_EQ(ShownLineStarts(*readOnly_), ShownLineStarts(*editable_));
}

TEST_F(MemoTest, ReadOnlyMemoCopiesItsTextWithoutItsBreaks) {
  const std::string list = KeyList(400, 3);
  readOnly_->SetText(list);
  QPlainTextEdit* field = FieldOf(*readOnly_);
  ASSERT_GT(field->document()->blockCount(), 10);
  field->selectAll();
  field->copy();
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), list);
  // Part of it: from the middle of one line into the next.
  QTextCursor part(field->document());
  part.setPosition(field->document()->findBlockByNumber(3).position() - 4);
  part.setPosition(part.position() + 12, QTextCursor::KeepAnchor);
  field->setTextCursor(part);
  field->copy();
  const std::string copied = QApplication::clipboard()->text().toStdString();
  EXPECT_EQ(copied.size(), 11u);  // 12 characters, one of them a break
  EXPECT_NE(list.find(copied), std::string::npos) << copied;
}

// A new text reaches the field as one edit of the part that changed: what
// stays in front is not touched, nor laid out again.
TEST_F(MemoTest, ReadOnlyMemoTakesANewTextAsOneEditOfWhatChanged) {
  const std::string list = KeyList(2000, 4);
  readOnly_->SetText(list);
  QTextDocument* document = FieldOf(*readOnly_)->document();
  QSignalSpy changes(document, &QTextDocument::contentsChange);
  readOnly_->SetText(list + "5, ");
  ASSERT_EQ(changes.count(), 1);
  const int lastLine = document->lastBlock().position();
  EXPECT_GE(changes[0][0].toInt(), lastLine - 40);  // at most a line back
  readOnly_->SetText(list + "5, ");
  EXPECT_EQ(changes.count(), 1);  // nothing changed, nothing done
  // A change at the start shifts every line break after it: the whole
  // text, still one edit.
  readOnly_->SetText("1#, " + list);
  EXPECT_EQ(changes.count(), 2);
  EXPECT_EQ(readOnly_->Text(), "1#, " + list);
}

// --- Highlights -------------------------------------------------------------

TEST_F(MemoTest, HighlightsLeaveTextUndoSelectionAndFaultMarksAlone) {
  editable_->SetText("8c2 4#e2 8d2 3c1 8e2");
  QPlainTextEdit* field = FieldOf(*editable_);
  field->setFocus();
  field->moveCursor(QTextCursor::End);
  QTest::keyClicks(field, " 8f2");
  editable_->SetMarks({{4, 4, "E has no sharp"}, {13, 3, "length 3"}});
  QTextCursor selection(field->document());
  selection.setPosition(9);
  selection.setPosition(12, QTextCursor::KeepAnchor);
  field->setTextCursor(selection);
  const std::vector<TextMark> marks = editable_->Marks();

  const std::vector<TextHighlight> shown{
      {0, 3, {255, 209, 102}, std::nullopt},
      {4, 4, {255, 209, 102}, Rgb{255, 255, 255}}};
  editable_->SetHighlights(0, shown);
  editable_->SetHighlights(1, {{9, 3, {168, 213, 162}, std::nullopt}}, true);

  EXPECT_EQ(editable_->Highlights(0), shown);
  EXPECT_EQ(editable_->Highlights(1).size(), 1u);
  EXPECT_EQ(editable_->Text(), "8c2 4#e2 8d2 3c1 8e2 8f2");
  EXPECT_EQ(editable_->Marks(), marks);
  EXPECT_EQ(editable_->HintAt(5), "E has no sharp");
  EXPECT_EQ(field->textCursor().selectionStart(), 9);
  EXPECT_EQ(field->textCursor().selectionEnd(), 12);
  // Undo takes back the typing, as before.
  ASSERT_TRUE(field->document()->isUndoAvailable());
  field->undo();
  EXPECT_EQ(editable_->Text(), "8c2 4#e2 8d2 3c1 8e2");

  editable_->SetHighlights(0, {});
  EXPECT_TRUE(editable_->Highlights(0).empty());
  EXPECT_EQ(editable_->Highlights(1).size(), 1u);  // a layer of its own
}

// Where an edit lies against a highlight on "4d1" (bytes 4 to 7 of
// "8c2 4d1 8e2"): before it, in it or right after it the highlight goes;
// past the blank after it, it stays where it was.
struct EditCase {
  const char* name;
  int position;  // where the edit starts
  int removed;
  const char* inserted;
  bool stays;
  friend void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }
};

class HighlightEdits : public MemoTest,
                       public testing::WithParamInterface<EditCase> {
 protected:
  void Edit(TMemo& memo) {
    QPlainTextEdit* field = FieldOf(memo);
    if (memo.ReadOnly()) {
      std::string text = memo.Text();
      text.replace(static_cast<std::size_t>(GetParam().position),
                   static_cast<std::size_t>(GetParam().removed),
                   GetParam().inserted);
      memo.SetText(text);
      return;
    }
    QTextCursor cursor(field->document());
    cursor.setPosition(GetParam().position);
    cursor.setPosition(GetParam().position + GetParam().removed,
                       QTextCursor::KeepAnchor);
    cursor.insertText(GetParam().inserted);
  }
};

TEST_P(HighlightEdits, RemoveTheHighlightUnlessPastTheCharacterAfterIt) {
  for (TMemo* memo : {editable_, readOnly_}) {
    memo->SetText("8c2 4d1 8e2");
    memo->SetHighlights(0, {{4, 3, {255, 209, 102}, std::nullopt}});
    Edit(*memo);
    const std::vector<TextHighlight> left = memo->Highlights(0);
    if (GetParam().stays) {
      ASSERT_EQ(left.size(), 1u) << memo->Name();
      EXPECT_EQ(memo->Text().substr(left[0].offset, left[0].length), "4d1");
    } else {
      EXPECT_TRUE(left.empty()) << memo->Name();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Edits, HighlightEdits,
    testing::Values(EditCase{"TypedBefore", 0, 0, "4", false},
                    EditCase{"DeletedBefore", 2, 1, "", false},
                    EditCase{"TypedInside", 5, 0, "#", false},
                    EditCase{"TypedRightAfter", 7, 0, "2", false},
                    EditCase{"BlankAfterReplaced", 7, 1, ",", false},
                    EditCase{"TypedPastTheBlank", 8, 0, "4", true},
                    EditCase{"DeletedAtTheEnd", 10, 1, "", true}),
    [](const testing::TestParamInfo<EditCase>& info) {
      return std::string(info.param.name);
    });

TEST_F(MemoTest, HighlightsCountBytesOfTheText) {
  // Two-byte letters before the highlight, and a line break of the
  // read-only memo's own inside the text.
  const std::string text = "\xd0\x9c\xd0\xb5 " + KeyList(300, 5);
  for (TMemo* memo : {editable_, readOnly_}) {
    memo->SetText(text);
    const std::size_t at = text.find("1#99999**");
    ASSERT_NE(at, std::string::npos);
    memo->SetHighlights(2, {{at, 9, {1, 2, 3}, std::nullopt},
                            {at + 2, 1, {4, 5, 6}, Rgb{7, 8, 9}}});
    const std::vector<TextHighlight> shown = memo->Highlights(2);
    ASSERT_EQ(shown.size(), 2u) << memo->Name();
    EXPECT_EQ(shown[0].offset, at);
    EXPECT_EQ(shown[0].length, 9u);
    EXPECT_EQ(shown[1].offset, at + 2);
    EXPECT_EQ(shown[1].color, (Rgb{7, 8, 9}));
  }
}

TEST_F(MemoTest, AHighlightScrollsIntoViewWithoutMovingTheTextCursor) {
  for (TMemo* memo : {editable_, readOnly_}) {
    const std::string text = KeyList(1200, 6);
    memo->SetText(text);
    QPlainTextEdit* field = FieldOf(*memo);
    field->moveCursor(QTextCursor::Start);
    field->verticalScrollBar()->setValue(0);
    const std::size_t late = text.size() - 30;
    memo->SetHighlights(0, {{late, 3, {255, 209, 102}, std::nullopt}}, true);
    EXPECT_EQ(field->textCursor().position(), 0) << memo->Name();
    // The highlight (the field's first extra selection) is in view.
    ASSERT_FALSE(field->extraSelections().isEmpty());
    const QRect at = field->cursorRect(field->extraSelections()[0].cursor);
    EXPECT_GE(at.top(), 0) << memo->Name();
    EXPECT_LE(at.bottom(), field->viewport()->height()) << memo->Name();
    // Shown already, it does not scroll.
    const int scrolled = field->verticalScrollBar()->value();
    EXPECT_GT(scrolled, 0);
    memo->SetHighlights(0, {{late + 4, 2, {255, 209, 102}, std::nullopt}},
                        true);
    EXPECT_EQ(field->verticalScrollBar()->value(), scrolled) << memo->Name();
  }
}

// Screen readers read the reason of the fault at the text cursor, else
// the description the program gave the field.
TEST_F(MemoTest, AccessibleDescriptionIsTheFaultAtTheTextCursor) {
  editable_->SetAccessibleDescription("The melody, note by note");
  editable_->SetText("8c2 4#e2 8d2");
  editable_->SetMarks({{4, 4, "E has no sharp on the phone"}});
  QPlainTextEdit* field = FieldOf(*editable_);
  const auto descriptionAt = [&](int position) {
    QTextCursor cursor(field->document());
    cursor.setPosition(position);
    field->setTextCursor(cursor);
    return field->accessibleDescription().toStdString();
  };
  EXPECT_EQ(descriptionAt(1), "The melody, note by note");
  EXPECT_EQ(descriptionAt(5), "E has no sharp on the phone");
  EXPECT_EQ(descriptionAt(8), "E has no sharp on the phone");  // just after
  EXPECT_EQ(descriptionAt(10), "The melody, note by note");
  // A mark that comes under the resting cursor tells it at once.
  editable_->SetMarks({{9, 3, "length 8 is wrong"}});
  EXPECT_EQ(field->accessibleDescription().toStdString(), "length 8 is wrong");
}

}  // namespace
}  // namespace quillora
