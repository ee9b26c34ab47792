/*
 * Measures words with cached font metrics and walks the text once, word by word, to find where the
 * field's own wrap would start new lines. SetFont replaces the metrics and the width of a blank
 * and empties the cache, because every width depends on the font.
 */
#include "toolkit/soft_line_breaks.h"

namespace quillora {

void SoftLineBreaker::SetFont(const QFont& font) {
  metrics_ = QFontMetricsF(font);
  wordWidths_.clear();
  spaceWidth_ = metrics_.horizontalAdvance(QLatin1Char(' '));
}

qreal SoftLineBreaker::WordWidth(QStringView word) {
  // A key list has a few dozen distinct words; other texts may have many.
  constexpr std::size_t kMostWordsKept = 4096;
  // The key views the word's own UTF-16 units, and the transparent hash finds it without building
  // a string.
  const std::u16string_view key(word.utf16(),
                                static_cast<std::size_t>(word.size()));
  const auto known = wordWidths_.find(key);
  if (known != wordWidths_.end()) return known->second;
  // Emptying the whole cache at its cap keeps its size bounded.
  if (wordWidths_.size() >= kMostWordsKept) wordWidths_.clear();
  const qreal width = metrics_.horizontalAdvance(word.toString());
  wordWidths_.emplace(key, width);
  return width;
}

std::vector<qsizetype> SoftLineBreaker::Breaks(QStringView text) {
  std::vector<qsizetype> breaks;
  if (width_ <= 0) return breaks;
  const qsizetype size = text.size();
  qsizetype lineStart = 0;
  qreal lineWidth = 0;
  qsizetype i = 0;
  while (i < size) {
    if (text[i] == u'\n') {
      lineStart = ++i;
      lineWidth = 0;
      continue;
    }
    // One word: its letters, then the blanks after them.
    const qsizetype wordStart = i;
    while (i < size && text[i] != u' ' && text[i] != u'\n') ++i;
    const qsizetype lettersEnd = i;
    while (i < size && text[i] == u' ') ++i;
    const qreal letters =
        lettersEnd > wordStart
            ? WordWidth(text.sliced(wordStart, lettersEnd - wordStart))
            : 0;
    // The wordStart > lineStart test keeps a word that is too wide on its own line instead of
    // breaking before it and leaving an empty line.
    if (wordStart > lineStart && lineWidth + letters > width_) {
      breaks.push_back(wordStart);
      lineStart = wordStart;
      lineWidth = 0;
    }
    // Blanks are added after the test, so they hang past the width. With width 100, a 60-pixel
    // word and a 5-pixel blank give 65, a 35-pixel word still fits, and its blank brings the line
    // to 105.
    lineWidth += letters + static_cast<qreal>(i - lettersEnd) * spaceWidth_;
  }
  return breaks;
}

}  // namespace quillora
