// The menu on a rights server: its opening reads the rights once, however many
// questions it asks, and answers each as the server does.
#include <algorithm>
#include <cstdint>
#include <fstream>

#include "menu_fixture.hpp"
#include "postgres_server.hpp"
#include "wek40/rights_store.hpp"
#include "wek40/wek40.hpp"

namespace menutest {
namespace {

// Checks per option and per control: the opening asks for the menu, for every
// option of the tree, for the per-option switch and for each of the five controls.
constexpr std::string_view checkedRights =
    "[user ana]\nrights = Kove:TreeApp 1 1 0 0\nallow = ZAPLO, HUP:BRWTHY, WEK045\n"
    "[user beto]\nallow = Kove:TreeApp, AYUDASDELSISTEMA\n"
    "[procedure Kove:TreeApp]\noptions = 1\ncontrol = ?Button1, ADM, 1D\ncontrol = ?Button7, ADM, \"1 \"\n"
    "control = ?Button4, OPE, 1D\n"
    "[procedure ZAPLO]\ncontrol = ?Button8, ADM, 1D\n";

class PostgresMenu : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    if (!suite_test::postgresServerGiven())
      GTEST_SKIP() << "no PostgreSQL server: these cases run under pg_virtualenv (ctest menu_postgres)";
    const std::string conninfo = suite_test::initialisedPostgresDatabase();
    suite_test::createLoginRole("ana", "s3cr3t", "kove_desktop");
    // Loaded by the tests' own role, which passes for a security administrator;
    // read by ana as a desktop, under the server's row security.
    std::ofstream(rightsFile) << checkedRights;
    wek40::copyTextIntoStore(rightsFile.string(), {wek40::StoreKind::Server, conninfo});
    wek40::loadRightsStore({wek40::StoreKind::Server, conninfo, {"ana", "s3cr3t"}});
  }
};

TEST_F(PostgresMenu, OpeningTheMenuReadsTheServerOnce) {
  const std::uint64_t before = wek40::serverRequestsSent();
  const int id = openMenu();
  EXPECT_EQ(wek40::serverRequestsSent() - before, 1u);
  EXPECT_GT(calls("O_VERIFI").size(), 5u);
  EXPECT_EQ(calls("LEERSPR").size(), 2u);
  EXPECT_EQ(calls("LEERSCC").size(), 5u);
  // The answers reached the window: the control the server hides for ADM is hidden.
  EXPECT_TRUE(control(id, kove::field::Button7).hidden);
  EXPECT_TRUE(control(id, kove::field::Button1).disabled);
  EXPECT_FALSE(control(id, kove::field::Button4).disabled);
  closeMenu(id);
}

// Each question of the opening asked again on its own, one request each, gets the
// answer the menu was given.
TEST_F(PostgresMenu, TheOpeningAnswersAsTheServerDoesQuestionByQuestion) {
  closeMenu(openMenu());
  const auto verified = calls("O_VERIFI");
  const auto options = calls("LEERSPR");
  const auto controls = calls("LEERSCC");
  ASSERT_FALSE(verified.empty());
  const std::uint64_t before = wek40::serverRequestsSent();
  for (const auto& q : verified) {
    SCOPED_TRACE(q.at(2));
    EXPECT_EQ(std::to_string(wek40::O_VERIFI(q.at(0), q.at(1), q.at(2))), q.at(3));
  }
  for (const auto& q : options) EXPECT_EQ(wek40::LEERSPR(q.at(0), q.at(1)), q.at(2));
  for (const auto& q : controls) {
    SCOPED_TRACE(q.at(2));
    EXPECT_EQ(wek40::LEERSCC(q.at(0), q.at(1), q.at(2), q.at(3)), q.at(4));
  }
  EXPECT_EQ(wek40::serverRequestsSent() - before, verified.size() + options.size() + controls.size());
  // Both kinds of answer were among them.
  EXPECT_NE(std::count_if(verified.begin(), verified.end(), [](const auto& q) { return q.at(3) == "1"; }), 0);
  EXPECT_NE(std::count_if(verified.begin(), verified.end(), [](const auto& q) { return q.at(3) == "0"; }), 0);
}

}  // namespace
}  // namespace menutest
