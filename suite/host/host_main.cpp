// What kove-host does, from its arguments (command_line.cpp): the program itself
// only calls this.
#include "host_main.hpp"

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "command_line.hpp"
#include "denta/session.hpp"
#include "exit_codes.hpp"
#include "explain_rights.hpp"
#include "font_config_warmup.hpp"
#include "host_config.hpp"
#include "output.hpp"
#include "rights_commands.hpp"
#include "rt/journal.hpp"
#include "rt/thread.hpp"
#include "script.hpp"
#include "session.hpp"
#include "signal_watch.hpp"
#include "sign_on.hpp"
#include "sign_on_check.hpp"
#include "wek40/wek40.hpp"
#include "window_mode.hpp"

namespace {

int runScript(const host::Options& o, const host::HostConfig& config, const host::SignalWatch& endSignals) {
  const std::vector<host::ScriptStep> steps = host::parseScript(o.modeFile);
  host::traceJournal();
  int result = host::exitDone;
  {
    // The player comes first: the menus must open on its headless backend.
    std::unique_ptr<host::ScriptPlayer> player;
    host::Session session(config);
    player = std::make_unique<host::ScriptPlayer>(session.launcher(), &host::printLine);
    // The player blocks this thread: a signal is taken on one of its own.
    const host::SignalThread onSignal(endSignals, [&session](int signal) { host::endOnSignal(session, signal); });
    try {
      player->play(steps, o.modeFile);
    } catch (const host::ScriptError& e) {
      host::printError(e.what());
      result = host::exitFailed;
    }
  }
  rt::journal().setListener({});
  return result;
}

int runSession(const host::Options& o, std::optional<std::string> password, const host::SignalWatch& endSignals,
               int argc, char** argv) {
  // The window modes read the fonts while the configuration, the store and Qt load
  // (with no display to show them on, there is nothing to read them for).
  std::optional<host::FontConfigWarmup> fonts;
  if (o.mode == host::Mode::Screenshot || (o.mode == host::Mode::Window && !host::displayMissing())) fonts.emplace();
  const host::HostConfig config = host::loadHostConfig(host::findHostConfig(o.config));
  host::noteUncheckedSignOn(config);
  host::applySession(config);
  if (o.mode == host::Mode::Script) {
    if (!password) password = host::askPasswordTerminal(config.session.usuario, endSignals.fd());
    if (const auto signal = endSignals.take()) return host::exitBySignal(*signal);
    if (!password) {
      std::cerr << "kove-host: no password (set KOVE_PASSWORD)\n";
      return host::exitRefused;
    }
    if (host::refusedSignOn(config, *password)) return host::exitSignOnRefused;
    denta::setPassword(*password);
    return runScript(o, config, endSignals);
  }
  host::WindowMode windows{.config = config,
                           .screenshot = o.mode == host::Mode::Screenshot ? o.modeFile : std::string(),
                           .expanded = o.expanded,
                           .trace = o.trace,
                           .record = o.record,
                           .password = std::move(password),
                           .endSignals = endSignals,
                           .argc = argc,
                           .argv = argv};
  return host::runWindowMode(windows, fonts);
}

// What the user gave cannot be used: said in one line, the exit code of a refusal.
int refused(const std::exception& e, bool showUsage = false) {
  host::printError(e.what());
  if (showUsage) {
    host::printUsage(std::cerr);
    std::cerr << "Try 'kove-host --help' for more information.\n";
  }
  return host::exitRefused;
}

}  // namespace

int host::hostMain(int argc, char** argv) {
  // Before any thread: the mask is inherited, and the environment is not safe to
  // change once threads run.
  const host::SignalWatch endSignals;
  std::optional<std::string> password = host::takePasswordFromEnvironment();
  rt::THREAD();  // the host's first thread is thread 1
  try {
    const host::Options options = host::parseCommandLine(argc, argv);
    switch (options.mode) {
      case host::Mode::Help:
        host::printHelp(std::cout);
        return std::cout.flush() ? host::exitDone : host::exitFailed;
      case host::Mode::Version:
        host::printVersion(std::cout);
        return std::cout.flush() ? host::exitDone : host::exitFailed;
      case host::Mode::LoadRights:
      case host::Mode::DumpRights:
      case host::Mode::SetPassword:
      case host::Mode::RightsHistory:
      case host::Mode::BackupStore:
      case host::Mode::RightsReport:
      case host::Mode::Grant:
      case host::Mode::Revoke:
      case host::Mode::InitServer:
        return host::runRightsCommand(options, endSignals, std::move(password));
      case host::Mode::ExplainRights:
        return host::explainRights(options);
      case host::Mode::Window:
      case host::Mode::Script:
      case host::Mode::Screenshot:
        break;
    }
    return runSession(options, std::move(password), endSignals, argc, argv);
  } catch (const host::UsageError& e) {
    return refused(e, true);
  } catch (const host::InputError& e) {
    return refused(e);
  } catch (const wek40::RightsError& e) {
    return refused(e);
  }
}
