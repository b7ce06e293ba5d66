/*
 * Remembers windows by id, with their definition and latest state, from the open, change and close
 * events it is given. Closing only clears a flag, so the lookups by id still find a closed window,
 * while openOf leaves it out.
 */
#include "rt/shown_windows.hpp"

#include <algorithm>
#include <utility>

#include "rt/text.hpp"

namespace rt {

void ShownWindows::opened(std::shared_ptr<const WindowDef> def, const WindowSnapshot& state) {
  // An id opened again replaces the earlier record and counts as open.
  windows_[state.id] = {std::move(def), state, true};
}

bool ShownWindows::changed(const WindowChange& change) {
  auto it = windows_.find(change.window.id);
  if (it == windows_.end()) return false;
  applyChange(it->second.state, change);
  return true;
}

bool ShownWindows::closed(int windowId) {
  auto it = windows_.find(windowId);
  if (it == windows_.end()) return false;
  it->second.open = false;
  return true;
}

const ShownWindows::Shown* ShownWindows::find(int windowId) const {
  auto it = windows_.find(windowId);
  return it == windows_.end() ? nullptr : &it->second;
}

int ShownWindows::field(int windowId, std::string_view use) const {
  const Shown* w = find(windowId);
  return w ? fieldOf(*w->def, use) : 0;
}

std::vector<int> ShownWindows::openOf(std::string_view label) const {
  std::vector<int> out;
  for (const auto& [id, w] : windows_) {
    if (w.open && sameTextNoCase(w.state.label, label)) out.push_back(id);
  }
  return out;
}

// Closed windows count too: the open flag is not looked at.
bool ShownWindows::openedBy(LONG thread) const {
  return std::any_of(windows_.begin(), windows_.end(),
                     [thread](const auto& entry) { return entry.second.state.thread == thread; });
}

}  // namespace rt
