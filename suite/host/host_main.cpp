// What kove-host does, from its arguments: the program itself only loads this.
//   kove-host [--config FILE] [--trace] [--record FILE] window mode (Qt, loaded for it)
//   kove-host --script FILE [--config FILE]             script mode (no display)
//   kove-host --screenshot FILE [--expanded] [--config FILE]
//   kove-host --load-rights TEXT [--store FILE | --config FILE]   text into a store
//   kove-host --dump-rights FILE [--store FILE | --config FILE]   a store as text
#include "host_main.hpp"

#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "denta/session.hpp"
#include "font_config_warmup.hpp"
#include "host_config.hpp"
#include "output.hpp"
#include "recorder.hpp"
#include "rt/journal.hpp"
#include "rt/thread.hpp"
#include "script.hpp"
#include "session.hpp"
#include "signal_watch.hpp"
#include "sign_on.hpp"
#include "wek40/rights_store.hpp"
#include "wek40/wek40.hpp"
#include "window_mode.hpp"

namespace {

constexpr int badUsage = 2;

struct Options {
  std::string config = KOVE_DEFAULT_CONFIG;
  std::string script, screenshot, record;
  std::string loadRights, dumpRights, store;  // the rights commands
  bool configGiven = false;
  bool trace = false, expanded = false;
};

const char* const usage =
    "usage: kove-host [--config FILE] [--trace] [--record FILE]\n"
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
  const bool rightsCommand = !o.loadRights.empty() || !o.dumpRights.empty();
  if (!o.loadRights.empty() && !o.dumpRights.empty()) return std::nullopt;
  if (rightsCommand && (!o.script.empty() || !o.screenshot.empty() || !o.record.empty() || (o.configGiven && !o.store.empty())))
    return std::nullopt;
  if (!rightsCommand && !o.store.empty()) return std::nullopt;
  if (!o.record.empty() && (!o.script.empty() || !o.screenshot.empty())) return std::nullopt;
  return o;
}

int runScript(const Options& o, const host::HostConfig& config, const host::SignalWatch& endSignals) {
  const std::vector<host::ScriptStep> steps = host::parseScript(o.script);
  host::traceJournal();
  int result = 0;
  {
    // The player comes first: the menus must open on its headless backend.
    std::unique_ptr<host::ScriptPlayer> player;
    host::Session session(config);
    player = std::make_unique<host::ScriptPlayer>(session.launcher(), &host::printLine);
    // The player blocks this thread: a signal is taken on one of its own.
    const host::SignalThread onSignal(endSignals, [&session](int signal) { host::endOnSignal(session, signal); });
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

// What the user gave (arguments, configuration, rights, script, recording, module)
// cannot be used: said in one line, and the program ends as for bad usage.
int refused(const std::exception& e) {
  std::cerr << "kove-host: " << e.what() << '\n';
  return badUsage;
}

}  // namespace

int kove_host_main(int argc, char** argv) {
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
    // The window modes read the fonts while the configuration, the store and Qt load
    // (with no display to show them on, there is nothing to read them for).
    std::optional<host::FontConfigWarmup> fonts;
    if (options->script.empty() && !host::displayMissing(options->screenshot)) fonts.emplace();
    const host::HostConfig config = host::loadHostConfig(options->config);
    host::applySession(config);
    if (!options->script.empty()) {
      if (!password) password = host::askPasswordTerminal(config.session.usuario, endSignals.fd());
      if (const auto signal = endSignals.take()) return host::SignalWatch::exitCode(*signal);
      if (!password) {
        std::cerr << "kove-host: no password (set KOVE_PASSWORD)\n";
        return badUsage;
      }
      denta::setPassword(*password);
      return runScript(*options, config, endSignals);
    }
    host::WindowMode windows{.config = config,
                             .screenshot = options->screenshot,
                             .expanded = options->expanded,
                             .trace = options->trace,
                             .record = options->record,
                             .password = std::move(password),
                             .endSignals = endSignals,
                             .argc = argc,
                             .argv = argv};
    return host::runWindowMode(windows, fonts);
  } catch (const host::ConfigError& e) {
    return refused(e);
  } catch (const wek40::RightsFileError& e) {
    return refused(e);
  } catch (const wek40::RightsStoreError& e) {
    return refused(e);
  } catch (const host::ScriptError& e) {
    return refused(e);
  } catch (const host::RecordError& e) {
    return refused(e);
  } catch (const host::ModuleError& e) {
    return refused(e);
  }
}
