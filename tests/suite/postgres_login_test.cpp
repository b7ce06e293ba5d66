// Signing on to the rights server: the login role is the signed-on user, the
// password a parameter of its own, and a refusal says what the server said.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "postgres_server.hpp"
#include "rights_fixture.hpp"
#include "wek40/rights_store.hpp"
#include "wek40/wek40.hpp"

namespace {

using suite_test::RightsTest;

// Nothing is listening on port 1 of this machine.
constexpr const char* nobodyListens = "host=127.0.0.1 port=1 connect_timeout=5";

// Returns the text of the error that loading the store raises. Exceptions of other types are not
// caught here.
std::string refusal(const wek40::StoreName& store) {
  try {
    wek40::loadRightsStore(store);
  } catch (const wek40::RightsStoreError& e) {
    return e.what();
  }
  // A load that succeeds fails the calling test. ADD_FAILURE is used because the fatal macros
  // return without a value, which a function returning a string does not allow.
  ADD_FAILURE() << "loaded";
  return {};
}

bool says(const std::string& message, const std::string& what) {
  return message.find(what) != std::string::npos;
}

TEST(ServerLogin, AConninfoNamingAnotherUserIsRefused) {
  // Covers the keyword form, the URI form, and a name that differs from the signed-on one only in
  // case, which counts as another user.
  for (const char* conninfo : {"host=db user=beto", "postgresql://beto@db/rights", "user=ANA"}) {
    SCOPED_TRACE(conninfo);
    const std::string message = refusal({wek40::StoreKind::Server, conninfo, {"ana", "pw"}});
    EXPECT_TRUE(says(message, "names the user")) << message;
    EXPECT_TRUE(says(message, "not the signed-on user ana")) << message;
  }
}

TEST(ServerLogin, AConninfoNamingTheSignedOnUserIsTried) {
  // Failing to reach the server is the proof wanted here: the name passed the check and a
  // connection was tried.
  const std::string message =
      refusal({wek40::StoreKind::Server, std::string(nobodyListens) + " user=ana", {"ana", "pw"}});
  EXPECT_TRUE(says(message, "rights server cannot be reached")) << message;
}

TEST(ServerLogin, APasswordLongerThanTheFieldIsRefusedNotCut) {
  const std::string longest(100, 'p');
  // The limit is tried from both sides: 101 characters are refused with a message that does not
  // repeat the password, and 100 get as far as the connection.
  const std::string message = refusal({wek40::StoreKind::Server, nobodyListens, {"ana", longest + "q"}});
  EXPECT_TRUE(says(message, "password is longer than 100 characters")) << message;
  EXPECT_FALSE(says(message, longest)) << message;
  EXPECT_TRUE(says(refusal({wek40::StoreKind::Server, nobodyListens, {"ana", longest}}), "cannot be reached"));
}

class PostgresLogin : public RightsTest {
 protected:
  void SetUp() override {
    RightsTest::SetUp();
    // Skipping in SetUp also keeps the test body from running, so the cases need no check of their
    // own. It comes before the role is created, which needs a server.
    if (!suite_test::postgresServerGiven())
      GTEST_SKIP() << "no PostgreSQL server: these cases run under pg_virtualenv (ctest rights_store_postgres)";
    suite_test::createLoginRole("ana", "ana-password", "");
  }
};

// Reached, and refused: never "cannot be reached"; the server's words follow.
TEST_F(PostgresLogin, ARefusalSaysWhatTheServerSaid) {
  // The sentence is the program's own wording, serverWords a part of the server's reply; one
  // message must hold both.
  struct Case {
    const char* name;
    wek40::StoreName store;
    const char* sentence;
    const char* serverWords;
  };
  const Case cases[] = {
      {"WrongPassword", {wek40::StoreKind::Server, "", {"ana", "not ana's"}},
       "rights server: authentication failed for ana", "password authentication failed for user \"ana\""},
      {"UnknownRole", {wek40::StoreKind::Server, "", {"nadie", "pw"}},
       "rights server: authentication failed for nadie", "nadie"},
      {"MissingDatabase", {wek40::StoreKind::Server, "dbname=kove_missing", {"ana", "ana-password"}},
       "rights server: the database does not exist", "database \"kove_missing\" does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string message = refusal(c.store);
    EXPECT_TRUE(says(message, c.sentence)) << message;
    EXPECT_TRUE(says(message, c.serverWords)) << message;
    EXPECT_FALSE(says(message, "cannot be reached")) << message;
    // Matters most in the last case, which signs on with the real password and fails only for its
    // database.
    EXPECT_FALSE(says(message, "ana-password")) << message;
  }
  EXPECT_EQ(wek40::O_VERIFI("ana", "HV", "ZAPLO"), 0);
}

// An environment variable set, or unset, for one test, as it was again after.
class ScopedVariable {
 public:
  // Only the pointer to the name is kept, so the name must outlive the object, as a literal does.
  // A null value unsets the variable.
  ScopedVariable(const char* name, const char* value) : name_(name) {
    // Copied into a string, because the setenv or unsetenv that follows may invalidate what getenv
    // returned.
    if (const char* was = std::getenv(name)) was_ = was;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  // An empty optional means the variable did not exist, so it is removed again, which differs from
  // setting it to an empty text.
  ~ScopedVariable() { was_ ? ::setenv(name_, was_->c_str(), 1) : ::unsetenv(name_); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> was_;
};

// With no password given, libpq's own files still serve; a service file that
// names another user signs on the signed-on one all the same.
TEST_F(PostgresLogin, APasswordFileAndAServiceFileStillServe) {
  const std::string conninfo = suite_test::initialisedPostgresDatabase();
  suite_test::createLoginRole("ana", "ana-password", "kove_desktop");
  const std::string port = std::getenv("PGPORT");
  // The fields are host, port, database, user and password; the line serves ana alone, on this
  // port.
  const auto passfile = folder.write("pgpass", "*:" + port + ":*:ana:ana-password\n");
  // On Unix, libpq ignores a password file that the group or others may read.
  std::filesystem::permissions(passfile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // The service names beto on purpose: signing on as ana must win over it.
  const auto services = folder.write("services", "[kove_test]\nuser=beto\n" + conninfo + "\n");
  // libpq prefers PGPASSWORD to a password file, so a value left in the environment would hide
  // whether the file was used.
  const ScopedVariable noPassword("PGPASSWORD", nullptr);
  const ScopedVariable serviceFile("PGSERVICEFILE", services.c_str());
  const wek40::Caller caller = wek40::callerNow("ana", "kove-host");
  const std::string passfileSetting = "passfile=" + passfile.string();
  EXPECT_EQ(wek40::signOnToStore({wek40::StoreKind::Server, passfileSetting}, "ana", "", {}, caller),
            wek40::SignOnAnswer::Accepted);
  EXPECT_EQ(wek40::signOnToStore({wek40::StoreKind::Server, "service=kove_test " + passfileSetting}, "ana", "", {},
                                 caller),
            wek40::SignOnAnswer::Accepted);
  // The same service without the passfile setting is refused, which shows that the password file
  // is what let ana in above.
  EXPECT_EQ(wek40::signOnToStore({wek40::StoreKind::Server, "service=kove_test"}, "ana", "", {}, caller),
            wek40::SignOnAnswer::Refused);
}

}  // namespace
