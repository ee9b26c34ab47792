#include "toolkit/memo.h"

#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolTip>
#include <QValidator>
#include <algorithm>
#include <map>

#include "toolkit/application.h"
#include "toolkit/qt_text.h"
#include "toolkit/soft_line_breaks.h"

namespace quillora {
namespace {

// Gives typed text the field's letter case before it enters the field, so
// that a key press is one change of the text.
class CaseValidator : public QValidator {
 public:
  CaseValidator(const CharCase& charCase, QObject* parent)
      : QValidator(parent), charCase_(charCase) {}
  State validate(QString& input, int&) const override {
    if (charCase_ == CharCase::kUpperCase) input = input.toUpper();
    if (charCase_ == CharCase::kLowerCase) input = input.toLower();
    return Acceptable;
  }

 private:
  const CharCase& charCase_;
};

// The UTF-16 position in `text` of each byte offset of its UTF-8 form;
// `offsets` in ascending order. An offset inside a character gives the
// position of the next character.
std::vector<int> Utf16Positions(const QString& text,
                                const std::vector<std::size_t>& offsets) {
  std::vector<int> positions;
  positions.reserve(offsets.size());
  std::size_t byte = 0;
  std::size_t next = 0;
  const int size = static_cast<int>(text.size());
  for (int i = 0; i <= size && next < offsets.size();) {
    while (next < offsets.size() && offsets[next] <= byte) {
      positions.push_back(i);
      ++next;
    }
    if (i == size) break;
    const char16_t unit = text[i].unicode();
    if (QChar::isHighSurrogate(unit) && i + 1 < size &&
        QChar::isLowSurrogate(text[i + 1].unicode())) {
      byte += 4;
      i += 2;
    } else {
      // A lone surrogate becomes U+FFFD, three bytes, in UTF-8.
      byte += unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
      ++i;
    }
  }
  while (positions.size() < offsets.size()) positions.push_back(size);
  return positions;
}

// The byte offset in the UTF-8 form of `text` of each UTF-16 position;
// `positions` in ascending order.
std::vector<std::size_t> Utf8Offsets(const QString& text,
                                     const std::vector<int>& positions) {
  std::vector<std::size_t> offsets;
  offsets.reserve(positions.size());
  std::size_t byte = 0;
  int i = 0;
  const int size = static_cast<int>(text.size());
  for (const int position : positions) {
    for (; i < position && i < size; ++i) {
      const char16_t unit = text[i].unicode();
      if (QChar::isHighSurrogate(unit) && i + 1 < size &&
          QChar::isLowSurrogate(text[i + 1].unicode())) {
        byte += 4;
        ++i;
      } else {
        byte += unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
      }
    }
    offsets.push_back(byte);
  }
  return offsets;
}

// `text` (its CR LF pairs joined already) as a text document gives it back:
// paragraph and line separators as '\n', no-break spaces as spaces.
QString AsDocumentText(QString text) {
  for (QChar& c : text) {
    switch (c.unicode()) {
      case u'\r':
      case QChar::ParagraphSeparator:
      case QChar::LineSeparator:
      case 0xFDD0:  // the beginning and end of a frame
      case 0xFDD1:
        c = u'\n';
        break;
      case QChar::Nbsp:
        c = u' ';
        break;
      default:
        break;
    }
  }
  return text;
}

QColor HighlightColor(Rgb rgb) { return QColor(rgb.red, rgb.green, rgb.blue); }

Rgb RgbOf(const QColor& color) {
  return Rgb{static_cast<std::uint8_t>(color.red()),
             static_cast<std::uint8_t>(color.green()),
             static_cast<std::uint8_t>(color.blue())};
}

}  // namespace

// The marks and highlights as the field holds them: selections whose
// cursors move with the text as it is edited.
struct TMemo::Decorations {
  QList<QTextEdit::ExtraSelection> faults;
  // Hints of the fault marks, in the same order.
  std::vector<std::string> hints;
  std::map<int, QList<QTextEdit::ExtraSelection>> highlightLayers;
};

// The state of a memo that breaks its lines itself.
struct TMemo::LineBreaking {
  bool active = false;
  std::string text;  // Text(): `plain` in UTF-8
  QString plain;     // the text without the breaks
  QString shown;     // what the document holds: the text with the breaks
  // Positions in `plain` before which a break is shown, ascending.
  std::vector<qsizetype> breaks;
  SoftLineBreaker breaker;
  QFont font;
};

// The field: copies and drags text without the breaks the memo added, and
// tells the memo when its width changes.
class TMemo::MemoWidget : public QPlainTextEdit {
 public:
  explicit MemoWidget(TMemo& memo) : memo_(memo) {}

 protected:
  QMimeData* createMimeDataFromSelection() const override {
    if (!memo_.lineBreaking_->active) {
      return QPlainTextEdit::createMimeDataFromSelection();
    }
    const QTextCursor cursor = textCursor();
    auto* data = new QMimeData;
    data->setText(memo_.SelectedPlainText(cursor.selectionStart(),
                                          cursor.selectionEnd()));
    return data;
  }

  void resizeEvent(QResizeEvent* event) override {
    QPlainTextEdit::resizeEvent(event);
    memo_.BreakLinesAgain();
  }

 private:
  TMemo& memo_;
};

// Shows the hint of the mark under the mouse as the tooltip.
class TMemo::MarkTips : public QObject {
 public:
  MarkTips(TMemo& memo, QObject* parent) : QObject(parent), memo_(memo) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ToolTip) {
      return QObject::eventFilter(watched, event);
    }
    auto* help = static_cast<QHelpEvent*>(event);
    QPlainTextEdit* edit = memo_.edit();
    const int position = edit->cursorForPosition(help->pos()).position();
    if (const auto fault = memo_.FaultAt(position, /*endIncluded=*/true)) {
      QToolTip::showText(help->globalPos(),
                         ToQString(memo_.decorations_->hints[*fault]), edit);
      return true;
    }
    QToolTip::hideText();
    event->ignore();
    return true;
  }

 private:
  TMemo& memo_;
};

TMemo::TMemo(TComponent* owner)
    : TControl(owner, new MemoWidget(*this)),
      decorations_(std::make_unique<Decorations>()),
      lineBreaking_(std::make_unique<LineBreaking>()) {
  QObject::connect(edit(), &QPlainTextEdit::textChanged, [this] {
    if (OnChange) RunHandler([this] { OnChange(*this); });
  });
  QObject::connect(
      edit()->document(), &QTextDocument::contentsChange,
      [this](int position, int, int) { DocumentChanged(position); });
  QObject::connect(edit(), &QPlainTextEdit::cursorPositionChanged,
                   [this] { UpdateAccessibleDescription(); });
  // Tab walks to the next field, as in every other field of the window; a
  // tab is nothing a melody or a key list holds.
  edit()->setTabChangesFocus(true);
  edit()->viewport()->installEventFilter(new MarkTips(*this, edit()));
  edit()->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(
      edit(), &QWidget::customContextMenuRequested,
      [this](const QPoint& position) { ShowContextMenu(position); });
  ApplyAppearance();
}

TMemo::~TMemo() = default;

QString TMemo::PlainText() const {
  return lineBreaking_->active ? lineBreaking_->plain : edit()->toPlainText();
}

std::vector<int> TMemo::DocumentPositions(
    const std::vector<std::size_t>& startsAndEnds) const {
  // The conversions walk the text once, in ascending order.
  std::vector<std::size_t> order(startsAndEnds.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) {
                     return startsAndEnds[a] < startsAndEnds[b];
                   });
  std::vector<std::size_t> sorted;
  sorted.reserve(order.size());
  for (const std::size_t i : order) sorted.push_back(startsAndEnds[i]);
  const std::vector<int> plain = Utf16Positions(PlainText(), sorted);

  std::vector<int> positions(startsAndEnds.size());
  const std::vector<qsizetype>& breaks = lineBreaking_->breaks;
  for (std::size_t k = 0; k < order.size(); ++k) {
    int position = plain[k];
    if (lineBreaking_->active) {
      // Each break before a position moves it on by one. A stretch that
      // starts where a line breaks starts on the next line; one that ends
      // there ends on the line before.
      const bool start = order[k] % 2 == 0;
      const auto before =
          start ? std::upper_bound(breaks.begin(), breaks.end(), position)
                : std::lower_bound(breaks.begin(), breaks.end(), position);
      position += static_cast<int>(before - breaks.begin());
    }
    positions[order[k]] = position;
  }
  return positions;
}

std::vector<std::size_t> TMemo::TextOffsets(
    const std::vector<int>& positions) const {
  std::vector<std::size_t> order(positions.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) {
                     return positions[a] < positions[b];
                   });
  std::vector<int> plain;
  plain.reserve(order.size());
  const std::vector<qsizetype>& breaks = lineBreaking_->breaks;
  std::size_t k = 0;
  for (const std::size_t i : order) {
    int position = positions[i];
    if (lineBreaking_->active) {
      // The k-th break is the document's character at its position plus k.
      while (k < breaks.size() &&
             breaks[k] + static_cast<qsizetype>(k) < position) {
        ++k;
      }
      position -= static_cast<int>(k);
    }
    plain.push_back(position);
  }
  const std::vector<std::size_t> sorted = Utf8Offsets(PlainText(), plain);
  std::vector<std::size_t> offsets(positions.size());
  for (std::size_t j = 0; j < order.size(); ++j) offsets[order[j]] = sorted[j];
  return offsets;
}

void TMemo::SetMarks(const std::vector<TextMark>& marks) {
  std::vector<std::size_t> offsets;
  offsets.reserve(marks.size() * 2);
  for (const TextMark& mark : marks) {
    offsets.push_back(mark.offset);
    offsets.push_back(mark.offset + mark.length);
  }
  const std::vector<int> positions = DocumentPositions(offsets);

  QTextCharFormat wave;
  wave.setUnderlineStyle(QTextCharFormat::WaveUnderline);
  wave.setUnderlineColor(Qt::red);
  Decorations& d = *decorations_;
  QList<QTextEdit::ExtraSelection> faults;
  faults.reserve(static_cast<qsizetype>(marks.size()));
  std::vector<std::string> hints;
  hints.reserve(marks.size());
  // A keystroke changes few marks: the others keep the selections they
  // have, moved with the text by the field, which saves placing a cursor
  // (and measuring its line) for each of a thousand marks.
  qsizetype kept = 0;
  for (std::size_t i = 0; i < marks.size(); ++i) {
    const int start = positions[2 * i];
    const int end = positions[2 * i + 1];
    while (kept < d.faults.size() &&
           d.faults[kept].cursor.selectionStart() < start) {
      ++kept;
    }
    if (kept < d.faults.size() &&
        d.faults[kept].cursor.selectionStart() == start &&
        d.faults[kept].cursor.selectionEnd() == end &&
        d.hints[static_cast<std::size_t>(kept)] == marks[i].hint) {
      faults.append(d.faults[kept++]);
    } else {
      QTextCursor cursor(edit()->document());
      cursor.setPosition(start);
      cursor.setPosition(end, QTextCursor::KeepAnchor);
      faults.append({cursor, wave});
    }
    hints.push_back(marks[i].hint);
  }
  d.faults = std::move(faults);
  d.hints = std::move(hints);
  ShowDecorations();
  UpdateAccessibleDescription();
}

std::vector<TextMark> TMemo::Marks() const {
  const Decorations& d = *decorations_;
  std::vector<int> positions;
  for (const QTextEdit::ExtraSelection& fault : d.faults) {
    positions.push_back(fault.cursor.selectionStart());
    positions.push_back(fault.cursor.selectionEnd());
  }
  const std::vector<std::size_t> offsets = TextOffsets(positions);
  std::vector<TextMark> marks;
  for (std::size_t i = 0; i < d.hints.size(); ++i) {
    marks.push_back(
        {offsets[2 * i], offsets[2 * i + 1] - offsets[2 * i], d.hints[i]});
  }
  return marks;
}

std::string TMemo::HintAt(std::size_t offset) const {
  for (const TextMark& mark : Marks()) {
    if (offset >= mark.offset && offset < mark.offset + mark.length) {
      return mark.hint;
    }
  }
  return {};
}

std::optional<std::size_t> TMemo::FaultAt(int position,
                                          bool endIncluded) const {
  const QList<QTextEdit::ExtraSelection>& faults = decorations_->faults;
  // The marks stay in order as the text changes; the first that ends at or
  // after the position is the only one that may hold it.
  const auto fault = std::partition_point(
      faults.begin(), faults.end(), [&](const QTextEdit::ExtraSelection& m) {
        return m.cursor.selectionEnd() < position;
      });
  if (fault == faults.end() || fault->cursor.selectionStart() > position ||
      (!endIncluded && fault->cursor.selectionEnd() == position)) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(fault - faults.begin());
}

void TMemo::UpdateAccessibleDescription() {
  // A text cursor just after a faulty note is still at it.
  const auto fault =
      FaultAt(edit()->textCursor().position(), /*endIncluded=*/true);
  ShowAccessibleDescription(
      ToQString(fault ? decorations_->hints[*fault] : AccessibleDescription()));
}

void TMemo::SetHighlights(int layer,
                          const std::vector<TextHighlight>& highlights,
                          bool scrollIntoView) {
  std::vector<std::size_t> offsets;
  offsets.reserve(highlights.size() * 2);
  for (const TextHighlight& highlight : highlights) {
    offsets.push_back(highlight.offset);
    offsets.push_back(highlight.offset + highlight.length);
  }
  const std::vector<int> positions = DocumentPositions(offsets);
  QList<QTextEdit::ExtraSelection> selections;
  for (std::size_t i = 0; i < highlights.size(); ++i) {
    QTextCharFormat format;
    format.setBackground(HighlightColor(highlights[i].background));
    if (highlights[i].color) {
      format.setForeground(HighlightColor(*highlights[i].color));
    }
    QTextCursor cursor(edit()->document());
    cursor.setPosition(positions[2 * i]);
    cursor.setPosition(positions[2 * i + 1], QTextCursor::KeepAnchor);
    selections.append({cursor, format});
  }
  if (selections.isEmpty()) {
    decorations_->highlightLayers.erase(layer);
  } else {
    decorations_->highlightLayers[layer] = selections;
  }
  ShowDecorations();
  if (scrollIntoView && !positions.empty()) {
    ScrollIntoView(positions[positions.size() - 2]);
  }
}

std::vector<TextHighlight> TMemo::Highlights(int layer) const {
  const auto found = decorations_->highlightLayers.find(layer);
  if (found == decorations_->highlightLayers.end()) return {};
  std::vector<int> positions;
  for (const QTextEdit::ExtraSelection& selection : found->second) {
    positions.push_back(selection.cursor.selectionStart());
    positions.push_back(selection.cursor.selectionEnd());
  }
  const std::vector<std::size_t> offsets = TextOffsets(positions);
  std::vector<TextHighlight> highlights;
  for (qsizetype i = 0; i < found->second.size(); ++i) {
    const QTextCharFormat& format = found->second[i].format;
    const auto at = static_cast<std::size_t>(i);
    TextHighlight highlight{offsets[2 * at],
                            offsets[2 * at + 1] - offsets[2 * at],
                            RgbOf(format.background().color()), std::nullopt};
    if (format.hasProperty(QTextFormat::ForegroundBrush)) {
      highlight.color = RgbOf(format.foreground().color());
    }
    highlights.push_back(highlight);
  }
  return highlights;
}

void TMemo::ShowDecorations() {
  // Highlights beneath: a fault mark paints its wave over them.
  QList<QTextEdit::ExtraSelection> all;
  for (const auto& [layer, selections] : decorations_->highlightLayers) {
    all.append(selections);
  }
  all.append(decorations_->faults);
  edit()->setExtraSelections(all);
}

void TMemo::DocumentChanged(int position) {
  bool dropped = false;
  for (auto layer = decorations_->highlightLayers.begin();
       layer != decorations_->highlightLayers.end();) {
    QList<QTextEdit::ExtraSelection>& selections = layer->second;
    // The character after a highlight belongs to it: a note is no longer
    // the one highlighted once something is typed right after it.
    const bool touched =
        std::any_of(selections.begin(), selections.end(),
                    [&](const QTextEdit::ExtraSelection& selection) {
                      return selection.cursor.selectionEnd() >= position;
                    });
    if (touched) {
      layer = decorations_->highlightLayers.erase(layer);
      dropped = true;
    } else {
      ++layer;
    }
  }
  if (dropped) ShowDecorations();
}

void TMemo::ScrollIntoView(int position) {
  QPlainTextEdit* e = edit();
  QTextCursor cursor(e->document());
  cursor.setPosition(position);
  const QRect shown = e->viewport()->rect();
  const QRect at = e->cursorRect(cursor);
  if (at.top() >= shown.top() && at.bottom() <= shown.bottom()) return;
  // The field scrolls by lines: the line of the position goes second from
  // the top, so that the line before it stays in sight.
  const QTextBlock block = cursor.block();
  e->document()->documentLayout()->blockBoundingRect(block);  // lays it out
  const QTextLine line =
      block.layout()->lineForTextPosition(position - block.position());
  const int lineNumber =
      block.firstLineNumber() + (line.isValid() ? line.lineNumber() : 0);
  e->verticalScrollBar()->setValue(std::max(0, lineNumber - 1));
}

void TMemo::AddMenuItem(std::string caption, std::function<void()> action) {
  menuItems_.push_back({std::move(caption), std::move(action), {}});
}

void TMemo::SetMenuItemKeys(std::string_view caption, std::string keys) {
  for (MenuItem& item : menuItems_) {
    if (item.caption == caption) item.keys = keys;
  }
}

std::vector<std::string> TMemo::MenuItems() const {
  std::vector<std::string> captions;
  for (const MenuItem& item : menuItems_) captions.push_back(item.caption);
  return captions;
}

void TMemo::ChooseMenuItem(std::string_view caption) {
  for (const MenuItem& item : menuItems_) {
    if (item.caption == caption) RunHandler(item.action);
  }
}

void TMemo::ShowContextMenu(const QPoint& position) {
  QMenu* menu = edit()->createStandardContextMenu(position);
  if (!menuItems_.empty()) menu->addSeparator();
  for (const MenuItem& item : menuItems_) {
    const std::function<void()> action = item.action;
    QAction* entry = menu->addAction(ToQString(item.caption));
    if (!item.keys.empty()) {
      entry->setShortcut(
          QKeySequence(ToQString(item.keys), QKeySequence::PortableText));
    }
    QObject::connect(entry, &QAction::triggered,
                     [action] { RunHandler(action); });
  }
  menu->exec(edit()->viewport()->mapToGlobal(position));
  delete menu;
}

QPlainTextEdit* TMemo::edit() const {
  return static_cast<QPlainTextEdit*>(Widget());
}

std::string TMemo::Text() const {
  if (lineBreaking_->active) return lineBreaking_->text;
  return FromQString(edit()->toPlainText());
}

void TMemo::SetText(std::string_view text) {
  // Line breaks of any style show as line breaks.
  QString qtext = ToQString(text);
  qtext.replace("\r\n", "\n");
  if (lineBreaking_->active) {
    ShowWithOwnBreaks(AsDocumentText(std::move(qtext)));
  } else {
    edit()->setPlainText(qtext);
  }
}

void TMemo::ShowWithOwnBreaks(const QString& text) {
  LineBreaking& b = *lineBreaking_;
  b.breaks = b.breaker.Breaks(text);
  QString shown;
  shown.reserve(text.size() + static_cast<qsizetype>(b.breaks.size()));
  qsizetype from = 0;
  for (const qsizetype at : b.breaks) {
    shown.append(QStringView(text).sliced(from, at - from));
    shown.append(u'\n');
    from = at;
  }
  shown.append(QStringView(text).sliced(from));
  b.plain = text;
  b.text = FromQString(text);

  // One edit of the part between what stays at the start and at the end,
  // so that the field lays out only the lines that changed.
  const QString& before = b.shown;
  const qsizetype common = std::min(before.size(), shown.size());
  qsizetype prefix = 0;
  while (prefix < common && before[prefix] == shown[prefix]) ++prefix;
  qsizetype suffix = 0;
  while (suffix < common - prefix && before[before.size() - 1 - suffix] ==
                                         shown[shown.size() - 1 - suffix]) {
    ++suffix;
  }
  if (prefix == before.size() && prefix == shown.size()) return;
  QTextCursor cursor(edit()->document());
  cursor.beginEditBlock();
  cursor.setPosition(static_cast<int>(prefix));
  cursor.setPosition(static_cast<int>(before.size() - suffix),
                     QTextCursor::KeepAnchor);
  const QString inserted = shown.mid(prefix, shown.size() - suffix - prefix);
  if (inserted.isEmpty()) {
    cursor.removeSelectedText();
  } else {
    cursor.insertText(inserted);
  }
  b.shown = shown;
  cursor.endEditBlock();
}

void TMemo::BreakLinesAgain() {
  LineBreaking& b = *lineBreaking_;
  QPlainTextEdit* e = edit();
  // The width the document lays lines out in. Words measured one by one
  // add up to the field's own measure of a line; should they ever come out
  // a hair narrower, the field's wrap breaks that line once more.
  const qreal width =
      e->viewport()->width() - 2 * e->document()->documentMargin();
  const bool wanted = WantsOwnLineBreaks();
  if (wanted == b.active &&
      (!wanted || (width == b.breaker.Width() && e->font() == b.font))) {
    return;
  }
  const QString text = PlainText();
  if (!wanted) {
    b = LineBreaking{};
    e->document()->setUndoRedoEnabled(true);
    e->setPlainText(text);
    return;
  }
  if (!b.active) {
    // Undo has nothing to do in a field the user cannot edit, and would
    // keep every edit of the text.
    e->document()->setUndoRedoEnabled(false);
    b.active = true;
    b.shown = e->toPlainText();
  }
  b.font = e->font();
  b.breaker.SetFont(b.font);
  b.breaker.SetWidth(width);
  ShowWithOwnBreaks(text);
}

QString TMemo::SelectedPlainText(int start, int end) const {
  const std::vector<int> positions{start, end};
  const std::vector<std::size_t> offsets = TextOffsets(positions);
  const std::string& text = lineBreaking_->text;
  return ToQString(
      std::string_view(text).substr(offsets[0], offsets[1] - offsets[0]));
}

void TMemo::ApplyAppearance() {
  TControl::ApplyAppearance();
  QPlainTextEdit* e = edit();
  e->setFrameShape(border_ == EditBorder::kNone ? QFrame::NoFrame
                                                : QFrame::StyledPanel);
  e->setReadOnly(readOnly_);
  e->setLineWrapMode(wordWrap_ ? QPlainTextEdit::WidgetWidth
                               : QPlainTextEdit::NoWrap);
  const bool vertical =
      scrollBars_ == ScrollBars::kVertical || scrollBars_ == ScrollBars::kBoth;
  const bool horizontal = scrollBars_ == ScrollBars::kHorizontal ||
                          scrollBars_ == ScrollBars::kBoth;
  e->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn
                                         : Qt::ScrollBarAlwaysOff);
  e->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn
                                             : Qt::ScrollBarAlwaysOff);
  e->document()->setDocumentMargin(1);
  BreakLinesAgain();
}

void TMemo::PublishProperties(PropertyList& properties) {
  TControl::PublishProperties(properties);
  properties.AddText(
      "Text", "", [this](const std::string& v) { SetText(v); },
      [this] { return Text(); });
  AddLookEnum(properties, "BorderStyle", {"bsNone", "bsSingle"},
              EditBorder::kSingle, border_);
  AddLookEnum(properties, "ScrollBars",
              {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"},
              ScrollBars::kNone, scrollBars_);
  AddLookFlag(properties, "WordWrap", true, wordWrap_);
  AddLookFlag(properties, "ReadOnly", false, readOnly_);
}

TEdit::TEdit(TComponent* owner) : TControl(owner, new QLineEdit) {
  QObject::connect(edit(), &QLineEdit::textChanged, [this] {
    if (OnChange) RunHandler([this] { OnChange(*this); });
  });
  edit()->setValidator(new CaseValidator(charCase_, edit()));
  ApplyAppearance();
}

QLineEdit* TEdit::edit() const { return static_cast<QLineEdit*>(Widget()); }

std::string TEdit::Text() const { return FromQString(edit()->text()); }

void TEdit::SetText(std::string_view text) { edit()->setText(ToQString(text)); }

void TEdit::ApplyAppearance() {
  TControl::ApplyAppearance();
  edit()->setFrame(border_ != EditBorder::kNone);
  edit()->setTextMargins(0, 0, 0, 0);
  edit()->setContentsMargins(0, 0, 0, 0);
}

void TEdit::PublishProperties(PropertyList& properties) {
  TControl::PublishProperties(properties);
  properties.AddText(
      "Text", "", [this](const std::string& v) { SetText(v); },
      [this] { return Text(); });
  AddLookEnum(properties, "BorderStyle", {"bsNone", "bsSingle"},
              EditBorder::kSingle, border_);
  properties.AddEnum(
      "CharCase", {"ecNormal", "ecUpperCase", "ecLowerCase"}, 0,
      [this](int v) { charCase_ = static_cast<CharCase>(v); },
      [this] { return static_cast<int>(charCase_); });
}

}  // namespace quillora
