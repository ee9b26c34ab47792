/*
 * Text helpers that work on raw bytes, taking std::string_view and returning either new strings or
 * views into the caller's text. ToInt32 does strict parsing, and StrToInt builds on it by turning
 * failure into std::invalid_argument.
 */
#include "base/text_ops.h"

#include <limits>
#include <stdexcept>

namespace quillora {

std::string ReplaceAll(std::string_view text, std::string_view find,
                       std::string_view replacement) {
  // An empty pattern matches at every position without advancing pos, so without this return the
  // loop would never end.
  if (find.empty()) return std::string(text);
  std::string result;
  result.reserve(text.size());
  std::size_t pos = 0;
  while (true) {
    const std::size_t hit = text.find(find, pos);
    if (hit == std::string_view::npos) break;
    result.append(text.substr(pos, hit - pos));
    result.append(replacement);
    // The search resumes past the match, so text already replaced is not scanned again: "   " with
    // "  " gives a hit at 0, resumes at 2, finds none, and ends as "  ".
    pos = hit + find.size();
  }
  result.append(text.substr(pos));
  return result;
}

std::string_view Trim(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::optional<std::size_t> Find(std::string_view text, std::string_view find) {
  const std::size_t hit = text.find(find);
  if (hit == std::string_view::npos) return std::nullopt;
  return hit;
}

std::string_view Substring(std::string_view text, std::size_t start,
                           std::size_t count) {
  // std::string_view::substr throws std::out_of_range when start exceeds the size, so this returns
  // the empty view instead.
  if (start >= text.size()) return {};
  return text.substr(start, count);
}

std::optional<std::int32_t> ToInt32(std::string_view text) {
  std::size_t pos = 0;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  // Empty text, or a sign with no digits, fails here.
  if (pos == text.size()) return std::nullopt;
  // Accumulate as a negative number so that INT32_MIN is representable.
  constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  std::int64_t value = 0;
  for (; pos < text.size(); ++pos) {
    if (!IsAsciiDigit(text[pos])) return std::nullopt;
    value = value * 10 - (text[pos] - '0');
    if (value < kMin) return std::nullopt;
  }
  if (!negative) {
    value = -value;
    // "2147483648" passes the loop at exactly kMin, then fails here once negated.
    if (value > kMax) return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

std::string ToUpperAscii(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

std::string ToLowerAscii(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

std::int32_t StrToInt(std::string_view text) {
  const std::optional<std::int32_t> value = ToInt32(text);
  if (!value) {
    throw std::invalid_argument("'" + std::string(text) +
                                "' is not a valid integer value");
  }
  return *value;
}

}  // namespace quillora
