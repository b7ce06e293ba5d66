#pragma once
// A backend in front of the one in force that remembers what each window showed,
// so scripts and the recorder can name controls and rows as the user saw them,
// and tells an observer of windows opening and closing and of boxes answered.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "rt/backend.hpp"
#include "rt/definition.hpp"
#include "rt/shown_windows.hpp"

namespace host {

class WindowTap : public rt::Backend {
 public:
  // Called on the thread that made the change, after the inner backend has it.
  class Observer {
   public:
    virtual ~Observer() = default;
    virtual void windowOpened(const rt::WindowSnapshot&) {}
    virtual void windowClosed(int /*windowId*/) {}
    virtual void asking(const rt::MessageRequest&) {}  // a box is shown
    virtual void answered(const rt::MessageRequest&, int /*button*/) {}
  };

  explicit WindowTap(std::shared_ptr<rt::Backend> inner);
  void opened(const std::shared_ptr<const rt::WindowDef>& def, const rt::WindowSnapshot& state) override;
  void changed(const rt::WindowChange& change) override;
  void closed(int windowId) override;
  int message(const rt::MessageRequest& request) override;
  void waitUntil(rt::Wakeup& wakeup, const std::function<bool()>& ready) override;
  void wake(rt::Wakeup& wakeup) override;
  void endWaits() override;

  void setObserver(std::shared_ptr<Observer> observer);
  const std::shared_ptr<rt::Backend>& inner() const { return inner_; }

  // The field of a control of the window by its name, 0 when none.
  int field(int windowId, std::string_view use) const;
  // The window's definition and what it last showed, when it ever opened.
  std::shared_ptr<const rt::WindowDef> definition(int windowId) const;
  std::optional<rt::WindowSnapshot> lastShown(int windowId) const;
  // The open windows of a label, oldest first.
  std::vector<int> openOf(std::string_view label) const;

 private:
  std::shared_ptr<Observer> observer() const;

  std::shared_ptr<rt::Backend> inner_;
  mutable std::mutex mutex_;
  rt::ShownWindows windows_;
  std::shared_ptr<Observer> observer_;
};

}  // namespace host
