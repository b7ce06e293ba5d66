// Least privilege on the rights server: desktops read what menus need and their
// own key rights only; security administrators change rights only through the
// store's functions, each change audited; nobody but the owner writes a table.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "denta/session.hpp"
#include "postgres_schema.hpp"
#include "postgres_server.hpp"
#include "rights_fixture.hpp"
#include "wek40/rights_store.hpp"
#include "wek40/wek40.hpp"

namespace {

using Column = std::vector<std::string>;

// Read into the store this makes four key rights rows (ANA WEK045, ANA ZAPLO, BETO ZAPLO, CARLA
// WEK045) and two control answers; the counts and audit lines expected below rest on them. No
// group section is needed: ADM and OPE come from the control lines. The quotes keep the blank that
// belongs to the option "2 ".
constexpr std::string_view rights = "[user ana]\nrights = ZAPLO 1 0 1 0\nallow = WEK045\n"
                                    "[user beto]\nallow = ZAPLO\n"
                                    "[user carla]\nallow = WEK045\n"
                                    "[procedure Kove:TreeApp]\noptions = \"2 \"\n"
                                    "control = ?Button1, ADM, 1D\ncontrol = ?Button7, OPE, 2X\n";

// Plain SQL as one of the roles, with its password.
std::string as(const std::string& role) { return "user=" + role + " password=" + role + "-pw"; }

// The role travels beside the conninfo, not inside it: for "ana" the sign-on is {"ana", "ana-pw"},
// the password SetUp gave her.
wek40::StoreName signedOn(const std::string& conninfo, const std::string& role) {
  return {wek40::StoreKind::Server, conninfo, {role, role + "-pw"}};
}

// Each test starts from a freshly made store holding the rights above. Work done with the bare
// conninfo runs as the tests' own administrator, so a test can look at tables and audit rows which
// the role under test may not see.
class PostgresRoles : public suite_test::RightsTest {
 protected:
  // The order matters: the store is made before it is filled, and PostgreSQL refuses IN ROLE for a
  // group role that does not exist, which createLoginRole does not make itself.
  void SetUp() override {
    RightsTest::SetUp();
    // GTEST_SKIP leaves SetUp at once and GoogleTest then does not run the test's body, so nothing
    // tries to connect without a server.
    if (!suite_test::postgresServerGiven())
      GTEST_SKIP() << "no PostgreSQL server: these cases run under pg_virtualenv (ctest rights_store_postgres)";
    conninfo = suite_test::initialisedPostgresDatabase();
    // Loaded as the administrator, which also leaves audit rows under that name. Later tests
    // either filter them out by who or take them as the last change before their own.
    wek40::copyTextIntoStore(folder.write("rights.ini", rights).string(), {wek40::StoreKind::Server, conninfo});
    suite_test::createLoginRole("ana", "ana-pw", "kove_desktop");
    suite_test::createLoginRole("beto", "beto-pw", "kove_desktop");
    suite_test::createLoginRole("carla", "carla-pw", "kove_security");
    suite_test::createLoginRole("dora", "dora-pw", "kove_security");
    // This role can log in but belongs to no group, so what it may do is what the server grants to
    // everybody.
    suite_test::createLoginRole("nadie", "nadie-pw", "");
  }

  // Names no user, so libpq takes the one of the environment; as() names a role and its password
  // instead.
  std::string conninfo;
};

TEST_F(PostgresRoles, ADesktopReadsItsOwnKeyRightsAndTheAnswers) {
  EXPECT_EQ(suite_test::postgresColumn(as("ana"), "SELECT key_name FROM kove.key_rights ORDER BY 1"),
            (Column{"WEK045", "ZAPLO"}));
  // Another user's rows are hidden, not refused: the query runs and counts 0 of beto's one row.
  EXPECT_EQ(suite_test::postgresColumn(as("ana"), "SELECT count(*) FROM kove.key_rights WHERE user_name = 'BETO'"),
            (Column{"0"}));
  EXPECT_EQ(suite_test::postgresColumn(as("ana"), "SELECT count(*) FROM kove.control_rights"), (Column{"2"}));
  // A security administrator sees the four rows of all three users, where ana saw her two.
  EXPECT_EQ(suite_test::postgresColumn(as("carla"), "SELECT count(*) FROM kove.key_rights"), (Column{"4"}));
}

// Every way to change the store but its functions, and the functions too, as a
// desktop; every way but the functions as a security administrator; and a role
// in neither group reads nothing at all.
TEST_F(PostgresRoles, NoRoleButTheOwnerChangesATable) {
  // Beside plain writes the list tries to add objects to the schema and to take away the row
  // filter on key_rights. Each statement goes over its own connection, so one refusal cannot spoil
  // the next attempt.
  const char* changes[] = {
      "UPDATE kove.key_rights SET a_adi = 9",
      "INSERT INTO kove.key_rights VALUES ('ANA', 'HUP', 1, 1, 1, 1)",
      "DELETE FROM kove.control_rights",
      "TRUNCATE kove.control_groups",
      "INSERT INTO kove.procedure_options VALUES ('X', '1')",
      "UPDATE kove.schema_version SET version = 0",
      "DELETE FROM kove.audit",
      "UPDATE kove.audit SET who = 'nobody'",
      "INSERT INTO kove.audit (machine, program, action) VALUES ('m', 'p', 'save')",
      "CREATE TABLE kove.extra (x integer)",
      "CREATE FUNCTION kove.folded(x integer) RETURNS integer LANGUAGE sql AS 'SELECT 1'",
      "ALTER TABLE kove.key_rights DISABLE ROW LEVEL SECURITY",
      "DROP POLICY own_key_rights ON kove.key_rights",
  };
  // Carla is among them because her group may write through the functions alone. The loop variable
  // is a std::string so that the trace can be joined with +.
  for (const std::string role : {"ana", "carla", "nadie"}) {
    for (const char* change : changes) {
      SCOPED_TRACE(role + ": " + change);
      // A statement that ran answers "", which holds neither phrase, so a change that got through
      // fails the test too.
      const std::string refusal = suite_test::postgresRefusal(as(role), change);
      // Two wordings, because PostgreSQL checks two things: a missing privilege gives "permission
      // denied", while altering a table or dropping its policy asks for ownership and gives "must
      // be owner".
      EXPECT_TRUE(refusal.find("permission denied") != std::string::npos ||
                  refusal.find("must be owner") != std::string::npos)
          << refusal;
    }
  }
  const char* functions[] = {
      "SELECT kove.replace_store('[]', '[]', '[]', '[]', 'm', 'p')",
      "SELECT * FROM kove.save_controls('KOVE:TREEAPP', 'ADM', '[[\"?BUTTON1\", \"0 \"]]', NULL, 'm', 'p')",
  };
  // Carla is left out because she may call these; the test of the failing replace does so and gets
  // as far as the inserts.
  for (const std::string role : {"ana", "nadie"}) {
    for (const char* call : functions) {
      SCOPED_TRACE(role + ": " + call);
      EXPECT_NE(suite_test::postgresRefusal(as(role), call).find("permission denied"), std::string::npos);
    }
  }
  EXPECT_NE(suite_test::postgresRefusal(as("ana"), "SELECT * FROM kove.audit").find("permission denied"),
            std::string::npos);
  EXPECT_NE(suite_test::postgresRefusal(as("nadie"), "SELECT * FROM kove.control_rights").find("permission denied"),
            std::string::npos);
  // Asked as the administrator, whose own load wrote the rows there are: a row under another name
  // would mean that one of the attempts was recorded.
  EXPECT_EQ(suite_test::postgresColumn(conninfo, "SELECT count(*) FROM kove.audit WHERE who <> current_user"),
            (Column{"0"}));
  // Still the two answers that SetUp loaded, so the DELETE on control_rights took nothing away.
  EXPECT_EQ(suite_test::postgresColumn(conninfo, "SELECT answer FROM kove.control_rights ORDER BY 1"),
            (Column{"1D", "2X"}));
}

TEST_F(PostgresRoles, TheMenusQuestionsAnswerASignedOnDesktop) {
  wek40::loadRightsStore(signedOn(conninfo, "ana"));
  // The call also sets the session's rights bytes from the line "ZAPLO 1 0 1 0", so adding and
  // deleting come out as 1.
  EXPECT_NE(wek40::O_VERIFI("ana", "HV", "ZAPLO"), 0);
  EXPECT_EQ(WEK::A_ADI.get(), 1);
  EXPECT_EQ(WEK::A_BOR.get(), 1);
  // Names match without letter case and trailing blanks here too, as they do for rights read from
  // a file.
  EXPECT_NE(wek40::O_VERIFI("ANA  ", "HV", "wek045"), 0);
  // Beto's rights are beto's: the server shows them to nobody else.
  EXPECT_EQ(wek40::O_VERIFI("beto", "HV", "ZAPLO"), 0);
  EXPECT_EQ(wek40::LEERSPR("HV", "Kove:TreeApp"), "2 ");
  EXPECT_EQ(wek40::LEERSCC("HV", "Kove:TreeApp", "?Button1", "ADM"), "1D");
  EXPECT_EQ(wek40::controlGroups(), (std::vector<std::string>{"ADM", "OPE"}));
  // Checked after beto's question got 0: a right that is simply not granted leaves no problem
  // behind.
  EXPECT_EQ(wek40::rightsProblem(), "");
  try {
    wek40::saveControlRights("Kove:TreeApp", "ADM", {{"?Button1", "0 "}});
    // FAIL returns from the test, so the last check is reached only when the save was refused.
    FAIL() << "saved";
  } catch (const wek40::RightsStoreError& e) {
    EXPECT_NE(std::string(e.what()).find("permission denied to ana"), std::string::npos) << e.what();
  }
  // The refused save has not changed the answer the program gives either.
  EXPECT_EQ(wek40::LEERSCC("HV", "Kove:TreeApp", "?Button1", "ADM"), "1D");
}

TEST_F(PostgresRoles, ASecurityAdministratorSavesAndReplacesAudited) {
  wek40::loadRightsStore(signedOn(conninfo, "carla"));
  // One control that had an answer and one that had none, so that the audit shows both a change
  // and an addition.
  wek40::saveControlRights("Kove:TreeApp", "ADM", {{"?Button1", "0 "}, {"?Button2", "2X"}});
  // The filter on who leaves out the administrator's load. ?BUTTON1 goes from "1D" to "0 ", blank
  // included; ?BUTTON2 had no row, so its before is empty.
  EXPECT_EQ(suite_test::postgresColumn(
                conninfo, "SELECT who || ' ' || action || ' ' || procedure_name || ' ' || control_name || ' ' ||"
                          " group_name || ' [' || before || '] [' || after || ']' FROM kove.audit"
                          " WHERE who = 'carla' ORDER BY id"),
            (Column{"carla save KOVE:TREEAPP ?BUTTON1 ADM [1D] [0 ]", "carla save KOVE:TREEAPP ?BUTTON2 ADM [] [2X]"}));
  // Loading anew as a desktop shows that the save reached the server and is not just remembered by
  // carla's session.
  wek40::loadRightsStore(signedOn(conninfo, "ana"));
  EXPECT_EQ(wek40::LEERSCC("HV", "Kove:TreeApp", "?Button1", "ADM"), "0 ");

  // Fewer users and groups than before: the others go, each change recorded.
  const std::string fewer = folder.write("fewer.ini", "[user ana]\nallow = ZAPLO\n[group OPE]\n").string();
  // A desktop may not replace the store. Had this call changed anything, carla's load below would
  // find other values to record as before.
  EXPECT_THROW(wek40::copyTextIntoStore(fewer, signedOn(conninfo, "ana")), wek40::RightsStoreError);
  wek40::copyTextIntoStore(fewer, signedOn(conninfo, "carla"));
  // Rows about keys only, in the order they were written. ZAPLO stays ana's but loses its bytes,
  // since the new file grants it by allow: [1 0 1 0] becomes [0 0 0 0]. The other three grants are
  // gone, which an empty after shows, unlike a grant with four zeros.
  EXPECT_EQ(suite_test::postgresColumn(
                conninfo, "SELECT user_name || ' ' || key_name || ' [' || before || '] [' || after || ']'"
                          " FROM kove.audit WHERE who = 'carla' AND action = 'load' AND key_name <> '' ORDER BY id"),
            (Column{"ANA WEK045 [0 0 0 0] []", "ANA ZAPLO [1 0 1 0] [0 0 0 0]", "BETO ZAPLO [0 0 0 0] []",
                    "CARLA WEK045 [0 0 0 0] []"}));
  // ADM was known from control lines alone and went with them; OPE stays because the new file
  // declares it.
  EXPECT_EQ(suite_test::postgresColumn(conninfo, "SELECT group_name FROM kove.control_groups"), (Column{"OPE"}));
  // Equal texts show that the row filter hides nothing from a security administrator.
  EXPECT_EQ(wek40::storeAsText(signedOn(conninfo, "carla")),
            wek40::storeAsText({wek40::StoreKind::Server, conninfo}));
}

// The same control twice fails the last insert of a replace, after the audit
// and the deletes: none of it stays.
TEST_F(PostgresRoles, AReplaceFailingHalfWayLeavesStoreAndAuditAsTheyWere) {
  // Not zero, since SetUp's load was recorded; what counts is that the number stays the same.
  const Column audit = suite_test::postgresColumn(conninfo, "SELECT count(*) FROM kove.audit");
  // The empty first arrays would clear the users' rights, and the third gives P, ?B, ADM two
  // answers, which the table's key forbids. The call is one statement and so one transaction: its
  // error undoes the deletes and audit rows that came before it.
  const std::string refusal = suite_test::postgresRefusal(
      as("carla"), "SELECT kove.replace_store('[]', '[]',"
                   " '[[\"P\", \"?B\", \"ADM\", \"1D\"], [\"P\", \"?B\", \"ADM\", \"2X\"]]', '[]', 'm', 'p')");
  EXPECT_NE(refusal.find("duplicate key"), std::string::npos) << refusal;
  EXPECT_EQ(suite_test::postgresColumn(conninfo, "SELECT count(*) FROM kove.audit"), audit);
  wek40::loadRightsStore(signedOn(conninfo, "ana"));
  // Ana's grant and the old answer are back, though the call asked for a store without them.
  EXPECT_NE(wek40::O_VERIFI("ana", "HV", "ZAPLO"), 0);
  EXPECT_EQ(wek40::LEERSCC("HV", "Kove:TreeApp", "?Button1", "ADM"), "1D");
}

// Two security definitions open on one group: the second save finds the first
// and saves nothing; the history tells who did what.
TEST_F(PostgresRoles, ASaveMeetingAnotherAdministratorsSavesNothing) {
  const wek40::Caller carla = wek40::callerNow("carla", "kove-host");
  const wek40::Caller dora = wek40::callerNow("dora", "kove-host");
  wek40::loadRightsStore(signedOn(conninfo, "carla"));
  // What carla's window would remember. It is kept unchanged until her save, where it has become
  // out of date.
  const std::optional<wek40::LastChange> carlaRead = wek40::lastControlChange("Kove:TreeApp", "ADM");
  ASSERT_TRUE(carlaRead);  // the load
  // The last change reports its author in upper case, while the audit table keeps the role name as
  // it is, so the query folds it before comparing.
  EXPECT_EQ(carlaRead->who, suite_test::postgresColumn(conninfo, "SELECT upper(current_user)").at(0));

  wek40::loadRightsStore(signedOn(conninfo, "dora"));
  // Dora hands over the change that is the latest at this moment, so nothing stands between her
  // reading and her save.
  const auto doraSaved = wek40::saveControlRights("Kove:TreeApp", "ADM", {{"?Button1", "2X"}}, dora,
                                                  wek40::lastControlChange("Kove:TreeApp", "ADM"));
  ASSERT_TRUE(doraSaved);
  EXPECT_EQ(doraSaved->who, "DORA");
  // Ids grow with each change, so a later one can be told from an earlier one even within the same
  // instant.
  EXPECT_GT(doraSaved->id, carlaRead->id);

  wek40::loadRightsStore(signedOn(conninfo, "carla"));
  try {
    // carlaRead still names the load, but dora's save is now the last change to this procedure and
    // group, so the store refuses.
    wek40::saveControlRights("Kove:TreeApp", "ADM", {{"?Button1", "0 "}}, carla, carlaRead);
    FAIL() << "saved over dora's";
  } catch (const wek40::RightsChangedError& e) {
    // The error carries the change that got in the way, equal to what dora's own save returned, so
    // the caller can tell the user who it was.
    EXPECT_EQ(e.change(), *doraSaved);
  }
  EXPECT_EQ(wek40::LEERSCC("HV", "Kove:TreeApp", "?Button1", "ADM"), "2X");
  // Another group is another matter.
  EXPECT_NO_THROW(wek40::saveControlRights("Kove:TreeApp", "OPE", {{"?Button7", "0 "}}, carla,
                                           wek40::lastControlChange("Kove:TreeApp", "OPE")));

  // The user is matched without letter case: "Dora" finds what is reported as DORA. An empty since
  // sets no limit.
  const auto history = wek40::rightsHistory(signedOn(conninfo, "carla"), {.user = "Dora", .since = {}});
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].action, wek40::AuditAction::SaveControls);
  EXPECT_EQ(history[0].caller.user, "DORA");
  EXPECT_EQ(history[0].caller.machine, dora.machine);
  EXPECT_EQ(history[0].caller.program, "kove-host");
  EXPECT_EQ(history[0].procedure + " " + history[0].control + " " + history[0].group, "KOVE:TREEAPP ?BUTTON1 ADM");
  // Before is the loaded 1D: carla's refused "0 " never became an answer and left no entry.
  EXPECT_EQ(history[0].before + "|" + history[0].after, "1D|2X");
  EXPECT_EQ(history[0].when, doraSaved->when);
  EXPECT_TRUE(wek40::rightsHistory(signedOn(conninfo, "carla"), {.user = {}, .since = "2999-01-01"}).empty());
  // A desktop gets an error here, not an empty history that would look as if nothing had been
  // changed.
  EXPECT_THROW(wek40::rightsHistory(signedOn(conninfo, "ana"), {}), wek40::RightsStoreError);
}

// The server checks the password; a refusal is a refused sign-on, not a fault.
TEST_F(PostgresRoles, TheServerSignsOn) {
  // The store name carries no sign-on of its own; the user and password to check are handed over
  // separately.
  const wek40::StoreName server{wek40::StoreKind::Server, conninfo};
  const wek40::Caller caller = wek40::callerNow("ana", "kove-host");
  EXPECT_EQ(wek40::signOnToStore(server, "ana", "ana-pw", {}, caller), wek40::SignOnAnswer::Accepted);
  // This is a real password of another role, so it shows that the password is checked against the
  // user named.
  EXPECT_EQ(wek40::signOnToStore(server, "ana", "beto-pw", {}, caller), wek40::SignOnAnswer::Refused);
  // The environment holds the administrator's password for libpq; an empty one typed by ana must
  // still count as wrong.
  EXPECT_EQ(wek40::signOnToStore(server, "ana", "", {}, caller), wek40::SignOnAnswer::Refused);
  // A role that does not exist gets the same answer as a wrong password.
  EXPECT_EQ(wek40::signOnToStore(server, "nadie-sin-rol", "pw", {}, caller), wek40::SignOnAnswer::Refused);
  // A conninfo that already names a user conflicts with the one signing on. That is an error in
  // the settings, so it throws and is not answered with Refused.
  EXPECT_THROW(wek40::signOnToStore({wek40::StoreKind::Server, conninfo + " user=beto"}, "ana", "ana-pw", {}, caller),
               wek40::RightsStoreError);
  // Passwords of server roles are not set through the program; the message points to the SQL
  // command that does it.
  try {
    wek40::setStorePassword(server, "ana", "new", caller);
    FAIL() << "set";
  } catch (const wek40::RightsStoreError& e) {
    EXPECT_NE(std::string(e.what()).find("ALTER ROLE"), std::string::npos) << e.what();
  }
}

// The same letters appear in two encodings: the file and plain SQL are UTF-8 (\xC3\xA9 is é),
// while the program's calls take Windows-1252 (\xE9 is é, \xC9 is É, \xF1 is ñ). The last literal
// of the file is split because the A after \x91 would be read as another hexadecimal digit.
TEST_F(PostgresRoles, AccentedNamesSignOnAndFoldAsTheProgramDoes) {
  suite_test::createLoginRole("Jos\xC3\xA9", "Jos\xC3\xA9-pw", "kove_desktop");
  wek40::copyTextIntoStore(folder.write("names.ini", "[user Jos\xC3\xA9]\nallow = ZAPLO\n"
                                                     "[user Mu\xC3\xB1oz]\nallow = ZAPLO\n"
                                                     "[user PE\xC3\x91" "A]\nallow = HUP\n")
                               .string(),
                           {wek40::StoreKind::Server, conninfo});
  // The role is José and the row says JOSÉ, so the server's own row filter must fold the accented
  // letter as the program did on loading; otherwise he would see no row.
  EXPECT_EQ(suite_test::postgresColumn(as("Jos\xC3\xA9"), "SELECT user_name FROM kove.key_rights"),
            (Column{"JOS\xC3\x89"}));
  // The connection's encoding is the program's to set, whatever the conninfo says.
  wek40::loadRightsStore({wek40::StoreKind::Server, conninfo + " client_encoding=LATIN1", {"Jos\xE9", "Jos\xE9-pw"}});
  EXPECT_NE(wek40::O_VERIFI("Jos\xE9", "HV", "ZAPLO"), 0);
  EXPECT_NE(wek40::O_VERIFI("JOS\xC9", "HV", "ZAPLO"), 0);
  // Muñoz has this grant, but José's sign-on is not shown the row.
  EXPECT_EQ(wek40::O_VERIFI("Mu\xF1oz", "HV", "ZAPLO"), 0);
  EXPECT_EQ(wek40::rightsProblem(), "");
  // Without a sign-on the administrator loads everybody's rows, so the other two names can be
  // asked about.
  wek40::loadRightsStore({wek40::StoreKind::Server, conninfo});
  EXPECT_NE(wek40::O_VERIFI("mu\xF1oz", "HV", "ZAPLO"), 0);
  EXPECT_NE(wek40::O_VERIFI("Pe\xF1" "a", "HV", "HUP"), 0);
  EXPECT_NE(wek40::storeAsText({wek40::StoreKind::Server, conninfo}).find("[user MU\xC3\x91OZ]"), std::string::npos);
  // A name that Windows-1252 cannot carry is refused, never turned into another.
  suite_test::postgresExecute(conninfo, "INSERT INTO kove.control_groups VALUES ('\xC4\x80')");
  EXPECT_THROW(wek40::controlGroups(), wek40::RightsStoreError);
}

TEST_F(PostgresRoles, TheRightsOfAStoreInSchemaPublicAreBroughtOver) {
  // This removes the schema but not the login roles, which belong to the whole cluster, so ana can
  // still sign on below.
  suite_test::emptiedPostgresDatabase();
  // Tables of the older layout, without the kove prefix and so in schema public. The four bytes
  // are 1, 2, 3, 4 so that columns brought over in the wrong order would show.
  suite_test::postgresExecute(
      conninfo,
      "CREATE TABLE key_rights (user_name TEXT, key_name TEXT, a_adi INTEGER, a_mod INTEGER, a_bor INTEGER,"
      " a_veronly INTEGER); INSERT INTO key_rights VALUES ('ANA', 'ZAPLO', 1, 2, 3, 4);"
      "CREATE TABLE procedure_options (procedure_name TEXT, answer TEXT);"
      "CREATE TABLE control_rights (procedure_name TEXT, control_name TEXT, group_name TEXT, answer TEXT);"
      "INSERT INTO control_rights VALUES ('P', '?B', 'ADM', '1D');"
      "CREATE TABLE control_groups (group_name TEXT); INSERT INTO control_groups VALUES ('OPE');"
      "CREATE TABLE rights_schema (version INTEGER); INSERT INTO rights_schema VALUES (2)");
  // The 0 says that no kove schema was found, although the older tables were there.
  EXPECT_EQ(wek40::initServerStore({wek40::StoreKind::Server, conninfo}).found, 0);
  wek40::loadRightsStore(signedOn(conninfo, "ana"));
  EXPECT_NE(wek40::O_VERIFI("ana", "HV", "ZAPLO"), 0);
  EXPECT_EQ(WEK::A_VERONLY.get(), 4);
  EXPECT_EQ(wek40::LEERSCC("HV", "P", "?B", "ADM"), "1D");
  // OPE comes from the old group table and ADM from the control line, so both sources are joined.
  EXPECT_EQ(wek40::controlGroups(), (std::vector<std::string>{"ADM", "OPE"}));
}

TEST_F(PostgresRoles, ADesktopFindingNoStoreOrAnOlderOneSaysRunInitServer) {
  suite_test::postgresExecute(conninfo, "UPDATE kove.schema_version SET version = 0");
  // The first pass meets a store with version 0; emptying the database at its end lets the second
  // meet none at all.
  for (int pass = 0; pass < 2; ++pass) {
    try {
      wek40::loadRightsStore(signedOn(conninfo, "ana"));
      ADD_FAILURE() << "loaded";
    } catch (const wek40::RightsStoreError& e) {
      EXPECT_NE(std::string(e.what()).find("run `kove-host --init-server"), std::string::npos) << e.what();
    }
    // A failed load grants nothing, even to a user whose row exists.
    EXPECT_EQ(wek40::O_VERIFI("ana", "HV", "ZAPLO"), 0);
    suite_test::emptiedPostgresDatabase();
  }
}

TEST_F(PostgresRoles, AnInvalidVersionIsAnErrorNotAnAbort) {
  suite_test::postgresExecute(conninfo, "UPDATE kove.schema_version SET version = -1");
  // The unary plus turns each lambda into a plain function pointer; two lambdas have different
  // types and could not stand in one list. Loading and initialising must both refuse the version.
  for (const auto& attempt : {+[](const std::string& c) { wek40::loadRightsStore({wek40::StoreKind::Server, c}); },
                              +[](const std::string& c) { wek40::initServerStore({wek40::StoreKind::Server, c}); }}) {
    try {
      attempt(conninfo);
      ADD_FAILURE() << "accepted";
    } catch (const wek40::RightsStoreError& e) {
      EXPECT_NE(std::string(e.what()).find("invalid schema version -1"), std::string::npos) << e.what();
    }
  }
}

// Two owners' programs at once: one creates, the other finds it made; the
// rights and the functions are there once.
TEST_F(PostgresRoles, TwoProgramsInitialisingAtOnceEndWithOneSchema) {
  suite_test::emptiedPostgresDatabase();
  // Starting at -1 keeps a thread that failed from passing for one that found no store. Each
  // thread writes its own elements, so no lock is needed.
  std::vector<int> found(2, -1);
  std::vector<std::string> failures(2);
  {
    // The inner block matters: the jthreads join when the vector ends, so both results are
    // complete before they are read.
    std::vector<std::jthread> owners;
    for (std::size_t i = 0; i < 2; ++i) {
      // The index is copied because the loop changes it while the thread runs; the rest is taken
      // by reference and outlives the threads.
      owners.emplace_back([&, i] {
        try {
          found[i] = wek40::initServerStore({wek40::StoreKind::Server, conninfo}).found;
        } catch (const wek40::RightsStoreError& e) {
          // An exception leaving the thread would end the whole test program, so its text is kept
          // and compared later.
          failures[i] = e.what();
        }
      });
    }
  }
  EXPECT_EQ(failures, (std::vector<std::string>{"", ""}));
  // One made it, the other found it made.
  EXPECT_EQ(found[0] + found[1], wek40::serverSchemaVersion) << found[0] << " " << found[1];
  EXPECT_EQ(suite_test::postgresColumn(conninfo, "SELECT version FROM kove.schema_version"),
            (Column{std::to_string(wek40::serverSchemaVersion)}));
  // Counting by name also catches a second function with the same name but other parameters.
  EXPECT_EQ(suite_test::postgresColumn(conninfo, "SELECT count(*) FROM pg_proc WHERE proname = 'save_controls'"),
            (Column{"1"}));
  // The schema left by the race must also work: it takes a load, answers a desktop, and a third
  // initialising finds it complete.
  wek40::copyTextIntoStore(folder.write("again.ini", rights).string(), {wek40::StoreKind::Server, conninfo});
  wek40::loadRightsStore(signedOn(conninfo, "ana"));
  EXPECT_NE(wek40::O_VERIFI("ana", "HV", "ZAPLO"), 0);
  EXPECT_EQ(wek40::initServerStore({wek40::StoreKind::Server, conninfo}).found, wek40::serverSchemaVersion);
}

}  // namespace
