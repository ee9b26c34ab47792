// Whether the window may try to open, and the line that says it cannot.
#include "app/display_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quillora {
namespace {

using Value = std::optional<std::string>;

// One row of the table: the environment and options the program would see, and whether
// MissingDisplay should let the window try (no reason) or refuse.
struct DisplayCase {
  std::string name;
  WindowSystemRequest request;
  bool mayTry;

  // Rows print by name, so a failing row shows its name in the test output.
  friend void PrintTo(const DisplayCase& row, std::ostream* out) {
    *out << row.name;
  }
};

// The last two arguments are the command-line options and are left unset unless a row names them.
// An empty string stays distinct from unset.
WindowSystemRequest Request(Value display, Value wayland, Value platform,
                            Value platformOption = {},
                            Value displayOption = {}) {
  WindowSystemRequest request;
  request.display = std::move(display);
  request.waylandDisplay = std::move(wayland);
  request.platform = std::move(platform);
  request.platformOption = std::move(platformOption);
  request.displayOption = std::move(displayOption);
  return request;
}

class MissingDisplayTest : public testing::TestWithParam<DisplayCase> {};

// A refusal must carry exactly this reason; a row that may try must get no reason at all.
TEST_P(MissingDisplayTest, SaysWhetherTheWindowMayTry) {
  const DisplayCase& row = GetParam();
  const std::optional<std::string> missing = MissingDisplay(row.request);
  EXPECT_EQ(missing, row.mayTry ? std::nullopt
                                : std::optional<std::string>(
                                      "no display to show it on"));
}

// Worked cases: with only DISPLAY=:0, "wayland;xcb" may try because one entry is usable. A
// platform option wins over the variable, so variable xcb with option offscreen may try, while the
// reverse needs an X display and fails. "XCB" still needs an X display, unlike an unknown name
// such as "foo".
INSTANTIATE_TEST_SUITE_P(
    Requests, MissingDisplayTest,
    testing::Values(
        DisplayCase{"Nothing", Request({}, {}, {}), false},
        DisplayCase{"EmptyDisplays", Request("", "", {}), false},
        DisplayCase{"XDisplay", Request(":0", {}, {}), true},
        DisplayCase{"WaylandDisplay", Request({}, "wayland-0", {}), true},
        DisplayCase{"EmptyPlatformIsTheDefault", Request(":0", {}, ""), true},
        DisplayCase{"XcbWithoutX", Request({}, "wayland-0", "xcb"), false},
        DisplayCase{"XcbWithX", Request(":1", {}, "xcb"), true},
        DisplayCase{"XcbWithOptions", Request(":1", {}, "xcb:nomitshm"), true},
        DisplayCase{"WaylandWithoutWayland", Request(":0", {}, "wayland"),
                    false},
        DisplayCase{"WaylandEglWithWayland",
                    Request({}, "wayland-1", "wayland-egl"), true},
        DisplayCase{"FallbackListOneUsable", Request(":0", {}, "wayland;xcb"),
                    true},
        DisplayCase{"FallbackListNoneUsable", Request({}, {}, "wayland;xcb"),
                    false},
        DisplayCase{"CapitalLetters", Request({}, {}, "XCB"), false},
        DisplayCase{"Offscreen", Request({}, {}, "offscreen"), true},
        DisplayCase{"Minimal", Request({}, {}, "minimal"), true},
        DisplayCase{"Vnc", Request({}, {}, "vnc:size=800x600"), true},
        DisplayCase{"UnknownPluginIsLeftToTheToolkit", Request({}, {}, "foo"),
                    true},
        DisplayCase{"PlatformOptionOverridesVariable",
                    Request({}, {}, "xcb", "offscreen"), true},
        DisplayCase{"PlatformOptionNeedsItsDisplay",
                    Request({}, {}, "offscreen", "xcb"), false},
        DisplayCase{"DisplayOption", Request({}, {}, "xcb", {}, ":2"), true}),
    [](const testing::TestParamInfo<DisplayCase>& info) {
      // Each name becomes the test's suffix, so names must be unique and use only letters and
      // digits.
      return info.param.name;
    });

// DISPLAY and WAYLAND_DISPLAY are always listed as unset, empty or with their value. The platform
// variable and the two options appear only when set.
TEST(NoWindowMessage, NamesTheVariablesLookedAtAndTheCompanion) {
  EXPECT_EQ(NoWindowMessage("no display to show it on", Request({}, {}, {})),
            "quillora: cannot open the window: no display to show it on "
            "(DISPLAY unset, WAYLAND_DISPLAY unset); quillora-cli works "
            "without a display");
  EXPECT_EQ(NoWindowMessage("could not connect to display :9",
                            Request(":9", "", "xcb")),
            "quillora: cannot open the window: could not connect to display "
            ":9 (DISPLAY=:9, WAYLAND_DISPLAY empty, QT_QPA_PLATFORM=xcb); "
            "quillora-cli works without a display");
  EXPECT_EQ(NoWindowMessage("r", Request({}, {}, {}, "xcb", ":3")),
            "quillora: cannot open the window: r (DISPLAY unset, "
            "WAYLAND_DISPLAY unset, -platform xcb, -display :3); quillora-cli "
            "works without a display");
}

// Both the double-dash and single-dash spellings are read, and the file argument is left alone.
TEST(ReadWindowSystemRequest, TakesTheToolkitsOptionsFromTheCommandLine) {
  const std::vector<const char*> argv = {"quillora", "--platform", "offscreen",
                                         "-display", ":5",         "tune.qlr"};
  const WindowSystemRequest request =
      ReadWindowSystemRequest(static_cast<int>(argv.size()), argv.data());
  EXPECT_EQ(request.platformOption, "offscreen");
  EXPECT_EQ(request.displayOption, ":5");

  // An option given last, with no value after it, leaves the request unset rather than reading
  // past argv.
  const std::vector<const char*> last = {"quillora", "-platform"};
  EXPECT_EQ(ReadWindowSystemRequest(2, last.data()).platformOption,
            std::nullopt);
}

}  // namespace
}  // namespace quillora
