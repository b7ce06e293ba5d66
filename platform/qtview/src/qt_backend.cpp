#include "qtview/qt_backend.hpp"

#include <QEventLoop>
#include <QMessageBox>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

#include "doorbell.hpp"
#include "message_box.hpp"
#include "rt/shown_windows.hpp"
#include "rt/thread.hpp"
#include "window_view.hpp"

namespace qtview {
namespace {

// The answer to one box, handed from the GUI thread to the thread that asked.
class Answer {
 public:
  void give(int value) {
    {
      std::lock_guard lock(mutex_);
      if (value_) return;
      value_ = value;
    }
    ready_.notify_all();
  }
  int wait() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [this] { return value_.has_value(); });
    return *value_;
  }
  bool given() const {
    std::lock_guard lock(mutex_);
    return value_.has_value();
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable ready_;
  std::optional<int> value_;
};

struct Opened {
  std::shared_ptr<const rt::WindowDef> def;
  rt::WindowSnapshot state;
};
struct Changed {
  rt::WindowChange change;
};
struct Closed {
  int id = 0;
};
struct Asked {
  rt::MessageRequest request;
  std::shared_ptr<Answer> answer;
};
using Report = std::variant<Opened, Changed, Closed, Asked>;

struct OpenBox {
  std::unique_ptr<QMessageBox> box;
  std::shared_ptr<Answer> answer;
  bool finished = false;
};

struct GuiWaiter {
  // Keeps only the address of the condition, so the caller's function must outlive the waiter;
  // waitUntil holds both for the length of its call.
  explicit GuiWaiter(const std::function<bool()>& condition) : ready(&condition) {}
  const std::function<bool()>* ready;
  QEventLoop loop;
};

}  // namespace

struct QtBackend::Impl {
  // The thread that constructs the backend is taken for the GUI thread, so it must be constructed
  // there.
  const std::thread::id gui = std::this_thread::get_id();

  mutable std::mutex mutex;
  std::vector<Report> queue;  // guarded by mutex
  bool closing = false;       // guarded by mutex
  // Every answer a thread may still wait for; guarded by mutex.
  std::vector<std::weak_ptr<Answer>> owed;
  std::atomic<int> guiWaiting{0};
  std::unique_ptr<Doorbell> doorbell;

  // GUI thread only. Each view's window as the queue has reported it, changes
  // applied; the views draw from it, so it outlives them.
  rt::ShownWindows windows;
  std::map<int, std::unique_ptr<WindowView>> views;
  std::vector<OpenBox> boxes;
  std::vector<GuiWaiter*> waiters;
  std::function<void(const QString&)> closedListener;

  bool onGui() const { return std::this_thread::get_id() == gui; }

  // Any thread. The doorbell rings once per batch: a drain takes the whole queue.
  void hand(Report report) {
    std::lock_guard lock(mutex);
    auto* asked = std::get_if<Asked>(&report);
    // Checked under the lock endWaits takes: a box asked as the end begins is
    // either answered here or by endWaits.
    if (asked && rt::shuttingDown()) {
      asked->answer->give(0);
      return;
    }
    if (closing) {
      if (asked) asked->answer->give(0);
      return;
    }
    if (asked) {
      std::erase_if(owed, [](const std::weak_ptr<Answer>& a) { return a.expired(); });
      owed.push_back(asked->answer);
    }
    const bool ring = queue.empty();
    queue.push_back(std::move(report));
    if (ring) doorbell->ringDrain();
  }

  void drain() {
    std::vector<Report> batch;
    {
      std::lock_guard lock(mutex);
      batch.swap(queue);
    }
    // A box answered by endWaits goes away with its answer.
    for (OpenBox& open : boxes) {
      if (!open.finished && open.answer->given()) open.box->reject();
    }
    // The changes of one window in a batch are drawn once, after the last of them,
    // against what was drawn before the first.
    std::map<int, std::size_t> lastChange;
    for (std::size_t i = 0; i < batch.size(); ++i) {
      if (auto* c = std::get_if<Changed>(&batch[i])) lastChange[c->change.window.id] = i;
    }
    std::map<int, rt::WindowSnapshot> drawn;
    for (std::size_t i = 0; i < batch.size(); ++i) {
      std::visit(
          [&](auto& report) {
            using T = std::decay_t<decltype(report)>;
            if constexpr (std::is_same_v<T, Opened>) {
              const int id = report.state.id;
              views.erase(id);  // before its window is replaced: a view draws from it
              drawn.erase(id);
              windows.opened(report.def, report.state);
              views[id] = std::make_unique<WindowView>(*windows.find(id));
            } else if constexpr (std::is_same_v<T, Changed>) {
              const int id = report.change.window.id;
              auto view = views.find(id);
              if (view == views.end()) return;
              drawn.try_emplace(id, windows.find(id)->state);
              windows.changed(report.change);
              if (lastChange[id] != i) return;
              view->second->apply(drawn[id]);
              drawn.erase(id);
            } else if constexpr (std::is_same_v<T, Closed>) {
              eraseView(report.id);
            } else {
              show(report);
            }
          },
          batch[i]);
    }
  }

  void eraseView(int id) {
    auto it = views.find(id);
    if (it == views.end()) return;
    // A box must not die with the window it was centred on: it still owes an answer.
    for (OpenBox& open : boxes) {
      if (open.box->parentWidget() == it->second.get()) open.box->setParent(nullptr, Qt::Dialog);
    }
    if (closedListener) closedListener(it->second->windowTitle());
    views.erase(it);
    windows.forget(id);
  }

  QWidget* parentFor(LONG thread) const {
    // Goes from the highest window id down; when the thread has no visible window the box gets no
    // parent.
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
      if (it->second->ownerThread() == thread && it->second->isVisible()) return it->second.get();
    }
    return nullptr;
  }

  void show(Asked& asked) {
    auto box = makeMessageBox(asked.request, parentFor(asked.request.thread));
    QMessageBox* shown = box.get();
    QObject::connect(shown, &QMessageBox::finished, doorbell.get(), [this, shown] { finish(shown); });
    boxes.push_back({std::move(box), asked.answer});
    shown->open();
  }

  void finish(QMessageBox* box) {
    auto it = std::find_if(boxes.begin(), boxes.end(), [box](const OpenBox& o) { return o.box.get() == box; });
    if (it == boxes.end() || it->finished) return;
    it->finished = true;
    it->answer->give(answerOf(*box));
    // Not deleted inside its own signal: on the next turn of the loop.
    QMetaObject::invokeMethod(doorbell.get(), [this] {
      std::erase_if(boxes, [](const OpenBox& o) { return o.finished; });
    }, Qt::QueuedConnection);
  }

  void checkWaiters() {
    // Every waiter whose condition holds leaves; an outer one leaves as soon as
    // the loops nested inside it have.
    for (GuiWaiter* waiter : waiters) {
      if ((*waiter->ready)()) waiter->loop.quit();
    }
  }
};

QtBackend::QtBackend() : impl_(std::make_unique<Impl>()) {
  impl_->doorbell = std::make_unique<Doorbell>([this] { impl_->drain(); }, [this] { impl_->checkWaiters(); });
}

QtBackend::~QtBackend() {
  shutdown();
  // The doorbell's callbacks go through impl_, so it is deleted while the rest of Impl still
  // exists.
  impl_->doorbell.reset();
}

void QtBackend::opened(const std::shared_ptr<const rt::WindowDef>& def, const rt::WindowSnapshot& state) {
  impl_->hand(Opened{def, state});
}

void QtBackend::changed(const rt::WindowChange& change) { impl_->hand(Changed{change}); }

void QtBackend::closed(int windowId) { impl_->hand(Closed{windowId}); }

int QtBackend::message(const rt::MessageRequest& request) {
  if (impl_->onGui()) {
    {
      std::lock_guard lock(impl_->mutex);
      if (impl_->closing) return 0;
    }
    // What the window showed before it asked must be drawn under the box.
    impl_->drain();
    auto box = makeMessageBox(request, impl_->parentFor(request.thread));
    box->exec();
    return answerOf(*box);
  }
  auto answer = std::make_shared<Answer>();
  impl_->hand(Asked{request, answer});
  return answer->wait();
}

void QtBackend::endWaits() {
  {
    std::lock_guard lock(impl_->mutex);
    for (const std::weak_ptr<Answer>& owed : impl_->owed) {
      if (auto answer = owed.lock()) answer->give(0);
    }
    impl_->owed.clear();
    if (impl_->closing) return;
  }
  // The drain closes the boxes that show them.
  impl_->doorbell->ringDrain();
}

void QtBackend::waitUntil(rt::Wakeup& wakeup, const std::function<bool()>& ready) {
  if (!impl_->onGui()) {
    Backend::waitUntil(wakeup, ready);
    return;
  }
  GuiWaiter waiter(ready);
  impl_->waiters.push_back(&waiter);
  // Counted before ready is first tested: a wake that follows a failed test then finds the count
  // above zero and rings, so it is not missed.
  ++impl_->guiWaiting;
  while (!ready()) waiter.loop.exec();
  --impl_->guiWaiting;
  std::erase(impl_->waiters, &waiter);
}

void QtBackend::wake(rt::Wakeup& wakeup) {
  Backend::wake(wakeup);
  if (impl_->guiWaiting.load() > 0) impl_->doorbell->ringWaiters();
}

QWidget* QtBackend::view(int windowId) const {
  // Reads views without a lock, so call it on the GUI thread only.
  auto it = impl_->views.find(windowId);
  return it == impl_->views.end() ? nullptr : it->second.get();
}

void QtBackend::setClosedListener(std::function<void(const QString& title)> listener) {
  impl_->closedListener = std::move(listener);
}

bool QtBackend::pending() const {
  std::lock_guard lock(impl_->mutex);
  // A batch that drain has taken but not finished drawing no longer counts.
  return !impl_->queue.empty();
}

void QtBackend::shutdown() {
  std::vector<Report> left;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->closing = true;
    left.swap(impl_->queue);
  }
  for (Report& report : left) {
    if (auto* asked = std::get_if<Asked>(&report)) asked->answer->give(0);
  }
  for (OpenBox& open : impl_->boxes) open.answer->give(0);
  impl_->boxes.clear();
  impl_->views.clear();
  impl_->windows = {};
}

}  // namespace qtview
