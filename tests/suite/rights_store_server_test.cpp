// The store on a PostgreSQL server: how it is named, and a server that goes away.
#include <string>

#include "postgres_schema.hpp"
#include "postgres_server.hpp"
#include "rights_fixture.hpp"
#include "wek40/rights_store.hpp"

namespace {

using suite_test::RightsTest;

TEST(ServerSetting, AConninfoWithAPasswordIsRefusedWithoutRepeatingIt) {
  EXPECT_TRUE(wek40::conninfoHoldsPassword("host=db user=kove password=s3cr3t"));
  EXPECT_TRUE(wek40::conninfoHoldsPassword("host=db sslpassword=s3cr3t"));
  EXPECT_TRUE(wek40::conninfoHoldsPassword("postgresql://db/rights?sslpassword=s3cr3t"));
  EXPECT_TRUE(wek40::conninfoHoldsPassword("postgresql://kove:s3cr3t@db/rights"));
  EXPECT_TRUE(wek40::conninfoHoldsPassword("host='db"));  // cannot be parsed
  EXPECT_FALSE(wek40::conninfoHoldsPassword("host=db user=kove dbname=rights"));
  EXPECT_FALSE(wek40::conninfoHoldsPassword("postgresql://kove@db/rights"));
  try {
    wek40::loadRightsStore({wek40::StoreKind::Server, "host=db password=s3cr3t"});
    FAIL() << "connected";
  } catch (const wek40::RightsStoreError& e) {
    EXPECT_NE(std::string(e.what()).find("must not hold a password"), std::string::npos);
    EXPECT_EQ(std::string(e.what()).find("s3cr3t"), std::string::npos);
  }
}

class PostgresStore : public RightsTest {
 protected:
  void SetUp() override {
    RightsTest::SetUp();
    if (!suite_test::postgresServerGiven())
      GTEST_SKIP() << "no PostgreSQL server: these cases run under pg_virtualenv (ctest rights_store_postgres)";
  }
  void makeStore(const wek40::StoreName& store) {
    wek40::copyTextIntoStore(
        folder.write("rights.ini", "[user ana]\nallow = ZAPLO\n[procedure P]\ncontrol = ?B, ADM, 1D\n").string(),
        store);
  }
};

TEST_F(PostgresStore, ANewerStoreIsRefusedSayingWhy) {
  const wek40::StoreName store{wek40::StoreKind::Server, suite_test::initialisedPostgresDatabase()};
  makeStore(store);
  suite_test::postgresExecute(store.name, "UPDATE kove.schema_version SET version = 7");
  try {
    wek40::loadRightsStore(store);
    FAIL() << "loaded";
  } catch (const wek40::RightsStoreError& e) {
    EXPECT_NE(std::string(e.what()).find("rights server has schema version 7, newer than this program's " +
                                         std::to_string(wek40::serverSchemaVersion)),
              std::string::npos)
        << e.what();
  }
  EXPECT_EQ(wek40::O_VERIFI("ana", "HV", "ZAPLO"), 0);
}

TEST_F(PostgresStore, AServerThatGoesAwayRefusesEverythingAndSavesNothing) {
  suite_test::postgresExecute("", "DROP DATABASE IF EXISTS kove_gone");
  suite_test::postgresExecute("", "CREATE DATABASE kove_gone");
  const wek40::StoreName store{wek40::StoreKind::Server, "dbname=kove_gone"};
  wek40::initServerStore(store);
  makeStore(store);
  wek40::loadRightsStore(store);
  ASSERT_NE(wek40::O_VERIFI("ana", "HV", "ZAPLO"), 0);
  ASSERT_EQ(wek40::LEERSCC("HV", "P", "?B", "ADM"), "1D");
  suite_test::postgresExecute("", "DROP DATABASE kove_gone WITH (FORCE)");
  EXPECT_EQ(wek40::O_VERIFI("ana", "HV", "ZAPLO"), 0);
  EXPECT_EQ(wek40::LEERSCC("HV", "P", "?B", "ADM"), "1 ");
  EXPECT_THROW(wek40::saveControlRights("P", "ADM", {{"?B", "0 "}}), wek40::RightsStoreError);
  EXPECT_NE(wek40::rightsProblem().find("rights server"), std::string::npos) << wek40::rightsProblem();
}

}  // namespace
