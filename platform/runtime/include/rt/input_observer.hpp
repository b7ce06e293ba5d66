#pragma once
// An observer of the input windows get from outside their program: every event
// posted by window id (postEvent), which is how views hand in what the user did
// and how the host posts to its menus, and every edit a view reports before it is
// accepted (reportEdit). Events a window's own program posts are not seen.
// Process-wide; at most one observer.
#include <memory>
#include <string>

#include "rt/events.hpp"
#include "rt/export.hpp"

namespace rt {

class KOVE_API InputObserver {
 public:
  virtual ~InputObserver();
  // Called on the posting thread before the event is queued, for open windows only.
  virtual void posted(int windowId, const Event& e) = 0;
  // Called on the reporting thread, for open windows only.
  virtual void edited(int windowId, int field, const std::string& value);
};

// Replaces the observer; nullptr removes it.
KOVE_API void setInputObserver(std::shared_ptr<InputObserver> observer);

}  // namespace rt
