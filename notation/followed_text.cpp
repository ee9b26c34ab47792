#include "notation/followed_text.h"

#include <utility>

#include "notation/typed_melody.h"

namespace quillora {

FollowedText::FollowedText(std::string text, std::vector<TextSpan> items,
                           std::string separators)
    : text_(std::move(text)),
      items_(std::move(items)),
      separators_(std::move(separators)) {}

FollowedText FollowedText::Melody(std::string text) {
  std::vector<TextSpan> notes;
  {
    TypedMelody melody(text);
    for (TypedNoteView note; melody.Next(note);) {
      notes.push_back({note.offset, note.length});
    }
  }
  // The blank and the comma that part notes (a line break may join them).
  return FollowedText(std::move(text), std::move(notes), " ,");
}

std::optional<TextSpan> FollowedText::Find(std::string_view current,
                                           std::size_t index) const {
  if (index >= items_.size() || !Holds(current, items_[index])) {
    return std::nullopt;
  }
  return items_[index];
}

bool FollowedText::Holds(std::string_view current, const TextSpan& span) const {
  const std::size_t end = span.offset + span.length;
  if (end > text_.size()) return false;
  // The byte after the span is part of what must stay: a note typed on
  // right after is another note.
  const std::size_t kept = end < text_.size() ? end + 1 : end;
  if (current.size() < kept ||
      current.substr(0, kept) != std::string_view(text_).substr(0, kept)) {
    return false;
  }
  return end < text_.size() || current.size() == end ||
         separators_.find(current[end]) != std::string::npos;
}

}  // namespace quillora
