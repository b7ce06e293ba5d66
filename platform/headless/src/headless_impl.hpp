#pragma once
// What the headless backend keeps, shared with the scripted user that reads it.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "headless/headless.hpp"
#include "rt/shown_windows.hpp"

namespace headless {

struct HeadlessBackend::Impl {
  using Shown = rt::ShownWindows::Shown;
  struct Showing {
    std::uint64_t ticket = 0;
    rt::MessageRequest request;
  };

  mutable std::mutex mutex;
  std::condition_variable changed;  // any of the below changed
  rt::ShownWindows windows;         // every window opened on this backend
  // Windows already handed out by waitForWindow, by upper-cased label.
  std::map<std::string, std::set<int>> taken;
  std::deque<int> answers;      // queued by the user, oldest first
  std::deque<Showing> showing;  // boxes waiting for an answer, oldest first
  std::uint64_t nextTicket = 0;
  std::vector<MessageSeen> answered;
  // How long a box waits for an answer before it is closed with 0.
  std::chrono::milliseconds answerTimeout = defaultTimeout;
};

// The name describe() gives a control's kind ("button", "list", "check" ...).
const char* kindName(rt::ControlKind kind);

}  // namespace headless
