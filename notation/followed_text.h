// FollowedText: the places of a text's items (a melody's notes, a key
// list's items) as they stood when the player or the key entry took the
// text, followed into the text the user has typed since.
//
// Data flow: Play and START take the text as it is and remember where each
// item stands in it. As the player or the key entry reaches item k, the
// window asks where item k lies in the text as it is now. The user may go
// on typing: an item keeps its place as long as every byte up to and
// including the one after it is unchanged (an edit after it moves nothing
// before it); otherwise the text no longer holds it and nothing is
// highlighted for it. Pure; the window thread uses it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillora {

// A byte range of a text.
struct TextSpan {
  std::size_t offset = 0;
  std::size_t length = 0;
  friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

class FollowedText {
 public:
  // Follows nothing.
  FollowedText() = default;
  // `text` as taken, and its items' byte ranges in order. `separators`:
  // the bytes that may follow an item that ended the text as taken without
  // making it another item.
  FollowedText(std::string text, std::vector<TextSpan> items,
               std::string separators = {});
  // A melody text, its items the notes as the key list counts them (so
  // item k is the key list's item k), each from its first typed byte to its
  // last; a blank or a comma may follow the last. Linear in the length of
  // the text.
  static FollowedText Melody(std::string text);

  const std::string& Text() const { return text_; }
  std::size_t ItemCount() const { return items_.size(); }

  // Where item `index` lies in `current`: its place in the text as taken,
  // when `current` still holds it there; otherwise, or when there is no
  // such item, nothing. Linear in the item's end.
  std::optional<TextSpan> Find(std::string_view current,
                               std::size_t index) const;
  // Whether `current` holds `span` of the text as taken where it was: the
  // bytes up to and including the one after it are unchanged; when the
  // span ended the text as taken, `current` ends there too or goes on with
  // a separator.
  bool Holds(std::string_view current, const TextSpan& span) const;
  // Whether `current` is the text as taken.
  bool Unchanged(std::string_view current) const { return current == text_; }

 private:
  std::string text_;
  std::vector<TextSpan> items_;
  std::string separators_;
};

}  // namespace quillora
