#pragma once
// Every window a backend was told of: its definition and what it last showed,
// kept after it closes, so controls and rows can be named as the user saw them.
// One class for every backend that keeps them; not locked: its owner guards it.
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "rt/backend.hpp"
#include "rt/definition.hpp"
#include "rt/export.hpp"

namespace rt {

class KOVE_API ShownWindows {
 public:
  struct Shown {
    std::shared_ptr<const WindowDef> def;  // shared with the window, never copied
    WindowSnapshot state;  // as last shown
    bool open = true;
  };

  void opened(std::shared_ptr<const WindowDef> def, const WindowSnapshot& state);
  // False when the window was never opened here.
  bool changed(const WindowChange& change);
  bool closed(int windowId);
  // Drops the window: for a keeper that names nothing after it closes.
  void forget(int windowId) { windows_.erase(windowId); }

  // The window, nullptr when it never opened here.
  const Shown* find(int windowId) const;
  const std::map<int, Shown>& all() const { return windows_; }
  // The field of a control of the window by its name, 0 when none.
  int field(int windowId, std::string_view use) const;
  // The open windows of a label, oldest first.
  std::vector<int> openOf(std::string_view label) const;
  // Whether a thread ever opened a window.
  bool openedBy(LONG thread) const;

 private:
  std::map<int, Shown> windows_;
};

}  // namespace rt
