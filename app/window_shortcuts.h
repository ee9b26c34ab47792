// The main window by keyboard: each picture button by the name screen
// readers give it, and the keys that press it. The window binds them
// (main_window.cpp), the buttons' tooltips show them, and the help's page
// of shortcuts lists them.
//
// No shortcut is a key the melody text needs: no plain letter, digit, '#',
// '-', '.', ',', space, Backspace, Delete or arrow; the field with the
// keyboard focus is asked first and keeps every key it edits with.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillora {

struct ButtonShortcut {
  std::string_view control;            // the button in the window's layout
  std::string_view name;               // for screen readers: "Open"
  std::vector<std::string_view> keys;  // "Ctrl+O"; the first is the main one
};

// The eleven picture buttons of the main window, in reading order.
const std::vector<ButtonShortcut>& MainWindowShortcuts();

// Memo1's menu item "Import MIDI…" by keyboard.
inline constexpr std::string_view kImportMidiKeys = "Ctrl+M";

// A button's tooltip: its name and its keys, "Play (F5, Ctrl+Space)".
std::string ShortcutHint(const ButtonShortcut& shortcut);

}  // namespace quillora
