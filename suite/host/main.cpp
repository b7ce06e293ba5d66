// kove-host: the suite's host program for the "Hojas de Vida" menu module.
//   kove-host [--config FILE] [--trace] [--record FILE] window mode (Qt)
//   kove-host --script FILE [--config FILE]             script mode (no display)
//   kove-host --screenshot FILE [--expanded] [--config FILE]
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "denta/session.hpp"
#include "host_config.hpp"
#include "host_window.hpp"
#include "menu_launcher.hpp"
#include "module_library.hpp"
#include "output.hpp"
#include "qtview/qt_backend.hpp"
#include "recorder.hpp"
#include "rt/journal.hpp"
#include "rt/thread.hpp"
#include "screenshot.hpp"
#include "script.hpp"
#include "sign_on.hpp"
#include "wek40/wek40.hpp"
#include "wl/error_class.hpp"
#include "wl/ini_class.hpp"

namespace {

using namespace std::chrono_literals;
constexpr auto shutdownBound = 10s;
constexpr int badUsage = 2;

struct Options {
  std::string config = KOVE_DEFAULT_CONFIG;
  std::string script, screenshot, record;
  bool trace = false, expanded = false;
};

const char* const usage =
    "usage: kove-host [--config FILE] [--trace] [--record FILE]\n"
    "       kove-host --script FILE [--config FILE]\n"
    "       kove-host --screenshot FILE [--expanded] [--config FILE]\n";

std::optional<Options> parseArguments(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    if (arg == "--config" && value(o.config)) continue;
    if (arg == "--script" && value(o.script)) {
      if (o.script.empty()) return std::nullopt;
      continue;
    }
    if (arg == "--screenshot" && value(o.screenshot)) continue;
    if (arg == "--record" && value(o.record) && !o.record.empty()) continue;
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
  if (!o.record.empty() && (!o.script.empty() || !o.screenshot.empty())) return std::nullopt;
  return o;
}

// The module loaded and initialised with the host's own managers; at the end every
// menu and the procedures started from them have ended before Kill and unload.
class Session {
 public:
  explicit Session(const host::HostConfig& config)
      : module_(host::ModuleLibrary::besideExecutable("libkove.so")),
        launcher_(module_.treeApp(), config.request) {
    errors_.Init(status_);
    settings_.Init(config.file);
    module_.init(errors_, settings_);
  }
  ~Session() {
    if (!rt::shutdown(shutdownBound)) {
      // Unloading now would pull code from under running threads.
      std::cerr << "kove-host: threads still running after " << shutdownBound.count() << " s; not unloading\n";
      std::fflush(nullptr);
      std::_Exit(1);
    }
    module_.kill();
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  const host::MenuLauncher& launcher() const { return launcher_; }

 private:
  wl::ErrorStatusClass status_;
  wl::ErrorClass errors_;
  wl::INIClass settings_;
  host::ModuleLibrary module_;
  host::MenuLauncher launcher_;
};

int runScript(const Options& o, const host::HostConfig& config) {
  const std::vector<host::ScriptStep> steps = host::parseScript(o.script);
  host::traceJournal();
  int result = 0;
  {
    // The player comes first: the menus must open on its headless backend.
    std::unique_ptr<host::ScriptPlayer> player;
    Session session(config);
    player = std::make_unique<host::ScriptPlayer>(session.launcher(), &host::printLine);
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

int runWindows(const Options& o, const host::HostConfig& config, int argc, char** argv) {
  if (!o.screenshot.empty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::optional<std::string> password = host::passwordFromEnvironment();
  if (!password && o.screenshot.empty()) password = host::askPasswordDialog(config.usuario);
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
    // Before the session: the module's windows open on the recording's tap.
    std::optional<host::Recording> recording;
    if (!o.record.empty()) recording.emplace(o.record);
    Session session(config);
    host::HostWindow frame(session.launcher());
    rt::setNotifyListener(1, [&frame] { frame.ring(); });
    if (o.screenshot.empty()) {
      frame.show();
      result = app.exec();
    } else {
      result = host::screenshotMenu(session.launcher(), *backend, o.screenshot, o.expanded) ? 0 : 1;
    }
    // What the ending does is no user's doing.
    recording.reset();
    // No thread may wait on a GUI that stops: open boxes are answered, views closed.
    backend->shutdown();
    // Session's end closes the menus; the frame outlives the notifications.
    rt::setNotifyListener(1, {});
  }
  rt::setBackend(nullptr);
  rt::journal().setListener({});
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  rt::THREAD();  // the host's first thread is thread 1
  const std::optional<Options> options = parseArguments(argc, argv);
  if (!options) {
    std::cerr << usage;
    return badUsage;
  }
  try {
    const host::HostConfig config = host::loadHostConfig(options->config);
    host::applySession(config);
    if (!options->script.empty()) {
      std::optional<std::string> password = host::passwordFromEnvironment();
      if (!password) password = host::askPasswordTerminal(config.usuario);
      if (!password) {
        std::cerr << "kove-host: no password (set KOVE_PASSWORD)\n";
        return badUsage;
      }
      denta::setPassword(*password);
      return runScript(*options, config);
    }
    return runWindows(*options, config, argc, argv);
  } catch (const host::ConfigError& e) {
    std::cerr << "kove-host: " << e.what() << '\n';
    return badUsage;
  } catch (const wek40::RightsFileError& e) {
    std::cerr << "kove-host: " << e.what() << '\n';
    return badUsage;
  } catch (const host::ScriptError& e) {
    std::cerr << "kove-host: " << e.what() << '\n';
    return badUsage;
  } catch (const host::RecordError& e) {
    std::cerr << "kove-host: " << e.what() << '\n';
    return badUsage;
  } catch (const host::ModuleError& e) {
    std::cerr << "kove-host: " << e.what() << '\n';
    return badUsage;
  }
}
