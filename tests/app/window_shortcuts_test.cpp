// The main window's shortcuts as a table: each button's keys its own, none a
// key a melody is typed with, and all of them in the help's page of
// shortcuts.
#include "app/window_shortcuts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

namespace quillora {
namespace {

// The page, its line breaks and runs of blanks as single spaces.
std::string ShortcutsPage() {
  std::ifstream in(std::string(QUILLORA_HELP_SOURCES) + "/shortcuts.html");
  const std::string page{std::istreambuf_iterator<char>(in),
                         std::istreambuf_iterator<char>()};
  return std::regex_replace(page, std::regex("\\s+"), " ");
}

TEST(WindowShortcutsTest, EachKeyPressesOneButtonAndLeavesTheTextAlone) {
  // Function keys, Esc, or anything held with Ctrl: never a key that
  // types or edits a melody.
  const std::regex allowed("(Shift\\+)?F[0-9]{1,2}|Esc|Ctrl\\+.+");
  std::set<std::string_view> seen{kImportMidiKeys};
  std::set<std::string_view> names;
  for (const ButtonShortcut& shortcut : MainWindowShortcuts()) {
    EXPECT_TRUE(names.insert(shortcut.name).second) << shortcut.name;
    ASSERT_FALSE(shortcut.keys.empty()) << shortcut.name;
    for (const std::string_view keys : shortcut.keys) {
      EXPECT_TRUE(std::regex_match(std::string(keys), allowed)) << keys;
      EXPECT_TRUE(seen.insert(keys).second) << keys << " twice";
    }
  }
  EXPECT_EQ(names.size(), 11u);
}

TEST(WindowShortcutsTest, TheHelpListsEveryShortcut) {
  const std::string page = ShortcutsPage();
  ASSERT_FALSE(page.empty());
  for (const ButtonShortcut& shortcut : MainWindowShortcuts()) {
    for (const std::string_view keys : shortcut.keys) {
      EXPECT_NE(page.find("<kbd>" + std::string(keys) + "</kbd>"),
                std::string::npos)
          << keys << " (" << shortcut.name << ")";
    }
    EXPECT_NE(page.find("<b>" + std::string(shortcut.name) + "</b>"),
              std::string::npos)
        << shortcut.name << " among the names screen readers say";
  }
  EXPECT_NE(page.find("<kbd>" + std::string(kImportMidiKeys) + "</kbd>"),
            std::string::npos);
}

TEST(WindowShortcutsTest, TheTooltipNamesTheButtonAndItsKeys) {
  EXPECT_EQ(ShortcutHint({"SpeedButton1", "Play", {"F5", "Ctrl+Space"}}),
            "Play (F5, Ctrl+Space)");
  EXPECT_EQ(ShortcutHint({"SpeedButton5", "Open", {"Ctrl+O"}}),
            "Open (Ctrl+O)");
}

}  // namespace
}  // namespace quillora
