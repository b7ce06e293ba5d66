#pragma once
// The GUI thread's doorbell. Other threads ring it with a queued call that carries
// nothing; what they hand over waits in the backend's own locked queue, so every
// hand-off is a plain mutex that race checkers can see.
#include <QObject>
#include <functional>

namespace qtview {

class Doorbell : public QObject {
  Q_OBJECT
 public:
  Doorbell(std::function<void()> drain, std::function<void()> checkWaiters)
      : drain_(std::move(drain)), checkWaiters_(std::move(checkWaiters)) {}

  // Any thread.
  void ringDrain() { QMetaObject::invokeMethod(this, "drain", Qt::QueuedConnection); }
  void ringWaiters() { QMetaObject::invokeMethod(this, "checkWaiters", Qt::QueuedConnection); }

  Q_INVOKABLE void drain() { drain_(); }
  Q_INVOKABLE void checkWaiters() { checkWaiters_(); }

 private:
  std::function<void()> drain_;
  std::function<void()> checkWaiters_;
};

}  // namespace qtview
