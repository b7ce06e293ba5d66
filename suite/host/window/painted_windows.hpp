#pragma once
// The windows that have been painted, from its making on. A window settles before
// the paint that Qt posts for it at a low priority, and a grab made then would be
// a paint that never reached the screen.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QSet>
#include <QWidget>

namespace host {

class PaintedWindows : public QObject {
 public:
  PaintedWindows() { QCoreApplication::instance()->installEventFilter(this); }
  ~PaintedWindows() override { QCoreApplication::instance()->removeEventFilter(this); }
  PaintedWindows(const PaintedWindows&) = delete;
  PaintedWindows& operator=(const PaintedWindows&) = delete;
  bool has(const QWidget* window) const { return painted_.contains(window); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    if (const auto* widget = qobject_cast<const QWidget*>(watched); widget && widget->isWindow()) {
      painted_.insert(widget);
    }
    return false;
  }

 private:
  QSet<const QWidget*> painted_;
};

}  // namespace host
