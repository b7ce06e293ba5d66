#pragma once
// Event and key codes of the window runtime, and the thread's current event.
#include <optional>
#include <string>

#include "rt/export.hpp"
#include "rt/types.hpp"

namespace rt {

namespace event {
inline constexpr int Accepted = 0x01;      // a control was accepted (button, list row chosen, entry completed)
inline constexpr int NewSelection = 0x02;  // the selection of a list moved
inline constexpr int Selected = 0x101;     // a control got the focus
inline constexpr int Expanded = 0x10F;     // a branch of a tree list was opened (position carries the row)
inline constexpr int Contracted = 0x110;   // a branch of a tree list was closed
inline constexpr int CloseWindow = 0x201;  // the window is asked to close
inline constexpr int OpenWindow = 0x202;   // the window has opened
inline constexpr int PressedKey = 0x20C;   // a key reached the window (becomes AlertKey when alerted)
inline constexpr int AlertKey = 0x20D;     // an alerted key was pressed (keycode carries it)
inline constexpr int Notify = 0x21F;       // a notification reached the window's thread
inline constexpr int Sized = 0x231;        // the window has been resized (size carries the new size)
inline constexpr int User = 0x400;         // first code free for programs (1024)
}  // namespace event

namespace key {
inline constexpr int MouseLeft2 = 5;  // double click of the left button
inline constexpr int Enter = 0x0D;
inline constexpr int F11 = 0x7A;
inline constexpr int F12 = 0x7B;
inline constexpr int Alt = 0x400;
inline constexpr int AltF11 = Alt + F11;  // 0x47A
inline constexpr int AltF12 = Alt + F12;  // 0x47B
}  // namespace key

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

// One event on a window's queue. Input from a view carries the new value, which
// the owner thread stores into the bound variable before handing the event on.
struct Event {
  int code = 0;
  int field = 0;  // 0: the window itself
  int keycode = 0;
  std::optional<std::string> value;  // new text of an entry or check box (Windows-1252)
  LONG position = 0;                 // list row (queue position) for list events
  std::optional<Size> size;          // new client size, in dialog units, for Sized
  LONG notifyCode = 0, notifyThread = 0, notifyParameter = 0;  // for Notify
};

// The calling thread's current event, as the window loop last made it.
KOVE_API int EVENT();
KOVE_API int FIELD();
// The field of the current event when it is an Accepted event, else 0.
KOVE_API int ACCEPTED();
KOVE_API int KEYCODE();
KOVE_API const Event& currentEvent();

// Makes e the calling thread's current event for the scope's life; restores the
// previous one afterwards, so a nested loop leaves the outer loop's event intact.
class KOVE_API CurrentEventScope {
 public:
  explicit CurrentEventScope(const Event& e);
  ~CurrentEventScope();
  CurrentEventScope(const CurrentEventScope&) = delete;
  CurrentEventScope& operator=(const CurrentEventScope&) = delete;

 private:
  Event saved_;
};

}  // namespace rt
