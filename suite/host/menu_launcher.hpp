#pragma once
// Opens menus: each on a thread of its own that sets the configured request and
// runs the module's TreeApp until its window closes.
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>

#include "module_library.hpp"
#include "rt/types.hpp"

namespace host {

class MenuLauncher {
 public:
  // The module must stay loaded while the launcher lives.
  MenuLauncher(ModuleLibrary::TreeAppFn treeApp, BYTE request);
  ~MenuLauncher();
  MenuLauncher(const MenuLauncher&) = delete;
  MenuLauncher& operator=(const MenuLauncher&) = delete;

  // The new menu's thread number, 0 when no thread could be made.
  LONG open() const;
  // From now on a menu's thread returns at once: the module is about to go.
  void stop() const;
  // Waits until the menu on that thread has returned; the GlobalResponse it left,
  // nothing when it did not return within timeout.
  std::optional<BYTE> waitForEnd(LONG thread, std::chrono::milliseconds timeout) const;

  // The GlobalResponse each menu's thread left, by thread number.
  class Ends {
   public:
    void record(LONG thread, BYTE response);
    std::optional<BYTE> wait(LONG thread, std::chrono::milliseconds timeout);

   private:
    std::mutex mutex_;
    std::condition_variable ended_;
    std::map<LONG, BYTE> responses_;
  };

 private:
  mutable Ends ends_;
};

// The field number of a control of the menu window by its name, 0 when none.
int menuField(std::string_view use);

// Posts an event to every open menu window; the number of windows reached.
int postToMenus(int code);

}  // namespace host
