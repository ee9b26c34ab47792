// Whether the window can open at all. Started over ssh or from a text
// console there is no display, and the window toolkit would abort with a
// core dump; the program says so in one line instead and ends.
//
// Data flow: main() reads the request (ReadWindowSystemRequest: the display
// variables of the environment and the toolkit's own options on the command
// line) before the toolkit starts, asks MissingDisplay whether the platform
// asked for has a display to go to, and prints NoWindowMessage and ends when
// it has none. A failure the toolkit meets itself (a display that does not
// answer, a platform plugin that cannot load) is told by the same
// NoWindowMessage with the toolkit's reason.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillora {

// What the window toolkit is asked to open its window on. Each value is
// unset when absent.
struct WindowSystemRequest {
  std::optional<std::string> display;         // DISPLAY: an X server
  std::optional<std::string> waylandDisplay;  // WAYLAND_DISPLAY
  // QT_QPA_PLATFORM: the platform plugins to try, "name[:options]" each,
  // separated by ';'.
  std::optional<std::string> platform;
  // "-platform NAME" and "-display NAME" on the command line, which take
  // the place of QT_QPA_PLATFORM and DISPLAY.
  std::optional<std::string> platformOption;
  std::optional<std::string> displayOption;
};

// The request of the running process: the environment, and `argv` as given
// to main(), before the toolkit takes its options out.
WindowSystemRequest ReadWindowSystemRequest(int argc, const char* const* argv);

// Why the window cannot open, or nothing when it may try. The X platform
// (xcb) needs DISPLAY (or -display), a Wayland one WAYLAND_DISPLAY; other
// platforms (offscreen, minimal, vnc, linuxfb, eglfs...) need neither and
// are left to the toolkit. With no platform asked for, either display will
// do. Of several platforms asked for, one that may try is enough. Empty
// values count as unset.
std::optional<std::string> MissingDisplay(const WindowSystemRequest& request);

// The one line that tells the user the window cannot open: the program's
// name, `reason`, the variables looked at (DISPLAY and WAYLAND_DISPLAY,
// QT_QPA_PLATFORM and the command-line options when given) and the
// companion that works without a display. No line break at the end.
std::string NoWindowMessage(std::string_view reason,
                            const WindowSystemRequest& request);

}  // namespace quillora
