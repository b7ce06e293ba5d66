// The floor of the start-up figure: a bare Qt program that shows a window of the
// menu's size holding a tree view of 30 rows, waits until the window has been
// painted, as the host waits for the menu's, then writes it as PNG, as the host's
// screenshot does, and ends.
#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QPixmap>
#include <QTimer>

#include "bare_window.hpp"

namespace {

// Whether the widget it watches has been painted.
class FirstPaint : public QObject {
 public:
  bool seen = false;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) seen = true;
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) return 2;
  const auto bare = bench::makeBareWindow();
  QWidget& window = *bare;
  FirstPaint paint;
  window.installEventFilter(&paint);
  window.show();
  // Sleeps between events as the host's screenshot does (given a time limit,
  // processEvents never sleeps); the timer wakes it to look at the bound.
  const QDeadlineTimer deadline(10000);
  QTimer turns;
  turns.start(10);
  while (!paint.seen) {
    if (deadline.hasExpired()) return 1;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return window.grab().save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
