// Store files and text files: schema versions, files that vanish or turn bad
// while in force, the text round trip, and several programs on one store file.
#include <spawn.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "denta/session.hpp"
#include "rights_fixture.hpp"
#include "wek40/rights_store.hpp"

extern char** environ;

namespace {

using suite_test::RightsTest;
namespace fs = std::filesystem;

constexpr std::string_view rights =
    "[user ana]\nallow = ZAPLO, Hup:BrwTHY\nrights = Kove:TreeApp 1 2 3 4\n[user beto]\nallow = WEK045\n"
    "[procedure Kove:TreeApp]\noptions = 1\ncontrol = ?Button1, OPE, \"1 \"\n"
    "control = ?Button7, ADM, 1D\n[procedure Rave:BrwOFI]\noptions = \"2 \"\n";

// Runs SQL on a SQLite file directly, as another tool would.
void sqlite(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int done = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  const std::string why = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(done, SQLITE_OK) << why;
}

int userVersion(const fs::path& file) {
  sqlite3* db = nullptr;
  sqlite3_stmt* s = nullptr;
  int version = -1;
  if (sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr) == SQLITE_OK &&
      sqlite3_step(s) == SQLITE_ROW)
    version = sqlite3_column_int(s, 0);
  sqlite3_finalize(s);
  sqlite3_close(db);
  return version;
}

class StoreFile : public RightsTest {
 protected:
  wek40::StoreName storeNamed(const std::string& name) const {
    return {wek40::StoreKind::File, (folder.path() / name).string()};
  }
  const wek40::StoreName store = storeNamed("rights.db");
  fs::path file() const { return store.name; }

  void makeStore(std::string_view text) {
    wek40::copyTextIntoStore(folder.write("rights.ini", text).string(), store);
  }
  // Message of the error the store gives when loaded.
  std::string loadError() {
    try {
      wek40::loadRightsStore(store);
    } catch (const wek40::RightsStoreError& e) {
      return e.what();
    }
    return "no error";
  }
};

TEST_F(StoreFile, AVersionOneStoreIsMigratedWithItsGroups) {
  sqlite(file(),
         "CREATE TABLE key_rights (user_name TEXT NOT NULL, key_name TEXT NOT NULL,"
         " a_adi INTEGER NOT NULL, a_mod INTEGER NOT NULL, a_bor INTEGER NOT NULL,"
         " a_veronly INTEGER NOT NULL, PRIMARY KEY (user_name, key_name));"
         "CREATE TABLE procedure_options (procedure_name TEXT PRIMARY KEY, answer TEXT NOT NULL);"
         "CREATE TABLE control_rights (procedure_name TEXT NOT NULL, control_name TEXT NOT NULL,"
         " group_name TEXT NOT NULL, answer TEXT NOT NULL,"
         " PRIMARY KEY (procedure_name, control_name, group_name));"
         "INSERT INTO key_rights VALUES ('ANA', 'ZAPLO', 1, 0, 0, 1);"
         "INSERT INTO procedure_options VALUES ('KOVE:TREEAPP', '0');"
         "INSERT INTO control_rights VALUES ('KOVE:TREEAPP', '?BUTTON1', 'OPE', '1D');"
         "INSERT INTO control_rights VALUES ('KOVE:TREEAPP', '?BUTTON7', 'ADM', '2X');"
         "PRAGMA user_version = 1;");
  wek40::loadRightsStore(store);
  EXPECT_EQ(userVersion(file()), 3);
  EXPECT_NE(wek40::O_VERIFI("ana", "HV", "ZAPLO"), 0);
  EXPECT_EQ(WEK::A_VERONLY.get(), 1);
  EXPECT_EQ(wek40::LEERSPR("HV", "Kove:TreeApp"), "0");
  EXPECT_EQ(wek40::LEERSCC("HV", "Kove:TreeApp", "?Button1", "OPE"), "1D");
  EXPECT_EQ(wek40::controlGroups(), (std::vector<std::string>{"ADM", "OPE"}));
  wek40::saveControlRights("Kove:TreeApp", "AUX", {{"?Button4", "1 "}});
  EXPECT_EQ(wek40::LEERSCC("HV", "Kove:TreeApp", "?Button4", "AUX"), "1 ");
}

TEST_F(StoreFile, ANewerStoreIsRefusedSayingWhy) {
  makeStore(rights);
  sqlite(file(), "PRAGMA user_version = 4");
  const std::string error = loadError();
  EXPECT_NE(error.find(file().string() + " has schema version 4, newer than this program's 3"),
            std::string::npos)
      << error;
  EXPECT_EQ(wek40::O_VERIFI("ana", "HV", "ZAPLO"), 0);
  EXPECT_EQ(userVersion(file()), 4);
}

TEST_F(StoreFile, ADatabaseOfSomethingElseIsNotTakenForAStore) {
  sqlite(file(), "CREATE TABLE empleados (nombre TEXT)");
  EXPECT_NE(loadError().find("is not a rights store"), std::string::npos);
  folder.write("rights.db", "not a database at all, only text that is long enough to have a header");
  EXPECT_NE(loadError().find("not a database"), std::string::npos);
  EXPECT_EQ(wek40::O_VERIFI("ana", "HV", "ZAPLO"), 0);
}

TEST_F(StoreFile, AMissingStoreIsNotCreatedByLoading) {
  EXPECT_NE(loadError().find("does not exist"), std::string::npos);
  EXPECT_FALSE(fs::exists(file()));
}

// A store made from its seed text: made once, never over one that exists, and
// nothing left behind when the text is bad.
TEST_F(StoreFile, AStoreIsMadeFromItsSeedOnlyWhenMissing) {
  const std::string seed = folder.write("seed.ini", rights).string();
  wek40::createStoreFileFrom(seed, store.name);
  wek40::loadRightsStore(store);
  EXPECT_NE(wek40::O_VERIFI("ana", "HV", "ZAPLO"), 0);
  wek40::saveControlRights("Kove:TreeApp", "ADM", {{"?Button8", "1D"}});
  wek40::createStoreFileFrom(seed, store.name);
  EXPECT_EQ(wek40::LEERSCC("HV", "Kove:TreeApp", "?Button8", "ADM"), "1D");
  for (const auto& entry : fs::directory_iterator(folder.path()))
    EXPECT_EQ(entry.path().string().find(".new-"), std::string::npos) << entry.path();
}

TEST_F(StoreFile, ABadSeedMakesNoStore) {
  const std::string seed = folder.write("seed.ini", "[user ana]\nallow ZAPLO\n").string();
  EXPECT_THROW(wek40::createStoreFileFrom(seed, store.name), wek40::RightsFileError);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1)
      << "only the seed is left";
}

// Answers while in force: a store that vanishes refuses everything and says so;
// one put back answers again.
TEST_F(StoreFile, AStoreThatVanishesRefusesEverythingUntilItIsBack) {
  makeStore(rights);
  wek40::loadRightsStore(store);
  ASSERT_NE(wek40::O_VERIFI("ana", "HV", "ZAPLO"), 0);
  fs::rename(file(), folder.path() / "moved.db");
  EXPECT_EQ(wek40::O_VERIFI("ana", "HV", "ZAPLO"), 0);
  EXPECT_EQ(wek40::LEERSPR("HV", "Rave:BrwOFI"), "1");
  EXPECT_EQ(wek40::LEERSCC("HV", "Kove:TreeApp", "?Button8", "ADM"), "1 ");
  EXPECT_THROW(wek40::controlGroups(), wek40::RightsStoreError);
  EXPECT_THROW(wek40::saveControlRights("Kove:TreeApp", "ADM", {{"?Button8", "1D"}}),
               wek40::RightsStoreError);
  EXPECT_NE(wek40::rightsProblem().find(file().string() + ": has vanished"), std::string::npos)
      << wek40::rightsProblem();
  makeStore("[user ana]\nallow = WEK045\n");
  EXPECT_NE(wek40::O_VERIFI("ana", "HV", "WEK045"), 0);
  EXPECT_EQ(wek40::rightsProblem(), "");
}

TEST_F(StoreFile, AStoreReplacedByAnythingElseRefusesEverything) {
  makeStore(rights);
  wek40::loadRightsStore(store);
  ASSERT_NE(wek40::O_VERIFI("ana", "HV", "ZAPLO"), 0);
  const auto garbage = folder.write("garbage.db", std::string(4096, 'x'));
  fs::rename(garbage, file());
  EXPECT_EQ(wek40::O_VERIFI("ana", "HV", "ZAPLO"), 0);
  EXPECT_NE(wek40::rightsProblem().find("not a database"), std::string::npos) << wek40::rightsProblem();
}

TEST_F(StoreFile, ATextFileThatVanishesOrTurnsBadRefusesEverything) {
  const auto text = folder.write("rights.ini", rights);
  wek40::loadRightsFile(text.string());
  ASSERT_NE(wek40::O_VERIFI("ana", "HV", "ZAPLO"), 0);

  folder.write("rights.ini", "[user ana]\nallow = ZAPLO\nallow = WEK045,,\n");
  EXPECT_EQ(wek40::O_VERIFI("ana", "HV", "ZAPLO"), 0);
  EXPECT_NE(wek40::rightsProblem().find(text.string() + ":3: empty key"), std::string::npos)
      << wek40::rightsProblem();

  fs::remove(text);
  EXPECT_EQ(wek40::O_VERIFI("ana", "HV", "ZAPLO"), 0);
  EXPECT_NE(wek40::rightsProblem().find("has vanished"), std::string::npos);

  // Put right again, it holds once more, as written now.
  folder.write("rights.ini", "[user ana]\nallow = WEK045\n");
  EXPECT_EQ(wek40::O_VERIFI("ana", "HV", "ZAPLO"), 0);
  EXPECT_NE(wek40::O_VERIFI("ana", "HV", "WEK045"), 0);
  EXPECT_EQ(wek40::rightsProblem(), "");
}

TEST_F(StoreFile, AStoreRoundTripsThroughTextUnchanged) {
  // With a group named by no control line, and a name outside ASCII.
  makeStore(std::string(rights) + "[user jos\xc3\xa9]\nallow = Hup:BrwTHY\n[group AUX]\n");
  const std::string text = wek40::storeAsText(store);
  const auto written = folder.write("written.ini", text);
  const auto copy = storeNamed("copy.db");
  wek40::copyTextIntoStore(written.string(), copy);
  EXPECT_EQ(wek40::storeAsText(copy), text);
  // And the text says what the first file did.
  wek40::loadRightsStore(copy);
  EXPECT_NE(wek40::O_VERIFI("ana", "HV", "KOVE:TREEAPP"), 0);
  EXPECT_EQ(WEK::A_BOR.get(), 3);
  EXPECT_EQ(wek40::LEERSPR("HV", "Rave:BrwOFI"), "2 ");
  EXPECT_EQ(wek40::LEERSCC("HV", "Kove:TreeApp", "?Button1", "OPE"), "1 ");
  EXPECT_EQ(wek40::O_VERIFI("beto", "HV", "WEK045"), 1);
  EXPECT_NE(wek40::O_VERIFI("JOS\xc9", "HV", "HUP:BRWTHY"), 0);
  EXPECT_EQ(wek40::controlGroups(), (std::vector<std::string>{"ADM", "AUX", "OPE"}));
}

TEST_F(StoreFile, ANameTheTextCannotCarryIsRefusedNotWrittenWrong) {
  makeStore(rights);
  wek40::loadRightsStore(store);
  wek40::saveControlRights("Kove:TreeApp", "OPE", {{"?Uno,Dos", "1D"}});
  try {
    wek40::storeAsText(store);
    FAIL() << "written";
  } catch (const wek40::RightsStoreError& e) {
    EXPECT_NE(std::string(e.what()).find("'?UNO,DOS' cannot be written as text"), std::string::npos)
        << e.what();
  }
}

// Another program, started on the same store file.
class Writer {
 public:
  explicit Writer(std::vector<std::string> args) {
    args.insert(args.begin(), RIGHTS_STORE_WRITER);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&pid_, RIGHTS_STORE_WRITER, nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
  }
  ~Writer() { exitCode(); }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  int exitCode() {
    if (pid_ > 0) {
      int status = 0;
      if (::waitpid(pid_, &status, 0) == pid_) code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
      pid_ = -1;
    }
    return code_;
  }

 private:
  pid_t pid_ = -1;
  int code_ = -1;
};

TEST_F(StoreFile, TwoProgramsWritingAtOnceLoseNothing) {
  makeStore(rights);
  constexpr int each = 150;
  Writer first({store.name, "?A", std::to_string(each)});
  Writer second({store.name, "?B", std::to_string(each)});
  ASSERT_EQ(first.exitCode(), 0);
  ASSERT_EQ(second.exitCode(), 0);
  wek40::loadRightsStore(store);
  int saved = 0;
  for (int i = 0; i < each; ++i) {
    saved += wek40::controlAnswer("Kove:TreeApp", "?A" + std::to_string(i), "OPE") == "1D";
    saved += wek40::controlAnswer("Kove:TreeApp", "?B" + std::to_string(i), "OPE") == "1D";
  }
  EXPECT_EQ(saved, 2 * each);
  EXPECT_EQ(wek40::LEERSCC("HV", "Kove:TreeApp", "?Button7", "ADM"), "1D");
}

// The writer runs as a user without write permission on the file (nobody when
// the tests run as root); the folder is open to it.
TEST_F(StoreFile, AReadOnlyStoreRefusesASaveAndKeepsItsRights) {
  makeStore(rights);
  const std::string before = wek40::storeAsText(store);
  fs::permissions(folder.path(), fs::perms::all);
  fs::permissions(file(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  Writer writer({store.name, "?A", "1", "--unprivileged"});
  EXPECT_EQ(writer.exitCode(), 3);
  EXPECT_EQ(wek40::storeAsText(store), before);
}

}  // namespace
