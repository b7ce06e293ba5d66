#pragma once
// A window: a model created from a definition and owned by the thread that opens
// it. Controls are addressed by field number; field 0 is the window itself.
// Only post() may be called from another thread.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "rt/definition.hpp"
#include "rt/events.hpp"
#include "rt/export.hpp"
#include "rt/list_source.hpp"
#include "rt/text.hpp"

namespace rt {

// A variable bound to a control: read when the window is displayed, written when
// the user changes the control.
struct VarRef {
  std::function<std::string()> get;
  std::function<void(std::string_view)> set;
};
template <std::size_t N>
VarRef bindText(String<N>& s) {
  return {[&s] { return std::string(s.view()); }, [&s](std::string_view v) { s = v; }};
}
KOVE_API VarRef bindByte(BYTE& b);

struct Binding {
  int field = 0;
  ListSource* list = nullptr;  // for list controls
  VarRef var;                  // for entries and check boxes
};
inline Binding listBinding(int field, ListSource& source) { return {field, &source, {}}; }
inline Binding varBinding(int field, VarRef var) { return {field, nullptr, std::move(var)}; }

class KOVE_API WindowCreateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class KOVE_API Window {
 public:
  // Throws WindowCreateError when the definition or the window label is unknown
  // or a binding names a field that does not fit.
  static std::unique_ptr<Window> create(std::string_view definition, std::string_view label,
                                        std::vector<Binding> bindings);
  ~Window();  // closes the window if it is open
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  int id() const;
  LONG ownerThread() const;  // 0 until opened
  const WindowDef& definition() const;
  int fieldCount() const;
  // The field number of a control's use name ("?List1"), 0 when none.
  int field(std::string_view use) const;

  // Opens the window on the calling thread, which becomes its owner.
  void open(Window* owner = nullptr);
  void close();
  bool isOpen() const;

  void setTitle(std::string_view title);
  std::string title() const;
  void setText(int field, std::string_view text);
  std::string text(int field) const;

  // Field 0 hides or shows the window itself.
  void hide(int field);
  void unhide(int field);
  bool hidden(int field) const;
  void disable(int field);
  void enable(int field);
  bool disabled(int field) const;

  // Runtime properties of the window (field 0) or a control; unset reads 0.
  void setProperty(int field, int property, LONG value);
  LONG property(int field, int property) const;

  // Selects row pos of a list (0: none) and gives the control the focus.
  void select(int field, LONG pos = 0);
  // The queue position of the list's selected row, 0 when none.
  LONG choice(int field) const;
  // The first visible row of a list (1-based), as the view last reported or select() made it.
  LONG firstVisible(int field) const;
  int focus() const;

  // Redraws every control from its variables and list sources.
  void display();
  // Stores into the bound variables what the view reported as edited but not yet
  // accepted.
  void update();

  // Position of the window (field 0: its client size at x = y = 0 unless moved)
  // or of a control, in dialog units.
  Rect getPosition(int field) const;
  // Sets what is not -1.
  void setPosition(int field, Rect at);

  void alert(int keycode);
  bool alerted(int keycode) const;
  std::vector<int> alertedKeys() const;

  // Marks the window as holding changes not yet saved, or no longer: whoever
  // ends the program asks such a window to close first (unsavedWindows).
  void markUnsaved(bool unsaved);

  // Queues an event for the window (any thread).
  void post(int code, int field = 0);
  void post(Event e);
  // Queues a key press for the focused control.
  void pressKey(int keycode);

  // Owner thread: waits for the next event, stores what it carries into the model
  // and the bound variables, and returns it. A closed window returns CloseWindow.
  Event nextEvent();
  // Owner thread: true when an event is waiting.
  bool hasEvents() const;

  struct Impl;

 private:
  explicit Window(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// The definition of the window the calling thread opened last and still has open:
// what a procedure called from a window's handler is called from. nullptr when
// the thread has none open.
KOVE_API std::shared_ptr<const WindowDef> callingWindowDefinition();
// Posts to an open window by id from any thread; false when it is not open.
KOVE_API bool postEvent(int windowId, Event e);
// Posts what one user action makes, in order and at once, so that the window's
// owner wakes once for all of them (any thread; the events are moved from); false
// when it is not open.
KOVE_API bool postEvents(int windowId, std::span<Event> events);
// How many times the owner of an open window was woken while it waited for its
// next event, 0 when the window is not open (any thread). An owner on the GUI
// thread waits in the view's own loop, which counts nothing here.
KOVE_API std::uint64_t ownerWakes(int windowId);
// Ids of the open windows created from a window label (any thread).
KOVE_API std::vector<int> openWindows(std::string_view label = {});
// Ids of the open windows marked as holding unsaved changes (any thread).
KOVE_API std::vector<int> unsavedWindows();
// A view reports a control's edited value before it is accepted (any thread).
KOVE_API void reportEdit(int windowId, int field, std::string value);
// Waits until the window's owner waits for an event with none queued, or the
// window is closed; true when that happened within timeout (any thread).
KOVE_API bool waitWindowIdle(int windowId, std::chrono::milliseconds timeout);
// A view reports the first visible row of a list (any thread).
KOVE_API void reportFirstVisible(int windowId, int field, LONG row);

}  // namespace rt
