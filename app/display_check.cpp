/*
 * Reads the display variables and the toolkit's -platform and -display options. From the platform
 * plugins named, it decides whether any of them has a display it may try. It also builds the one
 * line that says why the window cannot open. A command-line option takes the place of its
 * environment variable, and empty values count as absent.
 */
#include "app/display_check.h"

#include <cstdlib>
#include <vector>

#include "base/text_ops.h"

namespace quillora {
namespace {

std::optional<std::string> EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return value;
}

bool Present(const std::optional<std::string>& value) {
  return value && !value->empty();
}

// The plugin names of a platform list "xcb:opt;wayland", in lower case as
// the toolkit matches them.
std::vector<std::string> PlatformNames(const std::string& list) {
  std::vector<std::string> names;
  std::size_t start = 0;
  // The loop runs while start is at most the size, so a trailing ';' still gives an empty last
  // entry, which is then dropped. For example, "XCB:opt;;wayland" yields "xcb" and "wayland".
  while (start <= list.size()) {
    const std::size_t end = list.find(';', start);
    // When no ';' is left, end is npos and end - start takes the rest of the list.
    const std::string entry = list.substr(start, end - start);
    const std::string name = ToLowerAscii(entry.substr(0, entry.find(':')));
    if (!name.empty()) names.push_back(name);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return names;
}

std::string Described(std::string_view name,
                      const std::optional<std::string>& value) {
  // Unset and empty are told apart, so the message shows which case it was, as in "DISPLAY unset"
  // or "WAYLAND_DISPLAY empty".
  if (!value) return std::string(name) + " unset";
  if (value->empty()) return std::string(name) + " empty";
  return std::string(name) + "=" + *value;
}

}  // namespace

WindowSystemRequest ReadWindowSystemRequest(int argc, const char* const* argv) {
  WindowSystemRequest request;
  request.display = EnvironmentValue("DISPLAY");
  request.waylandDisplay = EnvironmentValue("WAYLAND_DISPLAY");
  request.platform = EnvironmentValue("QT_QPA_PLATFORM");
  // The test i + 1 < argc keeps an option's value inside argv, and ++i consumes that value so it
  // is not read as an option. A -platform given last, with no value, is ignored.
  for (int i = 1; i + 1 < argc; ++i) {
    std::string_view option = argv[i];
    // The toolkit takes "--platform" for "-platform" too.
    if (option.starts_with("--")) option.remove_prefix(1);
    if (option == "-platform") request.platformOption = argv[++i];
    if (option == "-display") request.displayOption = argv[++i];
  }
  return request;
}

std::optional<std::string> MissingDisplay(const WindowSystemRequest& request) {
  const bool x = Present(request.display) || Present(request.displayOption);
  const bool wayland = Present(request.waylandDisplay);
  // A -platform option replaces QT_QPA_PLATFORM entirely, even when its value is empty.
  const std::optional<std::string>& asked =
      request.platformOption ? request.platformOption : request.platform;
  const std::vector<std::string> names =
      asked ? PlatformNames(*asked) : std::vector<std::string>{};
  // With no platform named, either display will do. With platforms named, mayTry starts false and
  // one plugin that may try is enough. For example, "wayland;xcb" with only DISPLAY set gives
  // false for wayland and true for xcb, so nothing is missing.
  bool mayTry = names.empty() ? x || wayland : false;
  for (const std::string& name : names) {
    if (name == "xcb") {
      mayTry = mayTry || x;
    } else if (name.starts_with("wayland")) {
      mayTry = mayTry || wayland;
    } else {
      // Any other plugin, such as offscreen, needs no display and is left to the toolkit.
      mayTry = true;
    }
  }
  if (mayTry) return std::nullopt;
  return "no display to show it on";
}

std::string NoWindowMessage(std::string_view reason,
                            const WindowSystemRequest& request) {
  std::string looked = Described("DISPLAY", request.display) + ", " +
                       Described("WAYLAND_DISPLAY", request.waylandDisplay);
  // QT_QPA_PLATFORM is named only when it is set, even if empty, while the two display variables
  // are always described.
  if (request.platform) {
    looked += ", " + Described("QT_QPA_PLATFORM", request.platform);
  }
  if (request.platformOption)
    looked += ", -platform " + *request.platformOption;
  if (request.displayOption) looked += ", -display " + *request.displayOption;
  return "quillora: cannot open the window: " + std::string(reason) + " (" +
         looked + "); quillora-cli works without a display";
}

}  // namespace quillora
