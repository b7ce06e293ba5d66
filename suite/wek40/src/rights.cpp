// The rights questions of the suite, answered from the rights store in force.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "denta/session.hpp"
#include "postgres_connection.hpp"
#include "postgres_rights_store.hpp"
#include "audit.hpp"
#include "rights_difference.hpp"
#include "rights_store.hpp"
#include "rt/journal.hpp"
#include "sql_rights_store.hpp"
#include "sqlite_connection.hpp"
#include "rt/text.hpp"
#include "sign_on_log.hpp"
#include "store_file.hpp"
#include "wek40/wek40.hpp"

namespace wek40 {
namespace {

// Process-wide: the store in force and what is wrong with it now. A question
// holds its own reference, so a load running at the same time never shows it
// half a store.
std::mutex inForceMutex;
std::shared_ptr<RightsStore> inForce;
std::string problemNow;
// Moves on whenever the rights in force may have changed in this process (another
// store put in force, control rights saved): a snapshot taken before is read again.
std::atomic<std::uint64_t> rightsGeneration{0};

std::shared_ptr<RightsStore> storeInForce() {
  std::lock_guard lock(inForceMutex);
  return inForce;
}

void setStore(std::shared_ptr<RightsStore> store) {
  std::lock_guard lock(inForceMutex);
  inForce = std::move(store);
  problemNow.clear();
  ++rightsGeneration;
}

void noteProblem(const std::string& problem) {
  std::lock_guard lock(inForceMutex);
  if (problem == problemNow) return;
  problemNow = problem;
  if (!problem.empty()) std::cerr << "wek40: " << problem << "; every right is refused\n";
}

// ask(store), noting whether the store failed; a failure is passed on.
template <class Ask>
auto asked(RightsStore& store, Ask&& ask) {
  try {
    auto answer = ask(store);
    noteProblem({});
    return answer;
  } catch (const RightsStoreError& e) {
    noteProblem(e.what());
    throw;
  }
}

}  // namespace

struct RightsSnapshotScope::Taken {
  std::string user, procedure;  // folded
  std::uint64_t generation = 0;
  std::optional<RightsSnapshot> snapshot;  // none: asked question by question
  Taken* outer = nullptr;                  // the scope this one hides
};

namespace {

// The innermost scope of this thread.
thread_local RightsSnapshotScope::Taken* scopeInUse = nullptr;

void takeSnapshot(RightsSnapshotScope::Taken& taken) {
  // The generation first: a change made while the store is read shows at the next question.
  taken.generation = rightsGeneration.load();
  taken.snapshot.reset();
  const auto store = storeInForce();
  if (!store) return;
  try {
    taken.snapshot = store->snapshot(taken.user, taken.procedure);
  } catch (const RightsStoreError&) {
    // Each question then finds, and says, what is wrong, as it would without a snapshot.
  }
}

const RightsSnapshot* snapshotInUse() {
  RightsSnapshotScope::Taken* taken = scopeInUse;
  if (!taken) return nullptr;
  if (taken->generation != rightsGeneration.load()) takeSnapshot(*taken);
  return taken->snapshot ? &*taken->snapshot : nullptr;
}

// Answers ask(answers) from this thread's snapshot when it holds the question
// (holds(snapshot)), else from the store in force; refused when nothing is loaded
// or the store fails.
template <class Answer, class Holds, class Ask>
Answer answerOr(const Answer& refused, Holds&& holds, Ask&& ask) {
  if (const RightsSnapshot* snapshot = snapshotInUse(); snapshot && holds(*snapshot)) {
    noteProblem({});
    return ask(*snapshot);
  }
  const auto store = storeInForce();
  if (!store) return refused;
  try {
    return asked(*store, ask);
  } catch (const RightsStoreError&) {
    return refused;
  }
}

// Answers when nothing is loaded: per-option checks on, every control hidden.
constexpr std::string_view checkedOptions = "1";
constexpr std::string_view hiddenControl = "1 ";
// A control the store does not restrict.
constexpr std::string_view unrestrictedControl = "0 ";

std::string str(std::string_view s) { return std::string(s); }

// "file:line: what", or "file: what" when no line is concerned.
std::string located(const std::string& file, int line, const std::string& what) {
  return line > 0 ? file + ":" + std::to_string(line) + ": " + what : file + ": " + what;
}

// Rights of an earlier store stay in force only if this one could replace them.
template <class Open>
void replaceInForce(Open&& open) {
  try {
    setStore(open());
  } catch (...) {
    unloadRights();
    throw;
  }
}

// Whether a snapshot was taken for this user or procedure.
auto ofUser(const std::string& user) {
  return [&user](const RightsSnapshot& s) { return s.user == user; };
}
auto ofProcedure(const std::string& procedure) {
  return [&procedure](const RightsSnapshot& s) { return s.procedure == procedure; };
}

std::string answerOfControl(std::string_view procedure, std::string_view control,
                            std::string_view group) {
  const std::string keyed = folded(procedure);
  return answerOr(str(hiddenControl), ofProcedure(keyed), [&](auto& answers) {
    return answers.controlAnswer(keyed, folded(control), folded(group)).value_or(str(unrestrictedControl));
  });
}

// The store the security definition works on, held while it works (a load may
// replace the one in force meanwhile); none loaded is a store problem too.
std::shared_ptr<RightsStore> loadedStore() {
  auto store = storeInForce();
  if (!store) throw RightsStoreError("no rights store is loaded");
  return store;
}

void checkSaved(std::string_view procedure, std::string_view group,
                const std::vector<ControlRight>& rights) {
  if (folded(procedure).empty()) throw RightsStoreError("no procedure named");
  if (folded(group).empty()) throw RightsStoreError("no group named");
  for (const ControlRight& right : rights) {
    if (folded(right.control).empty()) throw RightsStoreError("a control without a name");
    if (right.answer.empty() || right.answer.size() > 2)
      throw RightsStoreError("the answer for " + right.control + " must be one or two characters");
  }
}

// The caller as the store keeps users: folded.
Caller keyedCaller(Caller caller) {
  caller.user = folded(caller.user);
  return caller;
}

}  // namespace

RightsSnapshotScope::RightsSnapshotScope(std::string_view user, std::string_view procedure)
    : taken_(std::make_unique<Taken>(Taken{folded(user), folded(procedure), 0, std::nullopt, scopeInUse})) {
  takeSnapshot(*taken_);
  scopeInUse = taken_.get();
}

RightsSnapshotScope::~RightsSnapshotScope() { scopeInUse = taken_->outer; }

RightsFileError::RightsFileError(const std::string& file, int line, const std::string& what)
    : RightsError(located(file, line, what)), file_(file), line_(line) {}

void loadRightsFile(const std::string& path) {
  replaceInForce([&] { return openTextRights(path); });
}

void loadRightsStore(const StoreName& store) {
  replaceInForce([&] { return openStore(store, false); });
}

void unloadRights() { setStore(nullptr); }

std::vector<RightsChange> copyTextIntoStore(const std::string& textFile, const StoreName& store,
                                            const std::function<void()>& beforeCommit) {
  const RightsTable table = readRightsFile(textFile);
  const Caller loading = keyedCaller(callerNow(systemAccount(), "kove-host --load-rights"));
  std::vector<RightsChange> changes;
  const auto fill = [&](RightsStore& made) { changes = made.replace(table, loading, beforeCommit); };
  if (store.kind == StoreKind::File && createStoreFile(store.name, fill)) return changes;
  return openStore(store, true)->replace(table, loading, beforeCommit);
}

std::vector<RightsChange> textIntoStoreChanges(const std::string& textFile, const StoreName& store) {
  const RightsTable table = readRightsFile(textFile);
  if (store.kind == StoreKind::Server) return rightsDifference(openStore(store, false)->table(), table);
  if (!std::filesystem::exists(store.name)) return rightsDifference({}, table);
  return rightsDifference(makeSqlRightsStore(openSqliteCopy(store.name))->table(), table);
}

void createStoreFileFrom(const std::string& textFile, const std::string& storeFile,
                         const std::string& password) {
  createStoreFile(storeFile, [&](RightsStore& made) {
    const RightsTable table = readRightsFile(textFile);
    const Caller seeding = keyedCaller(callerNow(systemAccount(), "kove-host seed"));
    made.replace(table, seeding);
    if (!password.empty())
      for (const auto& [user, keys] : table.users) made.setPassword(user, password, seeding);
  });
}

std::string storeAsText(const StoreName& store) { return rightsText(openStore(store, false)->table()); }

bool conninfoHoldsPassword(const std::string& conninfo) { return holdsSecret(conninfo); }

std::string rightsProblem() {
  std::lock_guard lock(inForceMutex);
  return problemNow;
}

std::vector<std::string> controlGroups() {
  return asked(*loadedStore(), [](RightsStore& s) { return s.groups(); });
}

std::string controlAnswer(std::string_view procedure, std::string_view control,
                          std::string_view group) {
  return answerOfControl(procedure, control, group);
}

std::optional<LastChange> saveControlRights(std::string_view procedure, std::string_view group,
                                            const std::vector<ControlRight>& rights,
                                            const Caller& caller,
                                            const std::optional<LastChange>& readAt) {
  checkSaved(procedure, group, rights);
  std::vector<ControlRight> keyed;
  for (const ControlRight& right : rights) keyed.push_back({folded(right.control), right.answer});
  const auto saved = loadedStore()->saveControls(folded(procedure), folded(group), keyed,
                                                 keyedCaller(caller), readAt);
  ++rightsGeneration;
  return saved;
}

void saveControlRights(std::string_view procedure, std::string_view group,
                       const std::vector<ControlRight>& rights) {
  // Whatever changed since: a save that meets another's is made again after it.
  for (;;) {
    try {
      saveControlRights(procedure, group, rights, callerNow(systemAccount(), "kove"),
                        lastControlChange(procedure, group));
      return;
    } catch (const RightsChangedError&) {
    }
  }
}

std::optional<LastChange> lastControlChange(std::string_view procedure, std::string_view group) {
  return asked(*loadedStore(), [&](RightsStore& s) {
    return s.lastControlChange(folded(procedure), folded(group));
  });
}

bool sameUser(std::string_view a, std::string_view b) { return folded(a) == folded(b); }

SignOnAnswer signOnToStore(const StoreName& store, std::string_view user, const std::string& password,
                           const SignOnPolicy& policy, const Caller& caller) {
  if (folded(user).empty()) return SignOnAnswer::Refused;
  if (store.kind == StoreKind::Server) return signOnToServer(store, user, password);
  return openStore(store, false)->signOn(folded(user), password, policy, keyedCaller(caller));
}

void setStorePassword(const StoreName& store, std::string_view user, const std::string& password,
                      const Caller& caller) {
  if (folded(user).empty()) throw RightsStoreError("no user named");
  openStore(store, false)->setPassword(folded(user), password, keyedCaller(caller));
}

SignOnState storeSignOnState(const StoreName& store, std::string_view user) {
  return openStore(store, false)->signOnState(folded(user), std::chrono::system_clock::now());
}

namespace {

// The store opened as admin signs on to it, handed to change with the caller
// as the store keeps users. A caller who is no security administrator is told
// to the system log: a server refuses in the transaction it rolls back, so the
// client's log is the one that keeps it (a store file audits it as well).
template <class Change>
RightsChange asAdministrator(const StoreName& store, const Administrator& admin, const CheckedGrant& grant,
                             bool revoking, Change&& change) {
  const Caller caller = keyedCaller(admin.caller);
  const auto logged = [&](auto&& run) {
    try {
      return run();
    } catch (const NotSecurityAdministratorError&) {
      logRefusedKeyChange(caller, keyChangeAsked(revoking, grant.bytes), grant.user, grant.key);
      throw;
    }
  };
  if (store.kind == StoreKind::Server) {
    StoreName login = store;
    login.login = {admin.caller.user, admin.password};
    try {
      return logged([&] { return change(*openStore(login, false), caller); });
    } catch (const ServerSignOnRefused& e) {
      throw SignOnRefusedError(SignOnAnswer::Refused, e.what());
    }
  }
  if (caller.user.empty()) throw SignOnRefusedError(SignOnAnswer::Refused, "no user to sign on as");
  const auto opened = openStore(store, false);
  const SignOnAnswer answer = opened->signOn(caller.user, admin.password, admin.policy, caller);
  if (answer == SignOnAnswer::Locked) throw SignOnRefusedError(answer, "locked after too many failed sign-ons");
  if (answer != SignOnAnswer::Accepted) throw SignOnRefusedError(answer, "wrong user or password");
  return logged([&] { return change(*opened, caller); });
}

}  // namespace

void checkKeyGrant(const KeyGrant& grant, bool revoking) {
  if (checkedGrant(grant).bytes && revoking) throw RightsError("a revoke takes no bytes");
}

RightsChange grantKey(const StoreName& store, const Administrator& admin, const KeyGrant& grant) {
  const CheckedGrant checked = checkedGrant(grant);
  return asAdministrator(store, admin, checked, false, [&](RightsStore& opened, const Caller& caller) {
    return opened.grantKey(checked.user, checked.key, checked.bytes, caller);
  });
}

RightsChange revokeKey(const StoreName& store, const Administrator& admin, const KeyGrant& grant) {
  checkKeyGrant(grant, true);
  const CheckedGrant checked = checkedGrant(grant);
  return asAdministrator(store, admin, checked, true, [&](RightsStore& opened, const Caller& caller) {
    return opened.revokeKey(checked.user, checked.key, caller);
  });
}

std::vector<AuditRecord> rightsHistory(const StoreName& store, const AuditFilter& filter) {
  AuditFilter keyed = filter;
  if (keyed.user) keyed.user = folded(*keyed.user);
  return openStore(store, false)->history(keyed);
}

BYTE O_VERIFI(std::string_view user, std::string_view application, std::string_view key) {
  const std::string keyedUser = folded(user);
  const std::optional<KeyRights> grant =
      answerOr(std::optional<KeyRights>{}, ofUser(keyedUser),
               [&](auto& answers) { return answers.keyRights(keyedUser, folded(key)); });
  const KeyRights bytes = grant.value_or(KeyRights{});
  WEK::A_ADI = bytes.add;
  WEK::A_MOD = bytes.change;
  WEK::A_BOR = bytes.remove;
  WEK::A_VERONLY = bytes.viewOnly;
  const BYTE answer = grant ? 1 : 0;
  rt::journal().record("O_VERIFI", {str(user), str(application), str(key), answer ? "1" : "0"});
  return answer;
}

std::string LEERSPR(std::string_view application, std::string_view procedure) {
  const std::string keyed = folded(procedure);
  const std::string answer = answerOr(str(checkedOptions), ofProcedure(keyed), [&](auto& answers) {
    return answers.optionsAnswer(keyed).value_or(str(checkedOptions));
  });
  rt::journal().record("LEERSPR", {str(application), str(procedure), answer});
  return answer;
}

// The option byte narrows nothing in this library: rights are per group and control.
std::string LEERSCC(std::string_view application, std::string_view procedure,
                    std::string_view control, std::string_view group, std::optional<BYTE>) {
  const std::string answer = answerOfControl(procedure, control, group);
  rt::journal().record("LEERSCC",
                       {str(application), str(procedure), str(control), str(group), answer});
  return answer;
}

void O_TRAERTF(std::string_view name, std::string_view application, std::string_view module,
               std::string_view procedure) {
  // The suite would bring up the procedure's technical document here; without the
  // document store there is nothing to show, so the request is only recorded.
  rt::journal().record("O_TRAERTF", {str(name), str(application), str(module), str(procedure)});
}

}  // namespace wek40
