#pragma once
// A backend without a screen, and a scripted user on top of it that tests and the
// host's script mode drive. Every wait is bounded and waits on a condition, never
// on a clock tick.
#include <chrono>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <mutex>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "rt/backend.hpp"
#include "rt/definition.hpp"
#include "rt/events.hpp"
#include "rt/export.hpp"

namespace headless {

using namespace std::chrono_literals;
inline constexpr std::chrono::milliseconds defaultTimeout = 10s;

class KOVE_API WaitTimeout : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An action a user at the screen could not take: on a hidden or disabled control
// or window, on a row that is not there, or of the wrong kind for the control.
class KOVE_API ActionRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Keys the scripted user presses as the keyboard would (Enter is rt::key::Enter).
namespace key {
inline constexpr int Tab = 0x09;
inline constexpr int Space = 0x20;
inline constexpr int End = 0x23;
inline constexpr int Home = 0x24;
inline constexpr int Left = 0x25;
inline constexpr int Up = 0x26;
inline constexpr int Right = 0x27;
inline constexpr int Down = 0x28;
}  // namespace key

// Answers message boxes from the scripted user's queue of answers; keeps the last
// snapshot of every open window.
class KOVE_API HeadlessBackend : public rt::Backend {
 public:
  HeadlessBackend();
  ~HeadlessBackend() override;
  void opened(const std::shared_ptr<const rt::WindowDef>& def, const rt::WindowSnapshot& state) override;
  void changed(const rt::WindowChange& change) override;
  void closed(int windowId) override;
  int message(const rt::MessageRequest& request) override;
  void endWaits() override;
  // How long a box waits for an answer before it is closed with 0 (defaultTimeout).
  void setAnswerTimeout(std::chrono::milliseconds timeout);

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

// What the scripted user saw of one message box and how it answered.
struct MessageSeen {
  rt::MessageRequest request;
  int answer = 0;
};

// Acts as the user on the windows of the headless backend. Window ids come from
// waitForWindow(). Calls are made from threads other than the windows' owners.
// Actions on controls throw ActionRefused where a user at the screen could not
// take them; post() is the program's way in and is never refused.
class KOVE_API ScriptedUser {
 public:
  // Installs a fresh headless backend as the runtime's backend.
  ScriptedUser();
  ~ScriptedUser();

  // Waits until a window of that label (any when empty) is open and, when title is
  // given, carries that title; returns its id. Windows already seen by an earlier
  // wait with the same label are skipped when fresh is true.
  int waitForWindow(std::string_view label = {}, std::string_view title = {},
                    std::chrono::milliseconds timeout = defaultTimeout, bool fresh = true);
  // Waits until the window has closed.
  void waitForClose(int windowId, std::chrono::milliseconds timeout = defaultTimeout);
  // Waits until the window's owner thread has taken every posted event and is
  // waiting for the next one (or the window has closed). Fails at once, naming
  // the box, when a message box of the window's thread is waiting for an answer.
  void waitIdle(int windowId, std::chrono::milliseconds timeout = defaultTimeout);
  bool isOpen(int windowId) const;
  // The window as last shown, with the focus where the keys now go (after Tab).
  rt::WindowSnapshot snapshot(int windowId) const;
  // The field of a control of the window by its name, 0 when none.
  int field(int windowId, std::string_view use) const;
  // The open windows of a label, oldest first.
  std::vector<int> openOf(std::string_view label) const;
  // Whether a thread ever opened a window.
  bool openedBy(LONG thread) const;

  // Chooses row pos of a list: selects it (NewSelection) then accepts it (Accepted),
  // as a double click does; both are posted at once, as one action.
  void choose(int windowId, int field, LONG pos);
  // Moves the selection of a list to row pos (NewSelection only).
  void selectRow(int windowId, int field, LONG pos);
  // Accepts row pos of a list without moving the selection first, as Enter or a
  // double click on the selected row does (Accepted only).
  void accept(int windowId, int field, LONG pos);
  // Leaves a list with no row selected.
  void clearSelection(int windowId, int field);
  // Types text into an entry and accepts it.
  void typeAndAccept(int windowId, int field, std::string_view text);
  // Types text into an entry without accepting it: the window's program reads it
  // when it updates its variables from the view.
  void edit(int windowId, int field, std::string_view text);
  // Sets a check box (value "1" or "0") and accepts it.
  void tick(int windowId, int field, bool on);
  // Presses a button (Accepted).
  void press(int windowId, int field);
  // Presses a key as the keyboard would: on the focused list Enter accepts the
  // selected row and Up, Down, Home, End, Left and Right move the selection or open
  // and close branches as a tree view does; on a button Space and Enter press it;
  // on a check box Space ticks it; on an entry Enter accepts it; Tab moves the
  // focus to the next control that can take it. Any other key is posted to the
  // focused control (and becomes AlertKey when alerted).
  void pressKey(int windowId, int keycode);
  // Opens or closes the branch mark of a tree row.
  void setExpanded(int windowId, int field, LONG pos, bool expanded);
  void resize(int windowId, int width, int height);
  void close(int windowId);
  // Posts any event.
  void post(int windowId, rt::Event e);
  // Posts the events of one action at once: the owner wakes once for all of them.
  void post(int windowId, std::vector<rt::Event> events);

  // The answer given to the next message box (a rt::button value); boxes with no
  // queued answer wait for one up to the timeout, then get 0.
  void answerNextMessage(int button);
  // Waits until a message box is showing and returns it, unanswered.
  rt::MessageRequest waitForMessage(std::chrono::milliseconds timeout = defaultTimeout);
  // Every message box shown so far, with its answer.
  std::vector<MessageSeen> messages() const;
  // The boxes waiting for an answer, oldest first.
  std::vector<rt::MessageRequest> openMessages() const;
  // Closes the boxes waiting for an answer with 0, and every later box at once,
  // so the threads behind them can end; returns the boxes closed.
  std::vector<rt::MessageRequest> dismissMessages();

  HeadlessBackend& backend();

 private:
  struct Target;
  // The control an action is aimed at, checked as a user at the screen would meet it.
  Target target(int windowId, int field, std::initializer_list<rt::ControlKind> kinds,
                std::string_view action) const;
  LONG listRow(const Target& t, LONG pos) const;
  rt::WindowSnapshot shown(int windowId) const;
  int focusOf(int windowId) const;
  int focusOf(int windowId, int modelFocus) const;
  // Moves the focus as the user does by acting on a control; modelFollows when the
  // event posted for the action moves the model's focus too.
  void focusTo(int windowId, int field, bool modelFollows);
  // What Enter accepts on an entry: the text typed into it, or its value.
  std::string entryText(int windowId, const Target& t) const;
  // The focused control when a user can reach it.
  std::optional<Target> focused(int windowId) const;
  void moveFocus(int windowId);
  bool keyOnList(int windowId, const Target& t, int keycode);

  std::shared_ptr<HeadlessBackend> backend_;
  // Where the user moved the focus, by window. The model sees a move only once it
  // takes the event that carries it, and some moves never (Tab, typing into an
  // entry, a branch mark): the field holds while the model's focus is where it
  // was or on the way there, until the window's program moves it elsewhere.
  struct FocusMoved {
    std::set<int> passing;
    int field = 0;
  };
  std::map<int, FocusMoved> focusMoved_;
  struct Edited {
    std::string text;        // typed and not accepted
    std::string modelValue;  // the entry's value when it was typed
  };
  std::map<std::pair<int, int>, Edited> edited_;  // by window and field
  mutable std::mutex userMutex_;                   // guards focusMoved_ and edited_
};

// Renders a snapshot as text: the title, whether shown, every control with its
// state, and list rows with position, text, depth and open or closed mark.
KOVE_API std::string describe(const rt::WindowSnapshot& state);
KOVE_API std::string describe(const rt::MessageRequest& message);

}  // namespace headless
