/*
 * Builds KeyString from a key list by way of its presses: each comma advances the item count,
 * spaces are skipped, any other byte becomes a press, and presses whose key IsBlank accepts are
 * trimmed from both ends.
 */
#include "keyentry/key_string.h"

#include <algorithm>

#include "base/text_ops.h"

namespace quillora {

std::string KeyString;

std::string KeyStringFromKeyList(std::string_view keyList) {
  std::string keys;
  for (const KeyPress& press : KeyPressesOfKeyList(keyList)) {
    keys.push_back(press.key);
  }
  return keys;
}

std::vector<KeyPress> KeyPressesOfKeyList(std::string_view keyList) {
  std::vector<KeyPress> presses;
  std::size_t item = 0;
  for (std::size_t i = 0; i < keyList.size(); ++i) {
    const char c = keyList[i];
    if (c == ',') {
      ++item;
    } else if (c != ' ') {
      // In "1, 2#" this gives '1' at offset 0 in item 0, then '2' at 3 and '#' at 4, both in item
      // 1.
      presses.push_back({c, i, item});
    }
  }
  // Other blanks at either end are no keys.
  const auto blank = [](const KeyPress& press) { return IsBlank(press.key); };
  while (!presses.empty() && blank(presses.back())) presses.pop_back();
  const auto firstKey = std::find_if_not(presses.begin(), presses.end(), blank);
  presses.erase(presses.begin(), firstKey);
  return presses;
}

}  // namespace quillora
