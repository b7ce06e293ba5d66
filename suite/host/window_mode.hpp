#pragma once
// Window and screenshot modes live in a library of their own that links Qt,
// loaded only when one of them runs: script mode and the rights commands start
// without loading Qt at all.
#include <optional>
#include <string>
#include <string_view>

#include "font_config_warmup.hpp"
#include "host_config.hpp"
#include "signal_watch.hpp"

namespace host {

struct WindowMode {
  const HostConfig& config;
  std::string screenshot;  // empty: the frame window, on the screen
  bool expanded = false;   // screenshot: after "Expandir Todo"
  bool trace = false;      // print the journal on stdout
  std::string record;      // not empty: the user's actions are written there as a script
  std::optional<std::string> password;  // none: asked for in a dialog
  const SignalWatch& endSignals;
  int argc;
  char** argv;
};

// The entry point of the window library, by its unmangled name.
inline constexpr const char* windowModeEntry = "kove_host_window_mode";
using WindowModeFn = int (*)(WindowMode&);

// Whether the window would find no display to open on: every platform Qt would
// try (QT_QPA_PLATFORM, else the X server or Wayland) wants a display that is not
// set, and Qt would abort. A screenshot needs none: it draws offscreen.
bool displayMissing();

// Loads the window library from the executable's folder and runs the mode: the
// exit code. Without a display it says so, and how to run without one, and
// returns 2 before Qt is loaded. ModuleError when the library is missing or lacks its entry point.
// The font reading started before is ended once Qt is loaded, before any of it runs.
int runWindowMode(WindowMode& mode, std::optional<FontConfigWarmup>& fonts);

}  // namespace host
