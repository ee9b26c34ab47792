// TMemo and TEdit: multi-line and single-line edit fields. Their change
// event fires on every change of the text, typed or set by the program.
// Tab moves on to the next field; a memo takes no tabs.
//
// A memo shows two kinds of marks over its text, kept apart, and neither
// changes the text, its undo history or the user's selection: fault marks
// (a red wave under a stretch, its reason as the tooltip over it and, while
// the text cursor is in it, as the field's accessible description) and
// highlights (a coloured background behind the stretch being played or
// entered, in layers of their own, painted beneath the fault marks). A
// highlight goes as soon as the text changes at or before the character
// after it.
//
// A read-only memo that wraps its lines breaks its long lines itself
// (soft_line_breaks.h) and takes a new text as one edit of the part that
// changed, so that a long key list costs only the lines that change, not a
// layout of the whole list on every keystroke.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/control.h"

class QPlainTextEdit;
class QPoint;
class QLineEdit;
class QString;

namespace quillora {

enum class EditBorder { kNone, kSingle };
enum class ScrollBars { kNone, kHorizontal, kVertical, kBoth };
enum class CharCase { kNormal, kUpperCase, kLowerCase };

// A stretch of a memo's text, in bytes of Text(), marked as faulty.
struct TextMark {
  std::size_t offset = 0;
  std::size_t length = 0;
  std::string hint;  // shown as the tooltip over the stretch
  friend bool operator==(const TextMark&, const TextMark&) = default;
};

// A stretch of a memo's text, in bytes of Text(), shown on a background.
struct TextHighlight {
  std::size_t offset = 0;
  std::size_t length = 0;
  Rgb background;
  // The colour of the text over it; the field's own when empty.
  std::optional<Rgb> color;
  friend bool operator==(const TextHighlight&, const TextHighlight&) = default;
};

class TMemo : public TControl {
 public:
  explicit TMemo(TComponent* owner);
  ~TMemo() override;
  std::string_view ClassName() const override { return "TMemo"; }

  // The text, lines joined by "\n".
  std::string Text() const;
  void SetText(std::string_view text);
  bool ReadOnly() const { return readOnly_; }

  // Underlines each mark with a red wave and shows its hint as the tooltip
  // over it, replacing the earlier marks; the text itself is not changed.
  // Marks must be in order of their offsets and must not overlap. Linear in
  // the length of the text.
  void SetMarks(const std::vector<TextMark>& marks);
  // The marks as the field holds them now, in bytes of Text().
  std::vector<TextMark> Marks() const;
  // The hint of the mark under the character at byte `offset`, or "".
  std::string HintAt(std::size_t offset) const;

  // Shows `highlights` (in bytes of Text(), in order of their offsets; one
  // may lie within another and paints over it) as highlight layer `layer`
  // (0 or more), replacing what the layer showed; an empty list clears it.
  // Layers paint in ascending order. With `scrollIntoView`, the field
  // scrolls the last of them into view when it is out of view, without
  // moving the text cursor. Linear in the length of the text.
  void SetHighlights(int layer, const std::vector<TextHighlight>& highlights,
                     bool scrollIntoView = false);
  // What layer `layer` shows now, in bytes of Text(): empty once cleared
  // or once a change of the text has removed its highlights.
  std::vector<TextHighlight> Highlights(int layer) const;

  // Adds an item below the standard entries of the context menu; `action`
  // runs as an event handler.
  void AddMenuItem(std::string caption, std::function<void()> action);
  // Shows `keys` ("Ctrl+M") beside the added item `caption` in the menu;
  // the shortcut itself is added with AddShortcut.
  void SetMenuItemKeys(std::string_view caption, std::string keys);
  // The captions of the added items, in order.
  std::vector<std::string> MenuItems() const;
  // Runs the added item of that caption, as choosing it does.
  void ChooseMenuItem(std::string_view caption);

  NotifyEvent OnChange;

  void PublishProperties(PropertyList& properties) override;

 protected:
  void ApplyAppearance() override;
  // The hint of the fault under the text cursor, else the description the
  // program gave.
  void UpdateAccessibleDescription() override;

 private:
  class MemoWidget;
  class MarkTips;
  struct Decorations;
  struct LineBreaking;

  QPlainTextEdit* edit() const;
  void ShowContextMenu(const QPoint& position);

  // Marks and highlights: byte offsets of Text() to positions in the
  // field's document and back. Offsets come in pairs, the start and the end
  // of a stretch, in any order.
  std::vector<int> DocumentPositions(
      const std::vector<std::size_t>& startsAndEnds) const;
  std::vector<std::size_t> TextOffsets(const std::vector<int>& positions) const;
  // The document's text, without the breaks the memo added.
  QString PlainText() const;
  // Hands the fault marks and highlights to the field, highlights first.
  void ShowDecorations();
  // Drops the highlights that a change of the document at `position`
  // touches.
  void DocumentChanged(int position);
  // The index of the fault mark holding document position `position`.
  std::optional<std::size_t> FaultAt(int position, bool endIncluded) const;
  void ScrollIntoView(int position);

  // A read-only memo that wraps breaks its lines itself (see the top).
  bool WantsOwnLineBreaks() const { return readOnly_ && wordWrap_; }
  // Breaks the lines again where the mode, font or width has changed.
  void BreakLinesAgain();
  void ShowWithOwnBreaks(const QString& text);
  // The text of a selection of the document, without the memo's breaks.
  QString SelectedPlainText(int start, int end) const;

  struct MenuItem {
    std::string caption;
    std::function<void()> action;
    std::string keys;
  };
  std::vector<MenuItem> menuItems_;
  std::unique_ptr<Decorations> decorations_;
  std::unique_ptr<LineBreaking> lineBreaking_;

  EditBorder border_ = EditBorder::kSingle;
  ScrollBars scrollBars_ = ScrollBars::kNone;
  bool wordWrap_ = true;
  bool readOnly_ = false;
};

class TEdit : public TControl {
 public:
  explicit TEdit(TComponent* owner);
  std::string_view ClassName() const override { return "TEdit"; }

  std::string Text() const;
  void SetText(std::string_view text);

  NotifyEvent OnChange;

  void PublishProperties(PropertyList& properties) override;

 protected:
  void ApplyAppearance() override;

 private:
  QLineEdit* edit() const;

  EditBorder border_ = EditBorder::kSingle;
  CharCase charCase_ = CharCase::kNormal;
};

}  // namespace quillora
