#include "window_mode.hpp"

#include <algorithm>
#include <cstdlib>
#include <iostream>


#include "exit_codes.hpp"
#include "module_library.hpp"

namespace host {
namespace {

bool set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

}  // namespace

bool displayMissing() {
  const bool x = set("DISPLAY");
  const bool wayland = set("WAYLAND_DISPLAY");
  const char* asked = std::getenv("QT_QPA_PLATFORM");
  if (!asked || !*asked) return !x && !wayland;
  // A list of platforms tried in turn, each perhaps with options after ':'.
  for (std::string_view rest = asked; !rest.empty();) {
    const std::size_t end = rest.find(';');
    std::string_view name = rest.substr(0, std::min(end, rest.find(':')));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (name == "xcb") {
      if (x) return false;
    } else if (name.starts_with("wayland")) {
      if (wayland) return false;
    } else if (!name.empty()) {
      return false;  // offscreen, vnc and the like need none
    }
  }
  return true;
}

int runWindowMode(WindowMode& mode, std::optional<FontConfigWarmup>& fonts) {
  if (mode.screenshot.empty() && displayMissing()) {
    std::cerr << "kove-host: no display to open the window on (DISPLAY is not set)\n"
                 "  without a display, run a script: kove-host --script FILE\n"
                 "  or draw the menu offscreen: kove-host --screenshot FILE.png\n";
    return exitRefused;
  }
  // Kept loaded: Qt's own state must not be torn down under static destructors.
  const SharedLibrary view(ModuleLibrary::inPrivateFolder("libkove_host_window.so"), true);
  fonts.reset();
  return view.symbol<WindowModeFn>(windowModeEntry)(mode);
}

}  // namespace host
