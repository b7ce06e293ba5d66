#include "rights_commands.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "exit_codes.hpp"
#include "host_config.hpp"
#include "input_error.hpp"
#include "key_grants.hpp"
#include "new_password.hpp"
#include "output.hpp"
#include "rights_changes.hpp"
#include "rights_report.hpp"
#include "rt/file_write.hpp"
#include "rt/printable.hpp"
#include "rt/text.hpp"
#include "wek40/rights_store.hpp"
#include "wl/ini_reader.hpp"

namespace host {
namespace {

// The store a rights command works on: --store, or the configuration's.
struct CommandStore {
  wek40::StoreName store;
  std::string configFile;  // the configuration that names it; "" for --store
  std::string user;        // the configuration's user, who signs on; "" for --store
  wek40::SignOnPolicy signOn;
};

CommandStore commandStore(const Options& o) {
  if (!o.store.empty()) return {{wek40::StoreKind::File, o.store}, {}, {}, {}};
  const std::string file = findHostConfig(o.config);
  const HostConfig config = loadHostConfig(file);
  if (!config.rightsFile.empty()) throw ConfigError(file, 0, "names a rights file, not a store: give --store FILE");
  return {rightsStoreOf(config), file, config.session.usuario, config.signOn};
}

// Without a user of the configuration: the system account, or a server's own
// choice of role (libpq's: PGUSER or the system account).
GrantingUser grantingUser(const CommandStore& named, std::optional<std::string> password) {
  std::string user = named.user;
  if (user.empty() && named.store.kind == wek40::StoreKind::File) {
    const auto account = wl::exactlyIn1252(wek40::systemAccount());
    if (!account) throw InputError("the system account's name is not UTF-8 of Windows-1252's characters");
    user = *account;
  }
  return {user, std::move(password), named.signOn};
}

// Whether all of text reached standard output (said on stderr when not).
bool printed(const std::string& text) {
  std::cout << text << std::flush;
  if (std::cout) return true;
  printError(std::string("standard output: cannot be written: ") + std::strerror(errno));
  return false;
}

int dumpRights(const Options& o, const CommandStore& named) {
  const wek40::StoreName& store = named.store;
  const std::string text = wek40::storeAsText(store);
  if (o.modeFile == "-") return printed(text) ? exitDone : exitFailed;
  // A dump never takes the place of the store it reads (nor of its journal files)
  // or of the configuration naming it.
  std::vector<std::string> kept;
  if (store.kind == wek40::StoreKind::File) {
    for (const char* part : {"", "-wal", "-shm", "-journal"}) kept.push_back(store.name + part);
  }
  if (!named.configFile.empty()) kept.push_back(named.configFile);
  try {
    rt::writeWholeFile(o.modeFile, text, kept);
  } catch (const rt::FileWriteError& e) {
    printError(e.what());
    return exitFailed;
  }
  return exitDone;
}

// The load runs whole or not at all: a signal is looked for just before the
// commit, and one that came rolls it back (a store file it was making is not made).
// What it changed is printed once it has committed.
int loadRights(const std::string& text, const wek40::StoreName& store, CommandEnd& end) {
  const bool created = store.kind == wek40::StoreKind::File && !std::filesystem::exists(store.name);
  auto held = end.hold();
  std::vector<wek40::RightsChange> changes;
  try {
    changes = wek40::copyTextIntoStore(text, store, [&end] {
      if (end.pending()) throw CommandEnd::Interrupted{};
    });
  } catch (const CommandEnd::Interrupted&) {
    end.endForSignal(std::move(held), created ? "the load was rolled back; no store was made"
                                              : "the load was rolled back; the store is as it was");
  }
  if (end.pending()) end.endForSignal(std::move(held), "it came after the rights were loaded");
  held.unlock();
  return printed(changesText(changes)) ? exitDone : exitFailed;
}

int previewLoad(const std::string& text, const wek40::StoreName& store) {
  return printed(changesText(wek40::textIntoStoreChanges(text, store)) + "dry run: nothing was changed\n")
             ? exitDone
             : exitFailed;
}

int setPassword(const std::string& userUtf8, const wek40::StoreName& store, CommandEnd& end) {
  const std::optional<std::string> user = rt::fromUtf8(userUtf8);
  if (!user) throw InputError("the user name is not UTF-8 or holds a character that Windows-1252 lacks");
  // The prompt turns the echo off: a signal waits until it has it back on, then
  // ends the command before anything is written.
  auto held = end.hold();
  const std::string password = readNewPassword(userUtf8);
  if (end.pending()) end.endForSignal(std::move(held), "no password was changed");
  held.unlock();
  wek40::setStorePassword(store, *user, password,
                          wek40::callerNow(wek40::systemAccount(), "kove-host --set-password"));
  return exitDone;
}

// A field of a history line, escaped as the journal's are, so one record is
// always one line of fields.
std::string field(const std::string& text1252) { return rt::printable(rt::toUtf8(text1252)); }

int printHistory(const Options& o, const wek40::StoreName& store) {
  wek40::AuditFilter filter;
  if (!o.user.empty()) {
    filter.user = rt::fromUtf8(o.user);
    if (!filter.user) throw InputError("the user name is not UTF-8 or holds a character that Windows-1252 lacks");
  }
  if (!o.since.empty()) filter.since = o.since;
  std::string text = "when\twho\tmachine\tprogram\taction\tprocedure\tcontrol\tgroup\tuser\tkey\tbefore\tafter\n";
  for (const wek40::AuditRecord& r : wek40::rightsHistory(store, filter)) {
    bool first = true;
    for (const std::string* f : {&r.when, &r.caller.user, &r.caller.machine, &r.caller.program}) {
      text += (first ? "" : "\t") + field(*f);
      first = false;
    }
    text += std::string("\t") + wek40::auditActionName(r.action);
    for (const std::string* f : {&r.procedure, &r.control, &r.group, &r.user, &r.key, &r.before, &r.after})
      text += "\t" + field(*f);
    text += '\n';
  }
  std::cout << text << std::flush;
  return std::cout ? exitDone : exitFailed;
}

// Run by the database's owner, as the role its conninfo, PGUSER or the system
// account names; the password from ~/.pgpass (or none, with peer authentication).
int initServer(const Options& o) {
  const std::string file = findHostConfig(o.config);
  const HostConfig config = loadHostConfig(file);
  if (config.rightsServer.empty())
    throw ConfigError(file, 0, "names no rights server: --init-server needs [rights] server = ...");
  const wek40::ServerSchemaChange change = wek40::initServerStore(rightsStoreOf(config));
  if (change.found == change.now)
    std::cout << "kove-host: the rights server's schema kove is at version " << change.now << ", nothing to do\n";
  else if (change.found == 0)
    std::cout << "kove-host: schema kove created on the rights server, version " << change.now << '\n';
  else
    std::cout << "kove-host: schema kove migrated from version " << change.found << " to " << change.now << '\n';
  return std::cout.flush() ? exitDone : exitFailed;
}

}  // namespace

int runRightsCommand(const Options& o, const SignalWatch& signals, std::optional<std::string> password) {
  // The signals stay blocked for the whole process: here they end the command,
  // at once but for the steps that hold them off.
  CommandEnd end(signals, (o.mode == Mode::LoadRights && !o.dryRun) || o.mode == Mode::SetPassword);
  if (o.mode == Mode::InitServer) return end.finish(initServer(o));
  const CommandStore named = commandStore(o);
  const wek40::StoreName& store = named.store;
  switch (o.mode) {
    case Mode::LoadRights:
      if (o.dryRun) return end.finish(previewLoad(o.modeFile, store));
      return end.finish(loadRights(o.modeFile, store, end));
    case Mode::SetPassword:
      return end.finish(setPassword(o.modeFile, store, end));
    case Mode::RightsHistory:
      return end.finish(printHistory(o, store));
    case Mode::RightsReport:
      return end.finish(printed(rightsReport(wek40::storeRights(store),
                                             o.modeFile == "users" ? ReportBy::Users : ReportBy::Groups,
                                             o.format == "csv" ? ReportFormat::Csv : ReportFormat::Text))
                            ? exitDone
                            : exitFailed);
    case Mode::BackupStore:
      wek40::backupStoreFile(store, o.modeFile);
      return end.finish(exitDone);
    case Mode::Grant:
    case Mode::Revoke:
      return end.finish(changeKey(o, store, grantingUser(named, std::move(password)), end, signals.fd()));
    default:
      return end.finish(dumpRights(o, named));
  }
}

}  // namespace host
