#pragma once
// The Qt 6 Widgets view of the window runtime. Window models live on their owner
// threads; every widget lives on the GUI thread. What the runtime reports from any
// thread is queued here and drawn when the GUI thread drains the queue.
#include <functional>
#include <memory>

#include "rt/backend.hpp"
#include "rt/export.hpp"

class QString;
class QWidget;

namespace qtview {

class KOVE_API QtBackend : public rt::Backend {
 public:
  // Create and destroy on the GUI thread, while the QApplication exists.
  QtBackend();
  ~QtBackend() override;
  QtBackend(const QtBackend&) = delete;
  QtBackend& operator=(const QtBackend&) = delete;

  void opened(const std::shared_ptr<const rt::WindowDef>& def, const rt::WindowSnapshot& state) override;
  void changed(const rt::WindowChange& change) override;
  void closed(int windowId) override;
  // Blocks the asking thread until the box is answered on the GUI thread; on the
  // GUI thread the box is shown at once.
  int message(const rt::MessageRequest& request) override;
  // Any thread: every box a thread waits on is answered 0 and closed.
  void endWaits() override;
  // On the GUI thread a nested event loop runs until ready() holds.
  void waitUntil(rt::Wakeup& wakeup, const std::function<bool()>& ready) override;
  void wake(rt::Wakeup& wakeup) override;

  // GUI thread: the widget that shows a window, nullptr when it shows none.
  QWidget* view(int windowId) const;
  // GUI thread: told the title of each window whose view closes; empty: nobody.
  void setClosedListener(std::function<void(const QString& title)> listener);
  // Any thread: true while reports wait to be drawn.
  bool pending() const;
  // GUI thread, at exit: every box open now or asked later is answered 0 and every
  // view is closed, so no thread waits on a GUI that no longer runs.
  void shutdown();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace qtview
