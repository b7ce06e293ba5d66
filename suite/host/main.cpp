// kove-host: the suite's host program for the "Hojas de Vida" menu module.
//   kove-host [--config FILE] [--trace]                 window mode (Qt)
//   kove-host --script FILE [--config FILE]             script mode (no display)
//   kove-host --screenshot FILE [--expanded] [--config FILE]
//   kove-host --load-rights TEXT [--store FILE | --config FILE]   text into a store
//   kove-host --dump-rights FILE [--store FILE | --config FILE]   a store as text
#include <QApplication>
#include <QSocketNotifier>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>

#include "denta/session.hpp"
#include "host_config.hpp"
#include "host_window.hpp"
#include "menu_launcher.hpp"
#include "module_library.hpp"
#include "output.hpp"
#include "qtview/qt_backend.hpp"
#include "rt/journal.hpp"
#include "rt/thread.hpp"
#include "screenshot.hpp"
#include "script.hpp"
#include "signal_watch.hpp"
#include "sign_on.hpp"
#include "wek40/rights_store.hpp"
#include "wek40/wek40.hpp"
#include "wl/error_class.hpp"
#include "wl/ini_class.hpp"

namespace {

using namespace std::chrono_literals;
constexpr auto shutdownBound = 10s;
constexpr int badUsage = 2;

struct Options {
  std::string config = KOVE_DEFAULT_CONFIG;
  std::string script, screenshot;
  std::string loadRights, dumpRights, store;  // the rights commands
  bool configGiven = false;
  bool trace = false, expanded = false;
};

const char* const usage =
    "usage: kove-host [--config FILE] [--trace]\n"
    "       kove-host --script FILE [--config FILE]\n"
    "       kove-host --screenshot FILE [--expanded] [--config FILE]\n"
    "       kove-host --load-rights TEXT [--store FILE | --config FILE]\n"
    "       kove-host --dump-rights FILE [--store FILE | --config FILE]   (FILE - : stdout)\n"
    "  --load-rights replaces the rights of the store (--store, or the configuration's\n"
    "  [rights] store or server) with those of a text rights file, creating a store file\n"
    "  when missing; --dump-rights writes a store's rights as a text rights file.\n";

std::optional<Options> parseArguments(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    if (arg == "--config" && value(o.config)) {
      o.configGiven = true;
      continue;
    }
    if (arg == "--load-rights" && value(o.loadRights)) continue;
    if (arg == "--dump-rights" && value(o.dumpRights)) continue;
    if (arg == "--store" && value(o.store)) continue;
    if (arg == "--script" && value(o.script)) continue;
    if (arg == "--screenshot" && value(o.screenshot)) continue;
    if (arg == "--trace") {
      o.trace = true;
      continue;
    }
    if (arg == "--expanded") {
      o.expanded = true;
      continue;
    }
    return std::nullopt;
  }
  if (!o.script.empty() && !o.screenshot.empty()) return std::nullopt;
  const bool rightsCommand = !o.loadRights.empty() || !o.dumpRights.empty();
  if (!o.loadRights.empty() && !o.dumpRights.empty()) return std::nullopt;
  if (rightsCommand && (!o.script.empty() || !o.screenshot.empty() || (o.configGiven && !o.store.empty())))
    return std::nullopt;
  if (!rightsCommand && !o.store.empty()) return std::nullopt;
  return o;
}

// The module loaded and initialised with the host's own managers. end() closes
// every window (those that open meanwhile too), waits for the threads, calls Kill
// and unloads the module, once, whichever thread asks first; later callers wait
// until it is done.
class Session {
 public:
  explicit Session(const host::HostConfig& config)
      : module_(std::in_place, host::ModuleLibrary::besideExecutable("libkove.so")),
        launcher_(module_->treeApp(), config.request) {
    errors_.Init(status_);
    settings_.Init(config.file);
    module_->init(errors_, settings_);
  }
  ~Session() { end(); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  const host::MenuLauncher& launcher() const { return launcher_; }

  void end() {
    std::call_once(ended_, [this] {
      // No menu opened from now on runs the module's code.
      launcher_.stop();
      if (!rt::shutdown(shutdownBound)) {
        // Unloading now would pull code from under running threads.
        std::cerr << "kove-host: threads still running after " << shutdownBound.count() << " s; not unloading\n";
        std::fflush(nullptr);
        std::_Exit(1);
      }
      module_->kill();
      module_.reset();
    });
  }

 private:
  wl::ErrorStatusClass status_;
  wl::ErrorClass errors_;
  wl::INIClass settings_;
  std::optional<host::ModuleLibrary> module_;
  host::MenuLauncher launcher_;
  std::once_flag ended_;
};

// Ends the process after an ending signal: the session in order, then the exit
// status a shell expects of that signal.
[[noreturn]] void endOnSignal(Session& session, int signal) {
  session.end();
  std::fflush(nullptr);
  std::_Exit(host::SignalWatch::exitCode(signal));
}

int runScript(const Options& o, const host::HostConfig& config, const host::SignalWatch& endSignals) {
  const std::vector<host::ScriptStep> steps = host::parseScript(o.script);
  host::traceJournal();
  int result = 0;
  {
    // The player comes first: the menus must open on its headless backend.
    std::unique_ptr<host::ScriptPlayer> player;
    Session session(config);
    player = std::make_unique<host::ScriptPlayer>(session.launcher(), &host::printLine);
    // The player blocks this thread: a signal is taken on one of its own.
    const host::SignalThread onSignal(endSignals, [&session](int signal) { endOnSignal(session, signal); });
    try {
      player->play(steps, o.script);
    } catch (const host::ScriptError& e) {
      std::cerr << "kove-host: " << e.what() << '\n';
      result = 1;
    }
  }
  rt::journal().setListener({});
  return result;
}

int runWindows(const Options& o, const host::HostConfig& config, std::optional<std::string> password,
               const host::SignalWatch& endSignals, int argc, char** argv) {
  if (!o.screenshot.empty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // An ending signal leaves the event loop; the end below then runs in order.
  std::optional<int> endedBy;
  QSocketNotifier signalNotifier(endSignals.fd(), QSocketNotifier::Read);
  QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [&] {
    if (const auto signal = endSignals.take()) {
      endedBy = signal;
      QCoreApplication::quit();
    }
  });
  if (!password && o.screenshot.empty()) password = host::askPasswordDialog(config.usuario);
  if (endedBy) return host::SignalWatch::exitCode(*endedBy);
  if (!password) {
    std::cerr << "kove-host: no password (set KOVE_PASSWORD or sign on in the dialog)\n";
    return badUsage;
  }
  denta::setPassword(*password);
  if (o.trace) host::traceJournal();
  auto backend = std::make_shared<qtview::QtBackend>();
  rt::setBackend(backend);
  int result = 0;
  {
    Session session(config);
    host::HostWindow frame(session.launcher());
    frame.followJournal(o.trace);
    frame.followWindows(*backend);
    rt::setNotifyListener(1, [&frame] { frame.ring(); });
    // Leaving the frame leaves the event loop; the end below closes the menus.
    QObject::connect(&frame, &host::HostWindow::left, &app, &QCoreApplication::quit);
    if (o.screenshot.empty()) {
      frame.show();
      result = app.exec();
    } else {
      result = host::screenshotMenu(session.launcher(), *backend, o.screenshot, o.expanded) ? 0 : 1;
    }
    // No thread may wait on a GUI that stops: open boxes are answered, views closed.
    backend->shutdown();
    // Session's end closes the menus; the frame outlives the notifications.
    rt::setNotifyListener(1, {});
  }
  rt::setBackend(nullptr);
  rt::journal().setListener({});
  if (!endedBy) endedBy = endSignals.take();
  return endedBy ? host::SignalWatch::exitCode(*endedBy) : result;
}

// The store a rights command works on: --store, or the configuration's.
wek40::StoreName commandStore(const Options& o) {
  if (!o.store.empty()) return {wek40::StoreKind::File, o.store};
  const host::HostConfig config = host::loadHostConfig(o.config);
  if (!config.rightsFile.empty())
    throw host::ConfigError(o.config, 0, "names a rights file, not a store: give --store FILE");
  return host::rightsStoreOf(config);
}

int runRightsCommand(const Options& o) {
  const wek40::StoreName store = commandStore(o);
  if (!o.loadRights.empty()) {
    wek40::copyTextIntoStore(o.loadRights, store);
    return 0;
  }
  const std::string text = wek40::storeAsText(store);
  if (o.dumpRights == "-") {
    std::cout << text << std::flush;
    return std::cout ? 0 : 1;
  }
  std::ofstream out(o.dumpRights, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    std::cerr << "kove-host: " << o.dumpRights << ": cannot be written\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Before any thread: the mask is inherited, and the environment is not safe to
  // change once threads run.
  const host::SignalWatch endSignals;
  std::optional<std::string> password = host::takePasswordFromEnvironment();
  rt::THREAD();  // the host's first thread is thread 1
  const std::optional<Options> options = parseArguments(argc, argv);
  if (!options) {
    std::cerr << usage;
    return badUsage;
  }
  try {
    if (!options->loadRights.empty() || !options->dumpRights.empty()) return runRightsCommand(*options);
    const host::HostConfig config = host::loadHostConfig(options->config);
    host::applySession(config);
    if (!options->script.empty()) {
      if (!password) password = host::askPasswordTerminal(config.usuario, endSignals.fd());
      if (const auto signal = endSignals.take()) return host::SignalWatch::exitCode(*signal);
      if (!password) {
        std::cerr << "kove-host: no password (set KOVE_PASSWORD)\n";
        return badUsage;
      }
      denta::setPassword(*password);
      return runScript(*options, config, endSignals);
    }
    return runWindows(*options, config, std::move(password), endSignals, argc, argv);
  } catch (const host::ConfigError& e) {
    std::cerr << "kove-host: " << e.what() << '\n';
    return badUsage;
  } catch (const wek40::RightsFileError& e) {
    std::cerr << "kove-host: " << e.what() << '\n';
    return badUsage;
  } catch (const wek40::RightsStoreError& e) {
    std::cerr << "kove-host: " << e.what() << '\n';
    return badUsage;
  } catch (const host::ScriptError& e) {
    std::cerr << "kove-host: " << e.what() << '\n';
    return badUsage;
  } catch (const host::ModuleError& e) {
    std::cerr << "kove-host: " << e.what() << '\n';
    return badUsage;
  }
}
