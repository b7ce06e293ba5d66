// The audit of a store file: a record for each change, in the change's
// transaction, append-only; the group's last change that a save is checked
// against; and a version-2 store brought to version 3 with its rights.
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "denta/session.hpp"
#include "rights_fixture.hpp"
#include "wek40/rights_store.hpp"

// POSIX leaves this declaration to the program; posix_spawn below passes it on, so the writer
// process runs with the test's own environment.
extern char** environ;

namespace {

using namespace std::chrono_literals;
using wek40::AuditAction;
using wek40::AuditRecord;
namespace fs = std::filesystem;

// A fixed instant, 2026-12-29 17:20:00 in UTC, so the times in records can be compared as exact
// text: start + 2s is expected back as "2026-12-29 17:20:02".
const auto start = std::chrono::sys_days{std::chrono::year{2026} / 12 / 29} + 17h + 20min;

// Runs SQL on a SQLite file directly, as another tool would: its error, "" when none.
std::string sqlite(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  // Opening creates the file when it does not exist yet, which the migration test relies on to
  // build its old store from nothing.
  sqlite3_open(file.c_str(), &db);
  char* error = nullptr;
  const int done = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  // The message belongs to SQLite, so it is copied into the string before sqlite3_free releases
  // it. Freeing null, as after a success, does nothing.
  std::string why = done == SQLITE_OK ? "" : (error ? error : "error");
  sqlite3_free(error);
  sqlite3_close(db);
  return why;
}

// One record as a line, for comparing: action, subject, before -> after, who.
std::string line(const AuditRecord& r) {
  // Fields that do not apply stay empty between their bars, as in "save P|?B1|ADM|| '1D' -> '2X'
  // by ANA". The quotes keep a trailing blank visible, so '0 ' differs from '0'.
  return std::string(wek40::auditActionName(r.action)) + " " + r.procedure + "|" + r.control + "|" +
         r.group + "|" + r.user + "|" + r.key + " '" + r.before + "' -> '" + r.after + "' by " +
         r.caller.user;
}

std::vector<std::string> lines(const std::vector<AuditRecord>& records) {
  std::vector<std::string> out;
  for (const AuditRecord& r : records) out.push_back(line(r));
  return out;
}

std::string upper(std::string text) {
  // The cast to unsigned char is required: toupper is undefined for a negative char other than
  // EOF, which a byte above 127 may be.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

class Audit : public suite_test::RightsTest {
 protected:
  void loadText(std::string_view text) {
    // This replaces the contents of the store file but does not put the store in force; tests that
    // ask for rights or save controls call loadRightsStore afterwards.
    wek40::copyTextIntoStore(folder.write("r.ini", text).string(), store);
  }
  std::vector<AuditRecord> history(const wek40::AuditFilter& filter = {}) const {
    return wek40::rightsHistory(store, filter);
  }
  static wek40::Caller ana(std::chrono::system_clock::time_point at = start) {
    return {"ana", "puesto-7", "WEK045", at};
  }

  // Built from the base class's folder, which is constructed before this member. Each test thus
  // gets its own store path.
  const wek40::StoreName store{wek40::StoreKind::File, (folder.path() / "rights.db").string()};
  // Commands are audited as the system account running them, folded as users are.
  const std::string me = upper(wek40::systemAccount());
};

TEST_F(Audit, ALoadRecordsEveryRowItChangesAndNoOther) {
  loadText("[user ana]\nallow = ZAPLO\nrights = Kove:TreeApp 1 1 1 0\n"
           "[procedure P]\noptions = 1\ncontrol = ?B1, ADM, 1D\n");
  // History comes oldest first, so this count marks where the second load's records begin; the
  // earlier ones are erased before comparing.
  const auto first = history().size();
  loadText("[user ana]\nallow = ZAPLO\nrights = Kove:TreeApp 1 0 1 0\n"
           "[procedure P]\noptions = 1\ncontrol = ?B2, ADM, 2X\n[group AUD]\n");
  std::vector<AuditRecord> records = history();
  records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(first));
  // ZAPLO and the options of P are the same in both texts and leave no record. ?B1 is missing from
  // the second text, so its answer goes to ''; ?B2 is new, so it comes from ''.
  EXPECT_EQ(lines(records), (std::vector<std::string>{
                                "load |||ANA|KOVE:TREEAPP '1 1 1 0' -> '1 0 1 0' by " + me,
                                "load P|?B1|ADM|| '1D' -> '' by " + me,
                                "load P|?B2|ADM|| '' -> '2X' by " + me,
                                "load ||AUD|| '' -> 'offered' by " + me,
                            }));
  EXPECT_EQ(records.front().caller.program, "kove-host --load-rights");
}

TEST_F(Audit, EachKindOfChangeIsRecordedWithoutAnyPasswordOrHash) {
  loadText("[user ana]\nallow = WEK045\n[procedure P]\ncontrol = ?B1, ADM, 1D\n");
  wek40::setStorePassword(store, "ana", "Secreta-9", ana());
  wek40::setStorePassword(store, "ana", "Secreta-10", ana());
  // Two failures within 60 seconds lock the user for 60 more. Secreta-9 was replaced by
  // Secreta-10, so both attempts fail; the second, at 17:20:01, adds a failure and a lock until
  // 17:21:01.
  const wek40::SignOnPolicy policy{.deny = 2, .interval = 60s, .unlock = 60s};
  wek40::signOnToStore(store, "ana", "Secreta-9", policy, ana());
  wek40::signOnToStore(store, "ana", "Secreta-9", policy, ana(start + 1s));
  wek40::signOnToStore(store, "nadie", "Secreta-9", policy, ana(start + 1s));
  wek40::loadRightsStore(store);
  // Read after the load and before the save: the save compares this with the group's last change
  // and goes through only if they still agree.
  const auto readAt = wek40::lastControlChange("P", "ADM");
  wek40::saveControlRights("P", "adm", {{"?B1", "2X"}, {"?B3", "0 "}}, ana(start + 2s), readAt);

  // The filter matches whoever a record is about and whoever made it: the failure for NADIE and
  // the two saves name ANA only as the caller.
  const std::vector<AuditRecord> records = history({.user = "ana"});
  std::vector<std::string> got = lines(records);
  EXPECT_EQ(got, (std::vector<std::string>{
                     "load |||ANA|WEK045 '' -> '0 0 0 0' by " + me,
                     "password |||ANA| '' -> 'set' by ANA",
                     "password |||ANA| 'set' -> 'set' by ANA",
                     "failure |||ANA| '' -> 'wrong password' by ANA",
                     "failure |||ANA| '' -> 'wrong password' by ANA",
                     "lock |||ANA| '' -> 'until 2026-12-29 17:21:01' by ANA",
                     "failure |||NADIE| '' -> 'unknown user' by ANA",
                     "save P|?B1|ADM|| '1D' -> '2X' by ANA",
                     "save P|?B3|ADM|| '' -> '0 ' by ANA",
                 }));
  EXPECT_EQ(records.back().when, "2026-12-29 17:20:02");
  EXPECT_EQ(records.back().caller.machine, "puesto-7");
  for (const AuditRecord& r : records) {
    for (const std::string& text : {r.before, r.after}) {
      // An encoded Argon2 hash begins with its algorithm's name, so this search would find a hash,
      // and the next one either password.
      EXPECT_EQ(text.find("argon"), std::string::npos) << line(r);
      EXPECT_EQ(text.find("Secreta"), std::string::npos) << line(r);
    }
  }
}

TEST_F(Audit, HistoryFiltersByUserAndDay) {
  loadText("[group AUD]\n");
  const auto day = std::chrono::sys_days{std::chrono::year{2024} / 3 / 1};
  // The two changes fall on either side of a day: ana's at 23:00 on 1 March, beto's at exactly
  // 00:00 on 3 March. The latter shows that the since day includes its first instant.
  wek40::setStorePassword(store, "ana", "Clave-1", ana(day + 23h));
  wek40::setStorePassword(store, "beto", "Clave-2", {"beto", "m", "p", day + 48h});
  EXPECT_EQ(history({.user = "BETO"}).size(), 1u);
  EXPECT_EQ(history({.user = "ana", .since = "2024-03-01"}).size(), 1u);
  EXPECT_EQ(history({.user = "ana", .since = "2024-03-02"}).size(), 0u);
  EXPECT_EQ(history({.user = "beto", .since = "2024-03-03"}).size(), 1u);
  // The load, made today, and beto's password.
  EXPECT_EQ(history({.since = "2024-03-02"}).size(), 2u);
  EXPECT_TRUE(history({.user = "carla"}).empty());
}

TEST_F(Audit, TheAuditRefusesEveryChangeButAppending) {
  loadText("[user ana]\nallow = WEK045\n");
  const auto before = history().size();
  for (const char* sql : {"UPDATE audit SET who = 'x'", "DELETE FROM audit WHERE id = 1", "DELETE FROM audit"}) {
    // The statements go straight to SQLite, past the wek40 functions, so the refusal has to come
    // from the store file itself.
    const std::string error = sqlite(store.name, sql);
    EXPECT_NE(error.find("append-only"), std::string::npos) << sql << ": " << error;
  }
  EXPECT_EQ(history().size(), before);
}

TEST_F(Audit, ASaveAfterAnotherAdministratorsIsRefusedAndSavesNothing) {
  loadText("[user ana]\nallow = WEK045\n[procedure Kove:TreeApp]\ncontrol = ?B1, OPE, 1D\n");
  wek40::loadRightsStore(store);
  // The load counts as a change of this group, so there is already a value to hold. It goes stale
  // once the writer process below saves.
  const auto readAt = wek40::lastControlChange("Kove:TreeApp", "OPE");
  ASSERT_TRUE(readAt);
  // Another program saves the same group meanwhile.
  std::vector<std::string> args{RIGHTS_STORE_WRITER, store.name, "?Otro", "1"};
  // posix_spawn takes a null-terminated array of char pointers. These point into the strings of
  // args, which must stay alive and unmodified until the call.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  ASSERT_EQ(::posix_spawn(&pid, RIGHTS_STORE_WRITER, nullptr, nullptr, argv.data(), environ), 0);
  int status = 0;
  // Waiting for the writer to exit ensures that its change is in the store before the save below
  // is tried.
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  try {
    wek40::saveControlRights("Kove:TreeApp", "OPE", {{"?B1", "2X"}}, ana(), readAt);
    ADD_FAILURE() << "saved over another administrator's change";
  } catch (const wek40::RightsChangedError& e) {
    // The writer runs under the same system account as this test, so its change carries that name.
    EXPECT_EQ(e.change().who, me);
    EXPECT_EQ(e.change(), wek40::lastControlChange("Kove:TreeApp", "OPE"));
  }
  // ?B1 still has its loaded answer, so the writer had not touched it either: the check covers the
  // whole group of a procedure, not single controls.
  EXPECT_EQ(wek40::controlAnswer("Kove:TreeApp", "?B1", "OPE"), "1D");
  // Another group's save is not held up by it; read again, the group saves.
  EXPECT_NO_THROW(wek40::saveControlRights("Kove:TreeApp", "ADM", {{"?B1", "2X"}}, ana(),
                                           wek40::lastControlChange("Kove:TreeApp", "ADM")));
  const auto now = wek40::lastControlChange("Kove:TreeApp", "OPE");
  const auto saved = wek40::saveControlRights("Kove:TreeApp", "OPE", {{"?B1", "2X"}}, ana(), now);
  EXPECT_EQ(wek40::controlAnswer("Kove:TreeApp", "?B1", "OPE"), "2X");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->who, "ANA");
  EXPECT_EQ(saved->when, "2026-12-29 17:20:00");
}

TEST_F(Audit, AVersion2StoreIsMigratedWithItsRights) {
  // Builds the old layout by hand, with user_version, a number SQLite keeps in the file for the
  // application's use, set to 2. The four rights bytes differ, so a migration that mixed up their
  // columns could be noticed.
  const std::string made = sqlite(
      store.name,
      "CREATE TABLE key_rights (user_name TEXT NOT NULL, key_name TEXT NOT NULL,"
      " a_adi INTEGER NOT NULL, a_mod INTEGER NOT NULL, a_bor INTEGER NOT NULL,"
      " a_veronly INTEGER NOT NULL, PRIMARY KEY (user_name, key_name));"
      "CREATE TABLE procedure_options (procedure_name TEXT PRIMARY KEY, answer TEXT NOT NULL);"
      "CREATE TABLE control_rights (procedure_name TEXT NOT NULL, control_name TEXT NOT NULL,"
      " group_name TEXT NOT NULL, answer TEXT NOT NULL, PRIMARY KEY (procedure_name, control_name, group_name));"
      "CREATE TABLE control_groups (group_name TEXT PRIMARY KEY);"
      "INSERT INTO key_rights VALUES ('ANA', 'KOVE:TREEAPP', 1, 2, 3, 4);"
      "INSERT INTO control_rights VALUES ('KOVE:TREEAPP', '?BUTTON1', 'OPE', '1D');"
      "INSERT INTO control_groups VALUES ('OPE'), ('AUD');"
      "PRAGMA user_version = 2;");
  ASSERT_EQ(made, "");
  wek40::loadRightsStore(store);
  EXPECT_NE(wek40::O_VERIFI("ana", "HV", "Kove:TreeApp"), 0);
  EXPECT_EQ(WEK::A_VERONLY.get(), 4);
  EXPECT_EQ(wek40::LEERSCC("HV", "Kove:TreeApp", "?Button1", "OPE"), "1D");
  // AUD has no control row, so it can only have come from control_groups. The answer is sorted,
  // although OPE was inserted first.
  EXPECT_EQ(wek40::controlGroups(), (std::vector<std::string>{"AUD", "OPE"}));
  // Version 3: no user has a password yet, and the audit starts empty.
  EXPECT_TRUE(history().empty());
  // Without a password set, sign-on is refused whatever is typed. This follows the check for an
  // empty history because setting a password adds a record.
  EXPECT_EQ(wek40::signOnToStore(store, "ana", "x", {}, ana()), wek40::SignOnAnswer::Refused);
  wek40::setStorePassword(store, "ana", "Clave-1", ana());
  EXPECT_EQ(wek40::signOnToStore(store, "ana", "Clave-1", {}, ana()), wek40::SignOnAnswer::Accepted);
}

}  // namespace
