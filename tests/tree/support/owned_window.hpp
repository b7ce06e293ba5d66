#pragma once
// A window run by a thread of its own, as a menu runs its window: the thread
// creates and opens it, takes its events and hands each to a handler. A test runs
// code on that thread with run(), which waits for the result.
#include <chrono>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "rt/events.hpp"
#include "rt/window.hpp"

namespace testing_support {

inline constexpr std::chrono::seconds waitBound{10};

inline rt::Event eventOf(int code, int field = 0) {
  rt::Event event;
  event.code = code;
  event.field = field;
  return event;
}

class OwnedWindow {
 public:
  using Handler = std::function<void(rt::Window&, const rt::Event&)>;

  // bindings is called on the owner thread, so what it binds is touched there only.
  OwnedWindow(std::string definition, std::string label,
              std::function<std::vector<rt::Binding>()> bindings, Handler handler = {})
      : handler_(std::move(handler)) {
    std::promise<int> opened;
    auto id = opened.get_future();
    owner_ = std::thread([this, definition, label, bindings, &opened] {
      std::unique_ptr<rt::Window> window;
      try {
        window = rt::Window::create(definition, label, bindings ? bindings() : std::vector<rt::Binding>{});
        window->open();
      } catch (...) {
        opened.set_exception(std::current_exception());
        return;
      }
      opened.set_value(window->id());
      loop(*window);
    });
    if (id.wait_for(waitBound) != std::future_status::ready) throw std::runtime_error("window did not open");
    try {
      id_ = id.get();
    } catch (...) {
      owner_.join();
      throw;
    }
  }

  ~OwnedWindow() {
    rt::postEvent(id_, eventOf(rt::event::CloseWindow));
    owner_.join();
  }

  OwnedWindow(const OwnedWindow&) = delete;
  OwnedWindow& operator=(const OwnedWindow&) = delete;

  int id() const { return id_; }

  // Runs task(window) on the owner thread between two events and returns its result.
  template <class Task>
  auto run(Task task) -> std::invoke_result_t<Task&, rt::Window&> {
    using Result = std::invoke_result_t<Task&, rt::Window&>;
    auto job = std::make_shared<std::packaged_task<Result(rt::Window&)>>(std::move(task));
    auto result = job->get_future();
    {
      std::lock_guard lock(mutex_);
      tasks_.emplace_back([job](rt::Window& window) { (*job)(window); });
    }
    if (!rt::postEvent(id_, eventOf(taskEvent))) throw std::runtime_error("window is closed");
    if (result.wait_for(waitBound) != std::future_status::ready)
      throw std::runtime_error("the window's thread did not run the task");
    return result.get();
  }

  // Every event the owner took and handed to the handler, in order.
  std::vector<rt::Event> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  static constexpr int taskEvent = rt::event::User + 77;

  void loop(rt::Window& window) {
    for (;;) {
      const rt::Event event = window.nextEvent();
      if (event.code == taskEvent) {
        runTasks(window);
        continue;
      }
      {
        std::lock_guard lock(mutex_);
        events_.push_back(event);
      }
      if (event.code == rt::event::CloseWindow) break;
      const rt::CurrentEventScope current(event);
      if (handler_) handler_(window, event);
    }
    window.close();
    std::lock_guard lock(mutex_);
    // Tasks still queued would wait for ever: run them on the closed window.
    while (!tasks_.empty()) {
      auto task = std::move(tasks_.front());
      tasks_.pop_front();
      task(window);
    }
  }

  void runTasks(rt::Window& window) {
    for (;;) {
      std::function<void(rt::Window&)> task;
      {
        std::lock_guard lock(mutex_);
        if (tasks_.empty()) return;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task(window);
    }
  }

  Handler handler_;
  mutable std::mutex mutex_;
  std::deque<std::function<void(rt::Window&)>> tasks_;
  std::vector<rt::Event> events_;
  int id_ = 0;
  std::thread owner_;
};

}  // namespace testing_support
