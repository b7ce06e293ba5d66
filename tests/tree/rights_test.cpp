// The module's questions to the access-rights library: what is passed, what is
// made of the answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.hpp"
#include "denta/session.hpp"
#include "kove/rights.hpp"
#include "rights_file.hpp"
#include "rt/journal.hpp"

namespace {

using Args = std::vector<std::string>;

Args lastArgs(std::string_view call) {
  const auto entries = rt::journal().entries(call);
  return entries.empty() ? Args{} : entries.back().args;
}

class RightsTest : public ::testing::Test {
 protected:
  void SetUp() override { rt::journal().clear(); }
};

TEST_F(RightsTest, UserMayUseAsksForTheClippedKey) {
  const testing_support::RightsFile rights("ZAPLO, HUP:BRWTHY");
  EXPECT_TRUE(kove::rights::userMayUse("ZAPLO"));
  EXPECT_EQ(lastArgs("O_VERIFI"), (Args{"ana", "HV", "ZAPLO", "1"}));
  EXPECT_TRUE(kove::rights::userMayUse("HUP:BRWTHY    "));
  EXPECT_EQ(lastArgs("O_VERIFI"), (Args{"ana", "HV", "HUP:BRWTHY", "1"}));
  EXPECT_FALSE(kove::rights::userMayUse("HUP:GENAYUDA"));
  EXPECT_EQ(lastArgs("O_VERIFI"), (Args{"ana", "HV", "HUP:GENAYUDA", "0"}));
}

TEST_F(RightsTest, UserMayUseAsksForTheSignedOnUser) {
  const testing_support::RightsFile rights("ZAPLO");
  WEK::USUARIO = "luis";
  EXPECT_FALSE(kove::rights::userMayUse("ZAPLO"));
  EXPECT_EQ(lastArgs("O_VERIFI"), (Args{"luis", "HV", "ZAPLO", "0"}));
}

struct SumCase {
  const char* bytes;
  BYTE sum;
};

void PrintTo(const SumCase& c, std::ostream* os) { *os << "bytes " << c.bytes; }

class RightsSumTest : public RightsTest, public ::testing::WithParamInterface<SumCase> {};

TEST_P(RightsSumTest, SumsTheFourBytesAsABYTE) {
  const testing_support::RightsFile rights(
      "", std::string("rights = Kove:TreeApp ") + GetParam().bytes + "\n");
  ASSERT_TRUE(kove::rights::userMayUse(kove::rights::menuProcedure));
  EXPECT_EQ(kove::rights::rightsSum(), GetParam().sum);
}

INSTANTIATE_TEST_SUITE_P(Bytes, RightsSumTest,
                         ::testing::Values(SumCase{"0 0 0 0", 0}, SumCase{"0 0 0 1", 1},
                                           SumCase{"1 2 3 4", 10}, SumCase{"200 50 5 1", 0},
                                           SumCase{"255 255 255 255", 252}),
                         testing_support::CaseName{});

TEST_F(RightsTest, RightsSumIsZeroAfterARefusal) {
  const testing_support::RightsFile rights("", "rights = ZAPLO 1 1 1 1\n");
  ASSERT_TRUE(kove::rights::userMayUse("ZAPLO"));
  ASSERT_EQ(kove::rights::rightsSum(), 4);
  ASSERT_FALSE(kove::rights::userMayUse(kove::rights::menuProcedure));
  EXPECT_EQ(kove::rights::rightsSum(), 0);
}

struct SwitchCase {
  const char* options;  // the procedure section's answer, as written in the file
  char expected;
};

void PrintTo(const SwitchCase& c, std::ostream* os) {
  *os << "options = " << c.options << " gives '" << c.expected << '\'';
}

class PerOptionSwitchTest : public RightsTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(PerOptionSwitchTest, TakesTheFirstCharacter) {
  const testing_support::RightsFile rights(
      "", std::string("[procedure Kove:TreeApp]\noptions = ") + GetParam().options + "\n");
  EXPECT_EQ(kove::rights::perOptionSwitch(), GetParam().expected);
  const Args args = lastArgs("LEERSPR");
  ASSERT_EQ(args.size(), 3u);
  EXPECT_EQ(args[0], "HV");
  EXPECT_EQ(args[1], "Kove:TreeApp");
}

INSTANTIATE_TEST_SUITE_P(Answers, PerOptionSwitchTest,
                         ::testing::Values(SwitchCase{"1", '1'}, SwitchCase{"10", '1'},
                                           SwitchCase{"0", '0'}, SwitchCase{"\" 1\"", ' '}),
                         testing_support::CaseName{});

TEST_F(RightsTest, ControlRightsAreTwoCharactersForTheUsersGroup) {
  const testing_support::RightsFile rights("",
                                           "[procedure Kove:TreeApp]\n"
                                           "control = ?Button1, G1, \"1\"\n"
                                           "control = ?Button7, G1, 01\n"
                                           "control = ?Button7, G2, 10\n");
  WEK::GRUPO = "G1";
  EXPECT_EQ(kove::rights::controlRights("?Button1"), "1 ");
  EXPECT_EQ(lastArgs("LEERSCC"), (Args{"HV", "Kove:TreeApp", "?Button1", "G1", "1"}));
  EXPECT_EQ(kove::rights::controlRights("?Button7"), "01");
  WEK::GRUPO = "G2";
  EXPECT_EQ(kove::rights::controlRights("?Button7"), "10");
  EXPECT_EQ(lastArgs("LEERSCC"), (Args{"HV", "Kove:TreeApp", "?Button7", "G2", "10"}));
}

TEST_F(RightsTest, BringTechnicalFileNamesTheMenuProcedure) {
  const testing_support::RightsFile rights("");
  kove::rights::bringTechnicalFile("Kove_TreeApp");
  EXPECT_EQ(lastArgs("O_TRAERTF"), (Args{"Kove_TreeApp", "HV", "KOVE", "Kove:TreeApp"}));
}

}  // namespace
