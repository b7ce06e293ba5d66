#pragma once
// What a view offers the runtime. The runtime tells it what changed; it never reads
// a bound variable or a queue. User input goes back as events posted to windows.
// Every member may be called from any window's owner thread.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "rt/definition.hpp"
#include "rt/export.hpp"
#include "rt/list_source.hpp"

namespace rt {

struct ControlState {
  int field = 0;
  std::string text;   // control text (Windows-1252)
  std::string value;  // bound variable, as text
  Rect at;
  bool hidden = false;
  bool disabled = false;
  ListRows rows;  // list controls
  LONG selected = 0;
  LONG firstVisible = 1;
  std::vector<std::pair<int, LONG>> properties;
  bool operator==(const ControlState&) const = default;
};

// The window's own parts, its controls apart.
struct WindowState {
  int id = 0;
  LONG thread = 0;
  std::string label;
  std::string title;
  bool hidden = false;
  Rect at;  // client area in dialog units
  int focus = 0;
  std::vector<int> alertedKeys;
  std::vector<std::pair<int, LONG>> properties;
  std::string definition;  // the definition the window was created from
  bool operator==(const WindowState&) const = default;
};

struct WindowSnapshot : WindowState {
  std::vector<ControlState> controls;  // index = field - 1
  bool operator==(const WindowSnapshot&) const = default;
};

// Rows of a list that changed, in positions of the list as it stands after the
// ranges before it in the same change (1-based, count rows from first).
struct RowRange {
  enum class Kind { Inserted, Removed, Changed };
  Kind kind = Kind::Changed;
  std::size_t first = 1;
  std::size_t count = 0;
  bool operator==(const RowRange&) const = default;
};

struct ControlChange {
  ControlState state;            // as it now stands; rows shared, not copied
  std::vector<RowRange> rows;    // which rows differ from those sent before
};

// What changed in a window since the backend was last told: its own parts, always,
// and the controls that changed.
struct WindowChange {
  WindowState window;
  std::vector<ControlChange> controls;
};

// Brings a snapshot up to a change (the snapshot holds every control already).
KOVE_API void applyChange(WindowSnapshot& shown, const WindowChange& change);

// What one waiting thread sleeps on: a window's owner waits on its window's, so a
// post to one window wakes that window's thread only.
class KOVE_API Wakeup {
 public:
  void wait(const std::function<bool()>& ready);
  // Wakes the waiter; a change made just before is never missed.
  void notify();
  // How many times wait() was woken, whether or not ready() then held (any thread).
  std::uint64_t wakes() const { return wakes_.load(std::memory_order_relaxed); }

 private:
  std::mutex mutex_;
  std::condition_variable woken_;
  std::atomic<std::uint64_t> wakes_{0};
};

namespace icon {
inline constexpr int None = 0;
inline constexpr int Information = 1;
inline constexpr int Exclamation = 2;
inline constexpr int Question = 3;
inline constexpr int Hand = 4;
}  // namespace icon

namespace button {
inline constexpr int Ok = 1;
inline constexpr int Yes = 2;
inline constexpr int No = 4;
inline constexpr int Abort = 8;
inline constexpr int Retry = 16;
inline constexpr int Ignore = 32;
inline constexpr int Cancel = 64;
inline constexpr int Help = 128;
}  // namespace button

struct MessageRequest {
  std::string text;  // "|" breaks a line
  std::string caption;
  int icon = icon::None;
  int buttons = button::Ok;
  int defaultButton = 0;
  int style = 0;
  LONG thread = 0;  // the asking thread
  // The original words behind an error (a store's, a server's, the system's),
  // UTF-8 as they came, shown apart from the text; empty for a plain box.
  std::string detail{};
};

class KOVE_API Backend {
 public:
  Backend();
  virtual ~Backend();
  // def is shared by every window made from it and never changes: a backend keeps
  // the pointer, never a copy.
  virtual void opened(const std::shared_ptr<const WindowDef>& def, const WindowSnapshot& state) = 0;
  // One change set per call made on the window, per handled event and per DISPLAY;
  // never sent when nothing changed.
  virtual void changed(const WindowChange& change) = 0;
  virtual void closed(int windowId) = 0;
  // Blocks the asking thread until the user answers; returns the button pressed,
  // or 0 when the box was closed without one. While the runtime shuts down
  // (shuttingDown()) a box returns 0 at once: nothing waiting may hold the end.
  virtual int message(const MessageRequest& request) = 0;
  // Called by shutdown once shuttingDown() holds: every box still waiting returns 0.
  virtual void endWaits();
  // Waits on the calling thread until ready() holds; the runtime calls wake() with
  // the same wakeup from any thread after something that may make it hold. The
  // default sleeps on the wakeup; a GUI backend pumps its own loop on the GUI thread.
  virtual void waitUntil(Wakeup& wakeup, const std::function<bool()>& ready);
  virtual void wake(Wakeup& wakeup);
};

// The backend in force (process-wide). Until one is set, a headless null backend
// answers every message with 0.
KOVE_API void setBackend(std::shared_ptr<Backend> backend);
KOVE_API std::shared_ptr<Backend> backend();

// MESSAGE: shows a message box through the backend and returns its answer; 0
// without showing it while the runtime shuts down.
KOVE_API int MESSAGE(std::string_view text, std::string_view caption = {}, int icon = icon::None,
                     int buttons = button::Ok, int defaultButton = 0, int style = 0);
// An error told in the suite's language: sentence first (Windows-1252, "|" breaks
// a line), and what the store, the server or the system said as its detail.
KOVE_API int ERRORMESSAGE(std::string_view sentence, std::string_view detail, std::string_view caption,
                          int icon = icon::Hand, int buttons = button::Ok,
                          int defaultButton = button::Ok);

}  // namespace rt
