#pragma once
// The module loaded and initialised with the host's own managers, for as long as
// the host runs menus.
#include <mutex>
#include <optional>

#include "host_config.hpp"
#include "menu_launcher.hpp"
#include "module_library.hpp"
#include "wl/error_class.hpp"
#include "wl/ini_class.hpp"

namespace host {

class Session {
 public:
  explicit Session(const HostConfig& config);
  ~Session() { end(); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  const MenuLauncher& launcher() const { return launcher_; }

  // Closes every window (those that open meanwhile too), waits for the threads,
  // calls Kill and unloads the module, once, whichever thread asks first; later
  // callers wait until it is done.
  void end();

 private:
  wl::ErrorStatusClass status_;
  wl::ErrorClass errors_;
  wl::INIClass settings_;
  std::optional<ModuleLibrary> module_;
  MenuLauncher launcher_;
  std::once_flag ended_;
};

// Ends the process after an ending signal: the session in order, then the exit
// status a shell expects of that signal.
[[noreturn]] void endOnSignal(Session& session, int signal);

}  // namespace host
