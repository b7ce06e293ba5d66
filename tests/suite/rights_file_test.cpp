// Reading the rights file: what it grants and how a bad file is refused.
#include <gtest/gtest.h>

#include <string>

#include "denta/session.hpp"
#include "rights_fixture.hpp"

namespace {

using suite_test::RightsTest;
using wek40::O_VERIFI;

constexpr std::string_view sample = R"(; rights of the test users
[user ana]
allow = Kove:TreeApp, ZAPLO
allow = HUP:BRWTHY
rights = RAVE:BRWOFI 1 2 3 4
rights = Kove:TreeApp 1 0 1 0

[user BETO  ]
allow = WEK045

[procedure Kove:TreeApp]
options = 1
control = ?Button1, ADM, 1D
control = ?loc:find, adm, "1 "
control = ?Button7, OPE, "2X"
)";

TEST_F(RightsTest, GrantsWhatIsListedAndRefusesTheRest) {
  load(sample);
  EXPECT_NE(O_VERIFI("ana", "HV", "Kove:TreeApp"), 0);
  EXPECT_NE(O_VERIFI("ana", "HV", "ZAPLO"), 0);
  EXPECT_NE(O_VERIFI("ana", "HV", "HUP:BRWTHY"), 0);
  EXPECT_NE(O_VERIFI("ana", "HV", "RAVE:BRWOFI"), 0);
  EXPECT_EQ(O_VERIFI("ana", "HV", "WEK045"), 0);
  EXPECT_NE(O_VERIFI("beto", "HV", "WEK045"), 0);
  EXPECT_EQ(O_VERIFI("beto", "HV", "ZAPLO"), 0);
  EXPECT_EQ(O_VERIFI("carla", "HV", "ZAPLO"), 0);
  EXPECT_EQ(O_VERIFI("", "HV", ""), 0);
}

// Keys and users are compared without letter case and trailing blanks; a leading
// blank still counts.
TEST_F(RightsTest, LetterCaseAndTrailingBlanksDoNotCount) {
  load(sample);
  EXPECT_NE(O_VERIFI("ANA", "HV", "kove:treeapp"), 0);
  EXPECT_NE(O_VERIFI("Ana  ", "HV", "zaplo   "), 0);
  EXPECT_NE(O_VERIFI("beto", "HV", "wek045"), 0);
  EXPECT_EQ(O_VERIFI("ana", "HV", " ZAPLO"), 0);
  EXPECT_EQ(O_VERIFI(" ana", "HV", "ZAPLO"), 0);
}

TEST_F(RightsTest, VerifySetsTheUsersRightsBytesForTheKey) {
  load(sample);
  ASSERT_NE(O_VERIFI("ana", "HV", "rave:brwofi"), 0);
  EXPECT_EQ(WEK::A_ADI.get(), 1);
  EXPECT_EQ(WEK::A_MOD.get(), 2);
  EXPECT_EQ(WEK::A_BOR.get(), 3);
  EXPECT_EQ(WEK::A_VERONLY.get(), 4);
  // Granted by allow only: all four are 0.
  ASSERT_NE(O_VERIFI("ana", "HV", "ZAPLO"), 0);
  EXPECT_EQ(WEK::A_ADI.get() + WEK::A_MOD.get() + WEK::A_BOR.get() + WEK::A_VERONLY.get(), 0);
  // Both allow and rights name Kove:TreeApp: the bytes of rights hold.
  ASSERT_NE(O_VERIFI("ana", "HV", "Kove:TreeApp"), 0);
  EXPECT_EQ(WEK::A_ADI.get(), 1);
  EXPECT_EQ(WEK::A_BOR.get(), 1);
  // A refusal leaves all four at 0, whatever came before.
  ASSERT_NE(O_VERIFI("ana", "HV", "RAVE:BRWOFI"), 0);
  ASSERT_EQ(O_VERIFI("beto", "HV", "RAVE:BRWOFI"), 0);
  EXPECT_EQ(WEK::A_ADI.get() + WEK::A_MOD.get() + WEK::A_BOR.get() + WEK::A_VERONLY.get(), 0);
}

TEST_F(RightsTest, OptionSwitchAndControlAnswers) {
  load(sample);
  EXPECT_EQ(wek40::LEERSPR("HV", "Kove:TreeApp"), "1");
  EXPECT_EQ(wek40::LEERSPR("HV", "KOVE:TREEAPP  "), "1");
  EXPECT_EQ(wek40::LEERSCC("HV", "Kove:TreeApp", "?Button1", "ADM"), "1D");
  EXPECT_EQ(wek40::LEERSCC("HV", "Kove:TreeApp", "?LOC:FIND", "ADM "), "1 ");
  EXPECT_EQ(wek40::LEERSCC("HV", "kove:treeapp", "?Button7", "ope"), "2X");
  // Not restricted for that group, or not listed at all.
  EXPECT_EQ(wek40::LEERSCC("HV", "Kove:TreeApp", "?Button7", "ADM"), "0 ");
  EXPECT_EQ(wek40::LEERSCC("HV", "Kove:TreeApp", "?Button8", "ADM"), "0 ");
}

TEST_F(RightsTest, ProcedureSwitchFromTheFileOrChecksOn) {
  load("[procedure Kove:TreeApp]\noptions = 0\n[procedure Rave:BrwOFI]\noptions = \"2 \"\n");
  EXPECT_EQ(wek40::LEERSPR("HV", "Kove:TreeApp"), "0");
  EXPECT_EQ(wek40::LEERSPR("HV", "Rave:BrwOFI"), "2 ");
  EXPECT_EQ(wek40::LEERSPR("HV", "Velta:BrwRFM"), "1");
}

TEST_F(RightsTest, NothingLoadedRefusesEveryRight) {
  WEK::A_ADI = 7;
  EXPECT_EQ(O_VERIFI("ana", "HV", "Kove:TreeApp"), 0);
  EXPECT_EQ(WEK::A_ADI.get(), 0);
  EXPECT_EQ(wek40::LEERSPR("HV", "Kove:TreeApp"), "1");
  EXPECT_EQ(wek40::LEERSCC("HV", "Kove:TreeApp", "?Button1", "ADM"), "1 ");
}

TEST_F(RightsTest, UnloadForgetsTheRights) {
  load(sample);
  ASSERT_NE(O_VERIFI("ana", "HV", "ZAPLO"), 0);
  wek40::unloadRights();
  EXPECT_EQ(O_VERIFI("ana", "HV", "ZAPLO"), 0);
}

TEST_F(RightsTest, LoadingReplacesTheRightsBefore) {
  load(sample);
  load("[user ana]\nallow = WEK045\n");
  EXPECT_EQ(O_VERIFI("ana", "HV", "ZAPLO"), 0);
  EXPECT_NE(O_VERIFI("ana", "HV", "WEK045"), 0);
}

TEST_F(RightsTest, AMissingFileIsAnErrorNamingItAndRefusesEverything) {
  load(sample);
  const std::string missing = (folder.path() / "absent.ini").string();
  try {
    wek40::loadRightsFile(missing);
    FAIL() << "no error for a missing file";
  } catch (const wek40::RightsFileError& e) {
    EXPECT_EQ(e.file(), missing);
    EXPECT_EQ(e.line(), 0);
    EXPECT_NE(std::string(e.what()).find(missing), std::string::npos);
  }
  EXPECT_EQ(O_VERIFI("ana", "HV", "ZAPLO"), 0);
}

struct Malformed {
  const char* name;
  const char* text;
  int line;
  const char* says;  // part of the message
};
void PrintTo(const Malformed& c, std::ostream* os) { *os << c.name; }

class MalformedRightsFile : public RightsTest, public testing::WithParamInterface<Malformed> {};

TEST_P(MalformedRightsFile, NamesFileLineAndFaultAndRefusesEverything) {
  load(sample);
  const Malformed& c = GetParam();
  const auto path = folder.write("bad.ini", c.text);
  try {
    wek40::loadRightsFile(path.string());
    FAIL() << "accepted: " << c.text;
  } catch (const wek40::RightsFileError& e) {
    EXPECT_EQ(e.file(), path.string());
    EXPECT_EQ(e.line(), c.line) << e.what();
    const std::string what = e.what();
    EXPECT_NE(what.find(path.string() + ":" + std::to_string(c.line) + ": "), std::string::npos)
        << what;
    EXPECT_NE(what.find(c.says), std::string::npos) << what;
  }
  EXPECT_EQ(O_VERIFI("ana", "HV", "ZAPLO"), 0);
}

const std::string longLine = "[user ana]\nallow = " + std::string(250, 'K') + "\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedRightsFile,
    testing::Values(
        Malformed{"UnknownSectionKind", "[user ana]\nallow = ZAPLO\n\n[group ADM]\n", 4,
                  "unknown section kind 'group'"},
        Malformed{"SectionWithoutName", "; c\n[user]\nallow = ZAPLO\n", 2, "names no user"},
        Malformed{"EntryOutsideSection", "allow = ZAPLO\n", 1, "outside a section"},
        Malformed{"LineWithoutValue", "[user ana]\nallow = ZAPLO\njust words\n", 3,
                  "malformed line"},
        Malformed{"UnclosedSection", "[user ana\nallow = ZAPLO\n", 1, "malformed line"},
        Malformed{"UnknownUserEntry", "[user ana]\ndeny = ZAPLO\n", 2, "unknown entry 'deny'"},
        Malformed{"UnknownProcedureEntry", "[procedure P]\nallow = X\n", 2,
                  "unknown entry 'allow'"},
        Malformed{"EmptyKey", "[user ana]\nallow = ZAPLO,,WEK045\n", 2, "empty key"},
        Malformed{"RightsTooFewBytes", "[user ana]\nrights = ZAPLO 1 1 1\n", 2, "four bytes"},
        Malformed{"RightsByteNotANumber", "[user ana]\n\nrights = ZAPLO 1 x 1 1\n", 3,
                  "bad byte 'x'"},
        Malformed{"RightsByteTooLarge", "[user ana]\nrights = ZAPLO 1 256 1 1\n", 2,
                  "bad byte '256'"},
        Malformed{"ControlMissingAnswer", "[procedure P]\ncontrol = ?Button1, ADM\n", 2,
                  "CONTROL, GROUP, ANSWER"},
        Malformed{"ControlAnswerTooLong", "[procedure P]\ncontrol = ?Button1, ADM, 1DX\n", 2,
                  "one or two characters"},
        Malformed{"ControlWithoutGroup", "[procedure P]\ncontrol = ?Button1, , 1D\n", 2,
                  "a control and a group"},
        Malformed{"EmptyOptions", "[procedure P]\noptions = \"\"\n", 2, "empty options"},
        Malformed{"LineTooLong", longLine.c_str(), 2, "line longer than"}),
    [](const testing::TestParamInfo<Malformed>& info) { return std::string(info.param.name); });

}  // namespace
