#include "screenshot.hpp"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPixmap>
#include <QWidget>
#include <chrono>
#include <iostream>

#include "qtview/qt_backend.hpp"
#include "rt/window.hpp"

namespace host {
namespace {

using namespace std::chrono_literals;
constexpr auto bound = 10s;

// Runs the Qt loop until ready() holds or the bound passes.
template <class Ready>
bool runUntil(Ready ready) {
  QDeadlineTimer deadline(bound);
  while (!ready()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  return true;
}

}  // namespace

bool settle(qtview::QtBackend& backend, int windowId) {
  return runUntil([&] { return rt::waitWindowIdle(windowId, 0ms) && !backend.pending(); });
}

bool screenshotMenu(const MenuLauncher& launcher, qtview::QtBackend& backend, const std::string& file,
                    bool expanded) {
  if (launcher.open() == 0) {
    std::cerr << "kove-host: the menu's thread could not be started\n";
    return false;
  }
  int id = 0;
  const bool opened = runUntil([&] {
    const auto open = rt::openWindows("P1$WINDOW");
    if (!open.empty()) id = open.back();
    return id != 0 && backend.view(id) != nullptr;
  });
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
  const bool written = view && view->grab().save(QString::fromStdString(file), "PNG");
  if (!written) std::cerr << "kove-host: " << file << ": cannot be written\n";
  rt::Event close;
  close.code = rt::event::CloseWindow;
  rt::postEvent(id, close);
  return written;
}

}  // namespace host
