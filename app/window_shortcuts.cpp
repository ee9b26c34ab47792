/*
 * Lists the main window's picture buttons with their accessible names and keys, and formats a
 * button's tooltip from one entry.
 */
#include "app/window_shortcuts.h"

namespace quillora {

const std::vector<ButtonShortcut>& MainWindowShortcuts() {
  // Built once, on the first call, and returned by reference afterwards.
  static const std::vector<ButtonShortcut> shortcuts = {
      {"SpeedButton11", "About", {"Shift+F1"}},
      {"SpeedButton10", "Help", {"F1"}},
      {"SpeedButton4", "Minimise", {"Ctrl+H"}},
      {"SpeedButton3", "Close", {"Ctrl+Q"}},
      {"SpeedButton5", "Open", {"Ctrl+O"}},
      {"SpeedButton6", "Save", {"Ctrl+S"}},
      {"SpeedButton1", "Play", {"F5", "Ctrl+Space"}},
      {"SpeedButton2", "Stop", {"Esc"}},
      {"SpeedButton7", "Start key entry", {"F6"}},
      {"SpeedButton9", "Pause", {"F7"}},
      {"SpeedButton8", "Stop key entry", {"F8"}},
  };
  return shortcuts;
}

// Joins the keys with ", " after the name: Play with F5 and Ctrl+Space gives "Play (F5,
// Ctrl+Space)", and no keys give "Play ()".
std::string ShortcutHint(const ButtonShortcut& shortcut) {
  std::string hint(shortcut.name);
  hint += " (";
  for (std::size_t i = 0; i < shortcut.keys.size(); ++i) {
    if (i > 0) hint += ", ";
    hint += shortcut.keys[i];
  }
  return hint + ")";
}

}  // namespace quillora
