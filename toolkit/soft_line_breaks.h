// SoftLineBreaker: where a read-only memo breaks its long lines itself.
//
// A text field lays out a whole paragraph again whenever any part of it
// changes, so a key list of thousands of items in one paragraph costs a
// full layout on every keystroke. A read-only memo therefore breaks its
// long lines into paragraphs of one shown line each, at the places where
// the field's own word wrap would break them; the field then lays out only
// the lines that change and that it shows.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QStringView>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillora {

class SoftLineBreaker {
 public:
  // The font the text is shown in; forgets the widths measured before.
  void SetFont(const QFont& font);
  // The width a line may fill, in pixels (0 or less: no breaks).
  void SetWidth(qreal width) { width_ = width; }
  qreal Width() const { return width_; }

  // The positions (UTF-16, ascending) before which a line break is shown.
  // Lines break after the blanks that follow a word, so that a line's
  // trailing blanks hang past the width as in the field's own wrap; a
  // word wider than a line stays whole on a line of its own. Hard line
  // breaks ('\n') start lines of their own and are no soft breaks. Linear
  // in the length of the text.
  std::vector<qsizetype> Breaks(QStringView text);

 private:
  // The width of a word without its trailing blanks, measured once.
  qreal WordWidth(QStringView word);

  // Looked up by view, without a copy of the word.
  struct WordHash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view word) const {
      return std::hash<std::u16string_view>()(word);
    }
  };
  QFontMetricsF metrics_{QFont()};
  std::unordered_map<std::u16string, qreal, WordHash, std::equal_to<>>
      wordWidths_;
  qreal spaceWidth_ = 0;
  qreal width_ = 0;
};

}  // namespace quillora
