#include "screenshot.hpp"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <iostream>

#include "output.hpp"
#include "painted_windows.hpp"
#include "qtview/qt_backend.hpp"
#include "rt/file_write.hpp"
#include "rt/window.hpp"
#include "suite/contract.hpp"

namespace host {
namespace {

using namespace std::chrono_literals;
constexpr auto bound = 10s;
// The longest sleep of one wait below: what no Qt event announces (the bound, a
// menu's thread ending) is looked at this often.
constexpr auto turn = 10ms;

// Runs until ready() holds or the bound passes, sleeping in wait() between looks.
// processEvents() given a time limit never sleeps: a loop on it held a core for
// the whole bound, often the core that the menu's new thread was queued on.
template <class Ready, class Wait>
bool runUntil(Ready ready, const Wait& wait) {
  const QDeadlineTimer deadline(bound);
  while (!ready()) {
    if (deadline.hasExpired()) return false;
    wait();
  }
  return true;
}

// Sleeps in Qt's loop until an event comes, or a turn has passed.
class EventWait {
 public:
  EventWait() { turns_.start(turn); }
  void operator()() const { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); }

 private:
  QTimer turns_;
};

// The window as a PNG, written as every file is (rt::writeWholeFile).
bool writePicture(QWidget& view, const std::string& file) {
  QByteArray png;
  QBuffer buffer(&png);
  if (!buffer.open(QIODevice::WriteOnly) || !view.grab().save(&buffer, "PNG")) {
    std::cerr << "kove-host: the menu window could not be made a PNG picture\n";
    return false;
  }
  try {
    rt::writeWholeFile(file, std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
  } catch (const rt::FileWriteError& e) {
    printError(e.what());
    return false;
  }
  return true;
}

}  // namespace

bool settle(qtview::QtBackend& backend, int windowId) {
  // The window's thread going idle is no Qt event: the wait for it is the runtime's.
  return runUntil([&] { return rt::waitWindowIdle(windowId, 0ms) && !backend.pending(); },
                  [&] {
                    QCoreApplication::processEvents();
                    rt::waitWindowIdle(windowId, turn);
                  });
}

bool screenshotMenu(const MenuLauncher& launcher, qtview::QtBackend& backend, const std::string& file,
                    bool expanded) {
  const PaintedWindows painted;
  const LONG thread = launcher.open();
  if (thread == 0) {
    std::cerr << "kove-host: the menu's thread could not be started\n";
    return false;
  }
  int id = 0;
  bool ended = false;
  const EventWait eventWait;
  const bool opened = runUntil(
      [&] {
        const auto open = rt::openWindows(contract::menuWindowLabel);
        if (!open.empty()) id = open.back();
        if (id != 0 && backend.view(id) != nullptr) return true;
        ended = launcher.waitForEnd(thread, 0ms).has_value();
        return ended;
      },
      eventWait);
  if (ended) {
    // A user without the menu's right, say: there is nothing more to wait for.
    std::cerr << "kove-host: the menu ended without opening its window\n";
    return false;
  }
  if (!opened || !settle(backend, id)) {
    std::cerr << "kove-host: the menu window did not open\n";
    return false;
  }
  if (expanded) {
    rt::Event press;
    press.code = rt::event::Accepted;
    press.field = menuField("?Button7");
    rt::postEvent(id, press);
    settle(backend, id);
  }
  QWidget* view = backend.view(id);
  const bool shown = view && runUntil([&] { return painted.has(view); }, eventWait);
  if (!shown) std::cerr << "kove-host: the menu window was not painted\n";
  const bool written = shown && writePicture(*view, file);
  rt::Event close;
  close.code = rt::event::CloseWindow;
  rt::postEvent(id, close);
  return written;
}

}  // namespace host
