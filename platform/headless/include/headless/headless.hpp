#pragma once
// A backend without a screen, and a scripted user on top of it that tests and the
// host's script mode drive. Every wait is bounded and waits on a condition, never
// on a clock tick.
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "rt/backend.hpp"
#include "rt/events.hpp"
#include "rt/export.hpp"

namespace headless {

using namespace std::chrono_literals;
inline constexpr std::chrono::milliseconds defaultTimeout = 10s;

class KOVE_API WaitTimeout : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Answers message boxes from the scripted user's queue of answers; keeps the last
// snapshot of every open window.
class KOVE_API HeadlessBackend : public rt::Backend {
 public:
  HeadlessBackend();
  ~HeadlessBackend() override;
  void opened(const rt::WindowDef& def, const rt::WindowSnapshot& state) override;
  void changed(const rt::WindowChange& change) override;
  void closed(int windowId) override;
  int message(const rt::MessageRequest& request) override;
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
// waitForWindow(). All calls are made from a thread other than the window's owner.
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
  // waiting for the next one (or the window has closed).
  void waitIdle(int windowId, std::chrono::milliseconds timeout = defaultTimeout);
  bool isOpen(int windowId) const;
  // The window as last shown.
  rt::WindowSnapshot snapshot(int windowId) const;

  // Chooses row pos of a list: selects it (NewSelection) then accepts it (Accepted),
  // as a double click does.
  void choose(int windowId, int field, LONG pos);
  // Moves the selection of a list to row pos (NewSelection only).
  void selectRow(int windowId, int field, LONG pos);
  // Types text into an entry and accepts it.
  void typeAndAccept(int windowId, int field, std::string_view text);
  // Sets a check box (value "1" or "0") and accepts it.
  void tick(int windowId, int field, bool on);
  // Presses a button (Accepted).
  void press(int windowId, int field);
  // Presses a key on the window (becomes AlertKey when alerted).
  void pressKey(int windowId, int keycode);
  // Opens or closes the branch mark of a tree row.
  void setExpanded(int windowId, int field, LONG pos, bool expanded);
  void resize(int windowId, int width, int height);
  void close(int windowId);
  // Posts any event.
  void post(int windowId, rt::Event e);

  // The answer given to the next message box (a rt::button value); boxes with no
  // queued answer wait for one up to the timeout, then get 0.
  void answerNextMessage(int button);
  // Waits until a message box is showing and returns it, unanswered.
  rt::MessageRequest waitForMessage(std::chrono::milliseconds timeout = defaultTimeout);
  // Every message box shown so far, with its answer.
  std::vector<MessageSeen> messages() const;

  HeadlessBackend& backend();

 private:
  std::shared_ptr<HeadlessBackend> backend_;
};

// Renders a snapshot as text: the title, whether shown, every control with its
// state, and list rows with position, text, depth and open or closed mark.
KOVE_API std::string describe(const rt::WindowSnapshot& state);
KOVE_API std::string describe(const rt::MessageRequest& message);

}  // namespace headless
