// Store files and text files: schema versions, files that vanish or turn bad
// while in force, the text round trip, and several programs on one store file.
#include <spawn.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "denta/session.hpp"
#include "child_process.hpp"
#include "rights_fixture.hpp"
#include "wek40/rights_store.hpp"

// Changes store files and text files from outside wek40 and checks what it then answers. The
// fixture keeps one store, rights.db, in the test's folder: makeStore fills it from text and
// loadRightsStore puts it in force. Later questions follow the file as it stands at that moment,
// so tests rename, rewrite or replace it between questions without loading again. While it cannot
// be read, rights are refused and rightsProblem() gives the reason. Some tests start a second
// program on the store, which receives this process's environment through environ.
extern char** environ;

namespace {

// A store made now turned back into one of version 2: without the tables that
// version 3 added.
constexpr std::string_view versionTwoOnly = "DROP TABLE users; DROP TABLE audit; PRAGMA user_version = 2;";

using suite_test::RightsTest;
namespace fs = std::filesystem;

constexpr std::string_view rights =
    "[user ana]\nallow = ZAPLO, Hup:BrwTHY\nrights = Kove:TreeApp 1 2 3 4\n[user beto]\nallow = WEK045\n"
    "[procedure Kove:TreeApp]\noptions = 1\ncontrol = ?Button1, OPE, \"1 \"\n"
    "control = ?Button7, ADM, 1D\n[procedure Rave:BrwOFI]\noptions = \"2 \"\n";

// Runs SQL on a SQLite file directly, as another tool would.
void sqlite(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  // sqlite3_open creates the file when it is missing, which lets tests build a database from
  // nothing.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int done = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  // The message belongs to SQLite and is freed on the next line, so it is copied first; it is null
  // when the SQL succeeded.
  const std::string why = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  // Checked last because a failed ASSERT returns at once, which would leave the database open.
  ASSERT_EQ(done, SQLITE_OK) << why;
}

// Returns -1 if opening, preparing or stepping fails. Finalize and close run in every case; SQLite
// accepts a null statement or handle there.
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

// The first column of every row, as another tool reads it.
std::vector<std::string> texts(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_stmt* s = nullptr;
  std::vector<std::string> rows;
  if (sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
      sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK) {
    while (sqlite3_step(s) == SQLITE_ROW)
      rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  return rows;
}

class StoreFile : public RightsTest {
 protected:
  wek40::StoreName storeNamed(const std::string& name) const {
    return {wek40::StoreKind::File, (folder.path() / name).string()};
  }
  // Uses the folder of the base class, which is constructed before the members of this class.
  const wek40::StoreName store = storeNamed("rights.db");
  fs::path file() const { return store.name; }

  // Goes through rights.ini in the same folder, overwriting it, and also works again after the
  // store has been moved away.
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
    // Returned as text so that a test searching for a message fails with readable output when the
    // load unexpectedly succeeds.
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

// Version 2 kept names as Windows-1252 bytes; version 3 keeps UTF-8, which other
// tools read.
TEST_F(StoreFile, AVersionTwoStoreGetsItsNamesInUtf8) {
  makeStore(rights);
  sqlite(file(),
         "DELETE FROM key_rights; DELETE FROM procedure_options; DELETE FROM control_rights;"
         "DELETE FROM control_groups;"
         "INSERT INTO key_rights VALUES (CAST(x'4a4f53c9' AS TEXT), 'ZAPLO', 0, 0, 0, 1);"
         "INSERT INTO key_rights VALUES (CAST(x'4d55d14f5a' AS TEXT), CAST(x'4ed34d494e41' AS TEXT), 1, 2, 0, 0);"
         "INSERT INTO procedure_options VALUES (CAST(x'4ed34d494e41' AS TEXT), CAST(x'53ed' AS TEXT));"
         "INSERT INTO control_rights VALUES (CAST(x'4ed34d494e41' AS TEXT), CAST(x'3f41d14f' AS TEXT),"
         " CAST(x'41d14f' AS TEXT), '1D');"
         "INSERT INTO control_groups VALUES (CAST(x'41d14f' AS TEXT));" +
             std::string(versionTwoOnly));
  wek40::loadRightsStore(store);
  EXPECT_EQ(userVersion(file()), 3);
  EXPECT_NE(wek40::O_VERIFI("jos\xe9", "HV", "ZAPLO"), 0);
  EXPECT_EQ(WEK::A_VERONLY.get(), 1);
  EXPECT_NE(wek40::O_VERIFI("Mu\xf1oz", "HV", "N\xf3mina"), 0);
  EXPECT_EQ(WEK::A_MOD.get(), 2);
  EXPECT_EQ(wek40::LEERSPR("HV", "N\xf3mina"), "S\xed");
  EXPECT_EQ(wek40::LEERSCC("HV", "N\xf3mina", "?A\xf1o", "a\xf1o"), "1D");
  EXPECT_EQ(wek40::controlGroups(), (std::vector<std::string>{"A\xd1O"}));
  // What another tool reads: UTF-8.
  EXPECT_EQ(texts(file(), "SELECT user_name || '|' || key_name FROM key_rights"
                          " UNION ALL SELECT procedure_name || '|' || answer FROM procedure_options"
                          " UNION ALL SELECT control_name || '|' || group_name FROM control_rights"
                          " ORDER BY 1"),
            (std::vector<std::string>{"?A\xc3\x91O|A\xc3\x91O", "JOS\xc3\x89|ZAPLO",
                                      "MU\xc3\x91OZ|N\xc3\x93MINA", "N\xc3\x93MINA|S\xc3\xad"}));
}

// What a load would change, asked of a store of an older version, is told as the
// migrated store would answer, and the file keeps every byte and its version:
// the migration runs on a copy in memory.
TEST_F(StoreFile, ADryRunOnAnOlderStoreChangesNotOneByteOfIt) {
  // Each older store, and what loading the text into it would change once migrated.
  struct Older {
    int version;
    std::string sql;
    std::vector<std::string> changes;
  };
  const std::vector<Older> olders{
      // Without control_groups: the migration fills it from the controls, so no group is new.
      {1,
       "DROP TABLE control_groups; " + std::string(versionTwoOnly) + " PRAGMA user_version = 1;",
       {"ANA|HUP:BRWTHY|0 0 0 0|", "ANA|KOVE:TREEAPP|1 2 3 4|", "BETO|WEK045|0 0 0 0|", "JOS\xc9|WEK045||1 0 0 0"}},
      // Names as Windows-1252 bytes (JOSÉ), read as the migration rewrites them.
      {2,
       "UPDATE key_rights SET user_name = CAST(x'4a4f53c9' AS TEXT) WHERE user_name = 'BETO';" +
           std::string(versionTwoOnly),
       {"ANA|HUP:BRWTHY|0 0 0 0|", "ANA|KOVE:TREEAPP|1 2 3 4|", "JOS\xc9|WEK045|0 0 0 0|1 0 0 0"}},
  };
  const std::string text =
      folder.write("new.ini", "[user ana]\nallow = ZAPLO\n[user jos\xc3\xa9]\nrights = WEK045 1 0 0 0\n"
                              "[procedure Kove:TreeApp]\noptions = 1\ncontrol = ?Button1, OPE, \"1 \"\n"
                              "control = ?Button7, ADM, 1D\n[procedure Rave:BrwOFI]\noptions = \"2 \"\n")
          .string();
  for (const Older& older : olders) {
    SCOPED_TRACE("version " + std::to_string(older.version));
    fs::remove(file());
    makeStore(rights);
    sqlite(file(), older.sql);
    const std::string bytes = testing_support::readFile(file());
    ASSERT_FALSE(bytes.empty());
    std::vector<std::string> changes;
    for (const wek40::RightsChange& c : wek40::textIntoStoreChanges(text, store))
      changes.push_back(c.user + "|" + c.key + "|" + c.before + "|" + c.after);
    EXPECT_EQ(changes, older.changes);
    EXPECT_EQ(testing_support::readFile(file()), bytes) << "the dry run changed the file";
    EXPECT_EQ(userVersion(file()), older.version);
    EXPECT_EQ(fs::directory_entry(file().string() + "-journal").exists(), false);
  }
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

TEST_F(StoreFile, AVersionNoProgramWritesIsRefusedSayingWhy) {
  makeStore(rights);
  for (const char* version : {"-1", "-2147483648"}) {
    sqlite(file(), std::string("PRAGMA user_version = ") + version);
    const std::string error = loadError();
    EXPECT_NE(error.find(file().string() + " has schema version " + version + ", which no kove-host writes"),
              std::string::npos)
        << error;
    EXPECT_EQ(wek40::O_VERIFI("ana", "HV", "ZAPLO"), 0);
  }
}

// A trigger that deletes every key right when the host saves: the store that
// holds it is refused at open, before anything runs on it.
TEST_F(StoreFile, AVersionTwoStoreWithATriggerOfItsOwnIsRefused) {
  makeStore(rights);
  sqlite(file(), std::string(versionTwoOnly) +
                     "CREATE TRIGGER keep_it_short AFTER INSERT ON control_rights"
                 " BEGIN DELETE FROM key_rights; END;");
  const std::string error = loadError();
  EXPECT_NE(error.find(file().string() + " holds what its schema (version 2) does not: trigger keep_it_short"),
            std::string::npos)
      << error;
  EXPECT_EQ(wek40::O_VERIFI("ana", "HV", "ZAPLO"), 0);
  EXPECT_EQ(userVersion(file()), 2);
  EXPECT_EQ(texts(file(), "SELECT count(*) FROM key_rights"), (std::vector<std::string>{"4"}));
}

// A row no question can use is refused, never granted: the rights in force
// are refused and the problem is told.
enum class Asked { Verify, Options, Control, Dump };

struct BadRow {
  const char* name;
  const char* sql;
  Asked asked;
  const char* problem;
};

constexpr BadRow badRows[] = {
    {"ByteOf256", "UPDATE key_rights SET a_adi = 256 WHERE key_name = 'ZAPLO'", Asked::Verify,
     "rights byte '256' is not 0 to 255"},
    {"NegativeByte", "UPDATE key_rights SET a_veronly = -1 WHERE key_name = 'ZAPLO'", Asked::Verify,
     "rights byte '-1'"},
    {"ByteNotANumber", "UPDATE key_rights SET a_mod = '1x' WHERE key_name = 'ZAPLO'", Asked::Verify,
     "rights byte '1x'"},
    {"EmptyControlAnswer", "UPDATE control_rights SET answer = '' WHERE control_name = '?BUTTON7'",
     Asked::Control, "answer ''"},
    {"ThreeCharacterControlAnswer",
     "UPDATE control_rights SET answer = '1DX' WHERE control_name = '?BUTTON7'", Asked::Control,
     "answer '1DX'"},
    {"EmptyOptionsAnswer", "UPDATE procedure_options SET answer = '' WHERE procedure_name = 'KOVE:TREEAPP'",
     Asked::Options, "answer ''"},
    {"NameNotUtf8", "UPDATE key_rights SET user_name = CAST(x'414e41c9' AS TEXT) WHERE key_name = 'ZAPLO'",
     Asked::Dump, "is not UTF-8 of Windows-1252"},
};

class BadRows : public StoreFile, public testing::WithParamInterface<BadRow> {};

TEST_P(BadRows, AreRefused) {
  makeStore(rights);
  sqlite(file(), GetParam().sql);
  wek40::loadRightsStore(store);
  switch (GetParam().asked) {
    case Asked::Verify:
      EXPECT_EQ(wek40::O_VERIFI("ana", "HV", "ZAPLO"), 0);
      EXPECT_EQ(WEK::A_ADI.get() + WEK::A_MOD.get() + WEK::A_BOR.get() + WEK::A_VERONLY.get(), 0);
      break;
    case Asked::Options: EXPECT_EQ(wek40::LEERSPR("HV", "Kove:TreeApp"), "1"); break;
    case Asked::Control: EXPECT_EQ(wek40::LEERSCC("HV", "Kove:TreeApp", "?Button7", "ADM"), "1 "); break;
    case Asked::Dump:
      try {
        wek40::storeAsText(store);
        ADD_FAILURE() << "dumped";
      } catch (const wek40::RightsStoreError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().problem), std::string::npos) << e.what();
      }
      return;
  }
  EXPECT_NE(wek40::rightsProblem().find(file().string() + " is malformed: " + GetParam().problem),
            std::string::npos)
      << wek40::rightsProblem();
}

INSTANTIATE_TEST_SUITE_P(Kinds, BadRows, testing::ValuesIn(badRows),
                         [](const testing::TestParamInfo<BadRow>& info) { return info.param.name; });

struct ForeignObject {
  const char* name;
  const char* sql;
  const char* refused;  // the start of what the message names
};

constexpr ForeignObject foreignObjects[] = {
    {"Trigger", "CREATE TRIGGER t AFTER INSERT ON control_groups BEGIN SELECT 1; END", "trigger t ON"},
    {"View", "CREATE VIEW everyone AS SELECT user_name FROM key_rights", "view everyone ON"},
    {"Table", "CREATE TABLE notes (text TEXT)", "table notes ON"},
    {"Index", "CREATE INDEX by_key ON key_rights (key_name)", "index by_key ON"},
    {"ChangedTable",
     "ALTER TABLE control_groups RENAME TO old; CREATE TABLE control_groups (group_name TEXT);"
     "DROP TABLE old",
     "table control_groups ON"},
};

class ForeignObjects : public StoreFile, public testing::WithParamInterface<ForeignObject> {};

TEST_P(ForeignObjects, AreRefusedAtOpen) {
  makeStore(rights);
  sqlite(file(), GetParam().sql);
  const std::string error = loadError();
  EXPECT_NE(error.find("holds what its schema (version 3) does not: " + std::string(GetParam().refused)),
            std::string::npos)
      << error;
  EXPECT_EQ(wek40::O_VERIFI("ana", "HV", "ZAPLO"), 0);
}

TEST_F(StoreFile, AStoreLackingPartOfItsSchemaIsRefused) {
  makeStore(rights);
  sqlite(file(), "DROP TABLE procedure_options");
  EXPECT_NE(loadError().find("lacks part of its schema (version 3)"), std::string::npos) << loadError();
}

INSTANTIATE_TEST_SUITE_P(Kinds, ForeignObjects, testing::ValuesIn(foreignObjects),
                         [](const testing::TestParamInfo<ForeignObject>& info) { return info.param.name; });

TEST_F(StoreFile, ADatabaseOfSomethingElseIsNotTakenForAStore) {
  // A proper SQLite database that lacks the store's tables; the text written over it below is not
  // even a database, and gets a different message.
  sqlite(file(), "CREATE TABLE empleados (nombre TEXT)");
  EXPECT_NE(loadError().find("is not a rights store"), std::string::npos);
  folder.write("rights.db", "not a database at all, only text that is long enough to have a header");
  EXPECT_NE(loadError().find("not a database"), std::string::npos);
  EXPECT_EQ(wek40::O_VERIFI("ana", "HV", "ZAPLO"), 0);
}

TEST_F(StoreFile, AMissingStoreIsNotCreatedByLoading) {
  EXPECT_NE(loadError().find("does not exist"), std::string::npos);
  // SQLite's plain open would leave a new empty file here.
  EXPECT_FALSE(fs::exists(file()));
}

// A store made from its seed text: made once, never over one that exists, and
// nothing left behind when the text is bad.
TEST_F(StoreFile, AStoreIsMadeFromItsSeedOnlyWhenMissing) {
  const std::string seed = folder.write("seed.ini", rights).string();
  wek40::createStoreFileFrom(seed, store.name);
  wek40::loadRightsStore(store);
  EXPECT_NE(wek40::O_VERIFI("ana", "HV", "ZAPLO"), 0);
  // Makes the store differ from its seed. If the second call below made it anew, ?Button8 would be
  // unlisted again and answer "0 ".
  wek40::saveControlRights("Kove:TreeApp", "ADM", {{"?Button8", "1D"}});
  wek40::createStoreFileFrom(seed, store.name);
  EXPECT_EQ(wek40::LEERSCC("HV", "Kove:TreeApp", "?Button8", "ADM"), "1D");
  for (const auto& entry : fs::directory_iterator(folder.path()))
    EXPECT_EQ(entry.path().string().find(".new-"), std::string::npos) << entry.path();
}

// An empty file where the store should be (made by hand, or by a program that
// opened the name first) gets the seed's rights, not only the schema.
TEST_F(StoreFile, AnEmptyFileGetsTheSeed) {
  const std::string seed = folder.write("seed.ini", rights).string();
  folder.write("rights.db", "");
  wek40::createStoreFileFrom(seed, store.name);
  wek40::loadRightsStore(store);
  EXPECT_NE(wek40::O_VERIFI("ana", "HV", "ZAPLO"), 0);
  EXPECT_EQ(wek40::LEERSCC("HV", "Kove:TreeApp", "?Button7", "ADM"), "1D");
}

TEST_F(StoreFile, ABadSeedMakesNoStore) {
  // The second line has no =, so the text fails after a valid header.
  const std::string seed = folder.write("seed.ini", "[user ana]\nallow ZAPLO\n").string();
  EXPECT_THROW(wek40::createStoreFileFrom(seed, store.name), wek40::RightsFileError);
  // The folder holds one entry, so neither a store nor a half-made one was left beside the seed.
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
  // The store itself says "2 " for this procedure; "1" is the answer while the store cannot be
  // read.
  EXPECT_EQ(wek40::LEERSPR("HV", "Rave:BrwOFI"), "1");
  // ?Button8 is unlisted and would be free with "0 " if the store still answered.
  EXPECT_EQ(wek40::LEERSCC("HV", "Kove:TreeApp", "?Button8", "ADM"), "1 ");
  EXPECT_THROW(wek40::controlGroups(), wek40::RightsStoreError);
  EXPECT_THROW(wek40::saveControlRights("Kove:TreeApp", "ADM", {{"?Button8", "1D"}}),
               wek40::RightsStoreError);
  EXPECT_NE(wek40::rightsProblem().find(file().string() + ": has vanished"), std::string::npos)
      << wek40::rightsProblem();
  // No load follows: the store now in force under this name is the new one, and its answers and
  // the cleared problem text come with the next question.
  makeStore("[user ana]\nallow = WEK045\n");
  EXPECT_NE(wek40::O_VERIFI("ana", "HV", "WEK045"), 0);
  EXPECT_EQ(wek40::rightsProblem(), "");
}

TEST_F(StoreFile, AStoreReplacedByAnythingElseRefusesEverything) {
  makeStore(rights);
  wek40::loadRightsStore(store);
  ASSERT_NE(wek40::O_VERIFI("ana", "HV", "ZAPLO"), 0);
  const auto garbage = folder.write("garbage.db", std::string(4096, 'x'));
  // The rename puts another file under the store's name. A connection still open on the old file
  // could go on reading the old rights, so the change of file itself has to be noticed.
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
  // ZAPLO was in the first text but not in this one, so an answer from remembered rights would
  // show here.
  EXPECT_EQ(wek40::O_VERIFI("ana", "HV", "ZAPLO"), 0);
  EXPECT_NE(wek40::O_VERIFI("ana", "HV", "WEK045"), 0);
  EXPECT_EQ(wek40::rightsProblem(), "");
}

TEST_F(StoreFile, AStoreRoundTripsThroughTextUnchanged) {
  // With a group named by no control line, and a name outside ASCII.
  makeStore(std::string(rights) + "[user jos\xc3\xa9]\nallow = Hup:BrwTHY\n[group AUX]\n");
  // The path is store, text, second store, text; the two texts must be equal byte for byte.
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
  // The file had é as the UTF-8 bytes C3 A9; C9 is É in Windows-1252, the form the session uses.
  EXPECT_NE(wek40::O_VERIFI("JOS\xc9", "HV", "HUP:BRWTHY"), 0);
  EXPECT_EQ(wek40::controlGroups(), (std::vector<std::string>{"ADM", "AUX", "OPE"}));
}

TEST_F(StoreFile, ANameTheTextCannotCarryIsRefusedNotWrittenWrong) {
  makeStore(rights);
  wek40::loadRightsStore(store);
  // Saving accepts the comma, but in a control line of the text a comma separates fields, so
  // ?Uno,Dos would be read back as two.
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
  // Starts the program at once and does not wait, so two Writers run side by side. The program's
  // path is put in before the pointers are taken, since inserting later could move the strings
  // that argv points to. The list ends with a null pointer, as posix_spawn requires. A failed
  // start leaves pid_ at -1, so nothing is waited for.
  explicit Writer(std::vector<std::string> args) {
    args.insert(args.begin(), RIGHTS_STORE_WRITER);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&pid_, RIGHTS_STORE_WRITER, nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
  }
  // Waits for the program even when an ASSERT leaves the test early, so that it does not outlive
  // the test's folder, which is destroyed later.
  ~Writer() { exitCode(); }
  // A copy would hold the same process number and wait for it a second time.
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // The first call waits and keeps the result; later calls, the destructor's included, return it
  // without waiting. The result is 128 when the program did not exit normally, for instance
  // through a signal, and -1 when it never started or the wait failed.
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

// Two programs opening one version-1 store at once: one migrates it, the other
// waits and finds it migrated; both go on, and the store ends with the schema
// of a new one.
TEST_F(StoreFile, TwoProgramsMigratingAtOnceEndWithOneSchema) {
  makeStore(rights);
  const auto fresh = texts(file(), "SELECT type || name || coalesce(sql, '') FROM sqlite_schema ORDER BY 1");
  sqlite(file(), std::string(versionTwoOnly) + "DROP TABLE control_groups; PRAGMA user_version = 1;");
  Writer first({store.name, "?A", "3"});
  Writer second({store.name, "?B", "3"});
  EXPECT_EQ(first.exitCode(), 0);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(userVersion(file()), 3);
  EXPECT_EQ(texts(file(), "SELECT type || name || coalesce(sql, '') FROM sqlite_schema ORDER BY 1"), fresh);
  wek40::loadRightsStore(store);
  EXPECT_EQ(wek40::controlGroups(), (std::vector<std::string>{"ADM", "OPE"}));
  EXPECT_EQ(wek40::LEERSCC("HV", "Kove:TreeApp", "?A2", "OPE"), "1D");
  EXPECT_EQ(wek40::LEERSCC("HV", "Kove:TreeApp", "?B2", "OPE"), "1D");
}

TEST_F(StoreFile, TwoProgramsWritingAtOnceLoseNothing) {
  makeStore(rights);
  constexpr int each = 150;
  Writer first({store.name, "?A", std::to_string(each)});
  Writer second({store.name, "?B", std::to_string(each)});
  // Both programs are already running when the first wait begins, so their writes can overlap.
  ASSERT_EQ(first.exitCode(), 0);
  ASSERT_EQ(second.exitCode(), 0);
  wek40::loadRightsStore(store);
  int saved = 0;
  for (int i = 0; i < each; ++i) {
    // A comparison adds 1 when true. The names run from ?A0 to ?A149 and from ?B0 to ?B149, so 300
    // must be found; a save lost to the other program lowers the count.
    saved += wek40::controlAnswer("Kove:TreeApp", "?A" + std::to_string(i), "OPE") == "1D";
    saved += wek40::controlAnswer("Kove:TreeApp", "?B" + std::to_string(i), "OPE") == "1D";
  }
  EXPECT_EQ(saved, 2 * each);
  // This line comes from the original text and shows that the saves for OPE left another group's
  // answer in place.
  EXPECT_EQ(wek40::LEERSCC("HV", "Kove:TreeApp", "?Button7", "ADM"), "1D");
}

// Ten --load-rights make one new store at once while hosts start, each the
// moment the file appears: every load succeeds and every host finds the whole
// store, never half of one.
TEST_F(StoreFile, TenLoadsMakingOneStoreWhileHostsStart) {
  const std::string text = folder.write("rights.ini", rights).string();
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  using testing_support::ChildProcess;
  std::vector<std::unique_ptr<ChildProcess>> loads, hosts;
  for (int i = 0; i < 10; ++i) {
    hosts.push_back(std::make_unique<ChildProcess>(
        std::vector<std::string>{RIGHTS_STORE_WRITER, store.name, "?H", "0", "--when-there", "--dump"}, env));
  }
  for (int i = 0; i < 10; ++i) {
    loads.push_back(std::make_unique<ChildProcess>(
        std::vector<std::string>{RIGHTS_STORE_WRITER, store.name, "?L", "0", "--load", text}, env));
  }
  for (auto& load : loads) EXPECT_EQ(load->wait(), 0) << load->err();
  const std::string whole = wek40::storeAsText(store) + "ZAPLO: 1\n";
  for (auto& host : hosts) {
    EXPECT_EQ(host->wait(), 0) << host->err();
    EXPECT_EQ(host->out(), whole);
  }
  for (const auto& entry : fs::directory_iterator(folder.path()))
    EXPECT_EQ(entry.path().string().find(".new-"), std::string::npos) << entry.path();
}

// The writer runs as a user without write permission on the file (nobody when
// the tests run as root); the folder is open to it.
TEST_F(StoreFile, AReadOnlyStoreRefusesASaveAndKeepsItsRights) {
  makeStore(rights);
  const std::string before = wek40::storeAsText(store);
  // SQLite creates its journal beside the database, so a folder closed to the writer could cause
  // the refusal by itself. Opening it leaves the file's own permissions as the cause.
  fs::permissions(folder.path(), fs::perms::all);
  fs::permissions(file(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  Writer writer({store.name, "?A", "1", "--unprivileged"});
  EXPECT_EQ(writer.exitCode(), 3);
  // Compares the whole store as text, so a partly written save would show, not just a missing ?A
  // entry.
  EXPECT_EQ(wek40::storeAsText(store), before);
}

// The natural way to share one store: the administrator owns it, mode 0644, in
// a folder the users cannot write. A user reads every right and saves nothing,
// also when an older program left the file in WAL mode.
TEST_F(StoreFile, AStoreOfAnotherUserInAFolderOfHisAnswersAndRefusesSaves) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to read the store as another user";
  makeStore(rights);
  sqlite(file(), "PRAGMA journal_mode = WAL");
  wek40::loadRightsStore(store);  // the administrator's host turns it back
  const std::string text = wek40::storeAsText(store);
  wek40::unloadRights();
  fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  testing_support::ChildProcess reader({RIGHTS_STORE_WRITER, store.name, "?A", "1", "--unprivileged", "--dump"},
                                       env);
  EXPECT_EQ(reader.wait(), 3) << reader.err();
  EXPECT_EQ(reader.out(), text + "ZAPLO: 1\n");
  EXPECT_NE(reader.err().find(file().string() + " is read-only for this user"), std::string::npos)
      << reader.err();
  EXPECT_EQ(wek40::storeAsText(store), text);
  for (const auto& entry : fs::directory_iterator(folder.path()))
    EXPECT_TRUE(entry.path() == file() || entry.path().extension() == ".ini") << entry.path();

  // Left in WAL mode, the store cannot be read so, and says what to do.
  sqlite(file(), "PRAGMA journal_mode = WAL");
  testing_support::ChildProcess walReader({RIGHTS_STORE_WRITER, store.name, "?A", "1", "--unprivileged"},
                                          env);
  EXPECT_EQ(walReader.wait(), 3);
  EXPECT_NE(walReader.err().find("is in WAL mode, which a user who cannot write it cannot read"),
            std::string::npos)
      << walReader.err();
}

}  // namespace
