#pragma once
// An observer of the input windows get from outside their program: every event
// posted by window id (postEvent), which is how views hand in what the user did
// and how the host posts to its menus. Events a window's own program posts are
// not seen. Process-wide; at most one observer.
#include <memory>

#include "rt/events.hpp"
#include "rt/export.hpp"

namespace rt {

class KOVE_API InputObserver {
 public:
  virtual ~InputObserver();
  // Called on the posting thread before the event is queued, for open windows only.
  virtual void posted(int windowId, const Event& e) = 0;
};

// Replaces the observer; nullptr removes it.
KOVE_API void setInputObserver(std::shared_ptr<InputObserver> observer);

}  // namespace rt
