#pragma once
// What a view offers the runtime. The runtime tells it what changed; it never reads
// a bound variable or a queue. User input goes back as events posted to windows.
// Every member may be called from any window's owner thread.
#include <functional>
#include <memory>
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
  std::vector<ListRow> rows;  // list controls
  LONG selected = 0;
  LONG firstVisible = 1;
  std::vector<std::pair<int, LONG>> properties;
  bool operator==(const ControlState&) const = default;
};

struct WindowSnapshot {
  int id = 0;
  LONG thread = 0;
  std::string label;
  std::string title;
  bool hidden = false;
  Rect at;  // client area in dialog units
  int focus = 0;
  std::vector<int> alertedKeys;
  std::vector<std::pair<int, LONG>> properties;
  std::vector<ControlState> controls;  // index = field - 1
  std::string definition;  // the definition the window was created from
  bool operator==(const WindowSnapshot&) const = default;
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
};

class KOVE_API Backend {
 public:
  Backend();
  virtual ~Backend();
  virtual void opened(const WindowDef& def, const WindowSnapshot& state) = 0;
  virtual void changed(const WindowSnapshot& state) = 0;
  virtual void closed(int windowId) = 0;
  // Blocks the asking thread until the user answers; returns the button pressed,
  // or 0 when the box was closed without one.
  virtual int message(const MessageRequest& request) = 0;
  // Waits on the calling thread until ready() holds; the runtime calls wake() from
  // any thread after something that may make it hold. The default blocks on a
  // condition variable; a GUI backend pumps its own loop on the GUI thread.
  virtual void waitUntil(const std::function<bool()>& ready);
  virtual void wake();

 private:
  struct Waiter;
  std::unique_ptr<Waiter> waiter_;
};

// The backend in force (process-wide). Until one is set, a headless null backend
// answers every message with 0.
KOVE_API void setBackend(std::shared_ptr<Backend> backend);
KOVE_API std::shared_ptr<Backend> backend();

// MESSAGE: shows a message box through the backend and returns its answer.
KOVE_API int MESSAGE(std::string_view text, std::string_view caption = {}, int icon = icon::None,
                     int buttons = button::Ok, int defaultButton = 0, int style = 0);

}  // namespace rt
