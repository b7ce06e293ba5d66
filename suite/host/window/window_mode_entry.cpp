// Window and screenshot modes: the Qt view, the host's frame, and the session
// they run, ended in order whichever way the frame or the process is left.
#include <QApplication>
#include <QSocketNotifier>
#include <iostream>
#include <memory>
#include <optional>

#include "denta/session.hpp"
#include "exit_codes.hpp"
#include "host_window.hpp"
#include "output.hpp"
#include "password_dialog.hpp"
#include "qtview/qt_backend.hpp"
#include "qtview/translations.hpp"
#include "recorder.hpp"
#include "rt/backend.hpp"
#include "rt/journal.hpp"
#include "rt/thread.hpp"
#include "screenshot.hpp"
#include "session.hpp"
#include "sign_on_box.hpp"
#include "sign_on_check.hpp"
#include "window_mode.hpp"

namespace {

// Leaves every event loop at once. quit() would first ask each window to close,
// and a module's window leaves that to its model, which turns the quit down: the
// end below closes the menus itself, in order.
void leaveEventLoops() { QCoreApplication::exit(0); }

// The view is the runtime's backend while it lives, whichever way the mode ends:
// the runtime never holds a view past its QApplication.
struct BackendInForce {
  BackendInForce() = default;
  BackendInForce(const BackendInForce&) = delete;
  BackendInForce& operator=(const BackendInForce&) = delete;
  ~BackendInForce() { rt::setBackend(nullptr); }
};

int runWindows(host::WindowMode& o) {
  if (!o.screenshot.empty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(o.argc, o.argv);
  // Qt's own buttons and menus speak Spanish, as the boxes do.
  qtview::loadQtTranslations(app);
  // Every box goes through the view, the sign-on's first.
  auto backend = std::make_shared<qtview::QtBackend>();
  rt::setBackend(backend);
  const BackendInForce inForce;
  // An ending signal leaves the event loop; the end below then runs in order.
  std::optional<int> endedBy;
  QSocketNotifier signalNotifier(o.endSignals.fd(), QSocketNotifier::Read);
  QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [&] {
    if (const auto signal = o.endSignals.take()) {
      endedBy = signal;
      leaveEventLoops();
    }
  });
  if (!o.password && o.screenshot.empty()) o.password = host::askPasswordDialog(o.config.session.usuario);
  if (endedBy) return host::SignalWatch::exitCode(*endedBy);
  if (!o.password) {
    std::cerr << "kove-host: no password (set KOVE_PASSWORD or sign on in the dialog)\n";
    return host::exitRefused;
  }
  std::optional<wek40::SignOnAnswer> refusal;
  try {
    refusal = host::refusedSignOn(o.config, *o.password);
  } catch (const wek40::RightsError& e) {
    // Told on stderr too, with the exit code of a store that failed, by the caller.
    if (o.screenshot.empty()) host::showSignOnFailed(e.what());
    throw;
  }
  if (refusal) {
    if (o.screenshot.empty()) host::showSignOnRefused(host::refusalText(*refusal));
    return host::exitSignOnRefused;
  }
  denta::setPassword(*o.password);
  if (o.trace) host::traceJournal();
  int result = 0;
  {
    // Before the session: the module's windows open on the recording's tap.
    std::optional<host::Recording> recording;
    if (!o.record.empty()) recording.emplace(o.record);
    host::Session session(o.config);
    // A screenshot shows the menu's window alone: the frame, never shown there,
    // is not built (its menu bar, tool bar and log: 2 million instructions).
    std::optional<host::HostWindow> frame;
    if (o.screenshot.empty()) {
      frame.emplace(session.launcher());
      frame->followJournal(o.trace);
      frame->followWindows(*backend);
      rt::setNotifyListener(1, [&frame] { frame->ring(); });
      // Leaving the frame leaves the event loop; the end below closes the menus.
      QObject::connect(&*frame, &host::HostWindow::left, &app, &leaveEventLoops);
      frame->show();
      result = app.exec();
    } else {
      result = host::screenshotMenu(session.launcher(), *backend, o.screenshot, o.expanded) ? 0 : 1;
    }
    // What the ending does is no user's doing.
    if (recording && recording->failed()) result = host::exitFailed;
    recording.reset();
    // No thread may wait on a GUI that stops: open boxes are answered, views closed.
    backend->shutdown();
    // Session's end closes the menus; the frame outlives the notifications.
    rt::setNotifyListener(1, {});
  }
  rt::journal().setListener({});
  if (!endedBy) endedBy = o.endSignals.take();
  return endedBy ? host::SignalWatch::exitCode(*endedBy) : result;
}

}  // namespace

extern "C" int kove_host_window_mode(host::WindowMode& mode) {
  return runWindows(mode);
}
