// Reading the rights file: what it grants and how a bad file is refused.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "denta/session.hpp"
#include "rights_fixture.hpp"
#include "rights_table.hpp"
#include "wek40/rights_store.hpp"
#include "wl/ini_reader.hpp"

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
  // An empty user and key must not match anything, such as a blank name left over from reading.
  EXPECT_EQ(O_VERIFI("", "HV", ""), 0);
}

// Keys and users are compared without letter case and trailing blanks; a leading
// blank still counts.
TEST_F(RightsTest, LetterCaseAndTrailingBlanksDoNotCount) {
  load(sample);
  EXPECT_NE(O_VERIFI("ANA", "HV", "kove:treeapp"), 0);
  EXPECT_NE(O_VERIFI("Ana  ", "HV", "zaplo   "), 0);
  EXPECT_NE(O_VERIFI("beto", "HV", "wek045"), 0);
  // Leading blanks are kept on both sides of the question, so neither " ZAPLO" nor " ana" finds
  // the grant.
  EXPECT_EQ(O_VERIFI("ana", "HV", " ZAPLO"), 0);
  EXPECT_EQ(O_VERIFI(" ana", "HV", "ZAPLO"), 0);
}

// The answer and the four bytes belong together: each call sets all four anew, so a caller must
// read them before asking about another key.
TEST_F(RightsTest, VerifySetsTheUsersRightsBytesForTheKey) {
  load(sample);
  // The line "RAVE:BRWOFI 1 2 3 4" has four different numbers, so bytes that land in the wrong
  // field show up.
  ASSERT_NE(O_VERIFI("ana", "HV", "rave:brwofi"), 0);
  EXPECT_EQ(WEK::A_ADI.get(), 1);
  EXPECT_EQ(WEK::A_MOD.get(), 2);
  EXPECT_EQ(WEK::A_BOR.get(), 3);
  EXPECT_EQ(WEK::A_VERONLY.get(), 4);
  // Granted by allow only: all four are 0.
  ASSERT_NE(O_VERIFI("ana", "HV", "ZAPLO"), 0);
  // Rights bytes run from 0 to 255, so a sum of 0 means that all four are 0.
  EXPECT_EQ(WEK::A_ADI.get() + WEK::A_MOD.get() + WEK::A_BOR.get() + WEK::A_VERONLY.get(), 0);
  // Both allow and rights name Kove:TreeApp: the bytes of rights hold.
  ASSERT_NE(O_VERIFI("ana", "HV", "Kove:TreeApp"), 0);
  EXPECT_EQ(WEK::A_ADI.get(), 1);
  EXPECT_EQ(WEK::A_BOR.get(), 1);
  // A refusal leaves all four at 0, whatever came before.
  ASSERT_NE(O_VERIFI("ana", "HV", "RAVE:BRWOFI"), 0);
  // RAVE:BRWOFI has just left 1, 2, 3, 4 behind for ana. Were they not cleared, beto's refusal
  // would leave her rights in force.
  ASSERT_EQ(O_VERIFI("beto", "HV", "RAVE:BRWOFI"), 0);
  EXPECT_EQ(WEK::A_ADI.get() + WEK::A_MOD.get() + WEK::A_BOR.get() + WEK::A_VERONLY.get(), 0);
}

TEST_F(RightsTest, OptionSwitchAndControlAnswers) {
  load(sample);
  EXPECT_EQ(wek40::LEERSPR("HV", "Kove:TreeApp"), "1");
  EXPECT_EQ(wek40::LEERSPR("HV", "KOVE:TREEAPP  "), "1");
  EXPECT_EQ(wek40::LEERSCC("HV", "Kove:TreeApp", "?Button1", "ADM"), "1D");
  // The file has "?loc:find, adm" in lower case and its answer in quotes: the names are folded,
  // and the blank inside the quotes stays part of the answer.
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
  // A procedure the file does not mention has its checks on, the same answer as options = 1.
  EXPECT_EQ(wek40::LEERSPR("HV", "Velta:BrwRFM"), "1");
}

TEST_F(RightsTest, NothingLoadedRefusesEveryRight) {
  // A value left from before, so that the 0 below proves that the refusing call cleared it.
  WEK::A_ADI = 7;
  EXPECT_EQ(O_VERIFI("ana", "HV", "Kove:TreeApp"), 0);
  EXPECT_EQ(WEK::A_ADI.get(), 0);
  EXPECT_EQ(wek40::LEERSPR("HV", "Kove:TreeApp"), "1");
  // Without any rights loaded the answer is "1 ", unlike the "0 " that an unlisted control gets
  // once a file is loaded. An unlisted control is unrestricted only when there are rights to say
  // so.
  EXPECT_EQ(wek40::LEERSCC("HV", "Kove:TreeApp", "?Button1", "ADM"), "1 ");
}

TEST_F(RightsTest, UnloadForgetsTheRights) {
  load(sample);
  ASSERT_NE(O_VERIFI("ana", "HV", "ZAPLO"), 0);
  // The grant held just before, so the refusal that follows comes from the unloading.
  wek40::unloadRights();
  EXPECT_EQ(O_VERIFI("ana", "HV", "ZAPLO"), 0);
}

TEST_F(RightsTest, LoadingReplacesTheRightsBefore) {
  load(sample);
  // The second file takes the place of the first as a whole: ana is in both, yet her ZAPLO is not
  // carried over.
  load("[user ana]\nallow = WEK045\n");
  EXPECT_EQ(O_VERIFI("ana", "HV", "ZAPLO"), 0);
  EXPECT_NE(O_VERIFI("ana", "HV", "WEK045"), 0);
}

// One bad file and the message it must give. The name becomes part of the test's name, where
// GoogleTest allows no blanks or punctuation.
struct Malformed {
  const char* name;
  // A std::string, not a C string, because one case holds a NUL character in the middle.
  std::string text;
  // Counted from 1, blank and comment lines included: in UnknownSectionKind the blank line is 3
  // and the bad header 4.
  int line;
  const char* says;  // part of the message
};
// GoogleTest finds this by the argument's type and prints the case's name; otherwise a failure
// would show the bytes of the struct.
void PrintTo(const Malformed& c, std::ostream* os) { *os << c.name; }

class MalformedRightsFile : public RightsTest, public testing::WithParamInterface<Malformed> {};

TEST_P(MalformedRightsFile, NamesFileLineAndFaultAndRefusesEverything) {
  // Good rights come first, so that the refusal at the end shows that a bad file also takes away
  // what was loaded before.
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
    // The message begins its place as path:line: so that the faulty line can be found from the
    // text alone.
    EXPECT_NE(what.find(path.string() + ":" + std::to_string(c.line) + ": "), std::string::npos)
        << what;
    EXPECT_NE(what.find(c.says), std::string::npos) << what;
  }
  // The sample granted this, and several bad files have a valid ZAPLO line too: nothing is kept
  // from either.
  EXPECT_EQ(O_VERIFI("ana", "HV", "ZAPLO"), 0);
}

const std::string user = "[user ana]\n";
const std::string procedure = "[procedure P]\n";

// The length cases go one past the limit: "allow = " is 8 characters, and with limit - 7 more the
// line has limit + 1. The variant with CR LF must fail alike, so the carriage return is not part
// of the length. A question mark and 41 letters make a control name of 42. The NUL case passes its
// length, since a string built from the literal alone would end at the NUL. The byte order mark
// stands in a literal of its own because the following "a" would be read as a hexadecimal digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedRightsFile,
    testing::Values(
        Malformed{"UnknownSectionKind", user + "allow = ZAPLO\n\n[role ADM]\n", 4,
                  "unknown section kind 'role'"},
        Malformed{"UpperCaseSectionKind", "[USER ana]\nallow = ZAPLO\n", 1,
                  "unknown section kind 'USER'"},
        Malformed{"SectionWithoutName", "; c\n[user]\nallow = ZAPLO\n", 2, "names no user"},
        Malformed{"EmptySectionHeader", "[ ]\n", 1, "without a name"},
        Malformed{"EntryOutsideSection", "allow = ZAPLO\n", 1, "outside a section"},
        Malformed{"LineWithoutValue", user + "allow = ZAPLO\njust words\n", 3,
                  "nor a NAME = VALUE entry"},
        Malformed{"UnclosedSection", "[user ana\nallow = ZAPLO\n", 1, "without ']'"},
        Malformed{"TextAfterSectionHeader", "[user ana]x\nallow = ZAPLO\n", 1, "after the section"},
        Malformed{"IndentedLineDoesNotContinue", user + "allow = HUP:BRWTHY\n    ZAPLO\n", 3,
                  "nor a NAME = VALUE entry"},
        Malformed{"ColonIsNoSeparator", user + "allow: ZAPLO\n", 2, "':' does not separate"},
        Malformed{"ColonInEntryName", user + "allow: ZAPLO = 1\n", 2, "':' in the name"},
        Malformed{"CommentAfterValue", user + "allow = HUP:BRWTHY ; ZAPLO\n", 2, "after a blank"},
        Malformed{"CommentAfterHeader", "[user ana] # x\nallow = ZAPLO\n", 1, "after a blank"},
        Malformed{"ValueStartingAComment", user + "allow =;ZAPLO\n", 2, "starting with ';'"},
        Malformed{"NulInsideLine", user + std::string("allow = HUP:BRWTHY\0, ZAPLO\n", 28), 2,
                  "NUL character"},
        Malformed{"CarriageReturnInsideLine", user + "allow = HUP:BRWTHY\r, ZAPLO\n", 2,
                  "carriage return"},
        Malformed{"ControlCharacter", user + "allow = ZAPLO\x1b[2J\n", 2, "control character"},
        Malformed{"ByteOrderMarkInsideFile", user + "\xEF\xBB\xBF" "allow = ZAPLO\n", 2,
                  "byte order mark"},
        Malformed{"NotUtf8", "[user an\xFF]\nallow = ZAPLO\n", 1, "not UTF-8"},
        Malformed{"LetterWindows1252Lacks", "[user an\xC8\x99]\nallow = ZAPLO\n", 1,
                  "Windows-1252 lacks"},
        Malformed{"UnknownUserEntry", user + "deny = ZAPLO\n", 2, "unknown entry 'deny'"},
        Malformed{"UpperCaseEntryName", user + "Allow = ZAPLO\n", 2, "unknown entry 'Allow'"},
        Malformed{"UnknownProcedureEntry", procedure + "allow = X\n", 2, "unknown entry 'allow'"},
        Malformed{"EntryInGroupSection", "[group ADM]\ncontrol = ?Button1, ADM, 1D\n", 2,
                  "holds no entries"},
        Malformed{"EmptyKey", user + "allow = ZAPLO,,WEK045\n", 2, "empty key"},
        Malformed{"KeysWithoutComma", user + "allow = ZAPLO WEK045\n", 2, "holds a blank"},
        Malformed{"RightsTooFewBytes", user + "rights = ZAPLO 1 1 1\n", 2, "four bytes"},
        Malformed{"RightsTooManyWords", user + "rights = ZAPLO 1 1 1 1 1\n", 2, "four bytes"},
        Malformed{"RightsForTwoKeys", user + "rights = ZAPLO,WEK045 1 1 1 1\n", 2, "one key"},
        Malformed{"RightsByteNotANumber", user + "\nrights = ZAPLO 1 x 1 1\n", 3, "bad byte 'x'"},
        Malformed{"RightsByteTooLarge", user + "rights = ZAPLO 1 256 1 1\n", 2, "bad byte '256'"},
        Malformed{"ControlMissingAnswer", procedure + "control = ?Button1, ADM\n", 2,
                  "CONTROL, GROUP, ANSWER"},
        Malformed{"ControlAnswerTooLong", procedure + "control = ?Button1, ADM, 1DX\n", 2,
                  "one or two characters"},
        Malformed{"ControlWithoutGroup", procedure + "control = ?Button1, , 1D\n", 2,
                  "a control and a group"},
        Malformed{"EmptyOptions", procedure + "options = \"\"\n", 2, "empty options"},
        Malformed{"QuoteLeftOpen", procedure + "control = ?B, ADM, \"1 \n", 2, "a quote without its pair"},
        Malformed{"QuoteOnlyAtTheEnd", procedure + "control = ?B, ADM, 1\"\n", 2, "a quote without its pair"},
        Malformed{"LoneQuote", procedure + "control = ?B, ADM, \"\n", 2, "a quote without its pair"},
        Malformed{"OptionsQuoteLeftOpen", procedure + "options = \"S\n", 2, "a quote without its pair"},
        Malformed{"TabInsideAUserName", "[user an\ta]\nallow = ZAPLO\n", 1, "a tab inside the user name"},
        Malformed{"TabInsideAProcedureName", "[procedure Kove:\tTreeApp]\n", 1, "a tab inside the procedure name"},
        Malformed{"TabInsideAControlName", procedure + "control = ?But\tton1, ADM, 1D\n", 2,
                  "a tab inside the control name"},
        Malformed{"TabInsideAGroup", procedure + "control = ?Button1, AD\tM, 1D\n", 2, "a tab inside the group name"},
        Malformed{"TabInsideAnAnswer", procedure + "control = ?Button1, ADM, \"1\t\"\n", 2, "a tab inside an answer"},
        // Each name one character longer than the field it is asked with.
        Malformed{"UserNameTooLong", "[user " + std::string(101, 'U') + "]\nallow = ZAPLO\n", 1,
                  "user name longer than 100 characters"},
        Malformed{"ProcedureNameTooLong", "[procedure " + std::string(26, 'P') + "]\n", 1,
                  "procedure name longer than 25 characters"},
        Malformed{"GroupSectionNameTooLong", "[group ADMIN]\n", 1,
                  "group name longer than 4 characters"},
        Malformed{"ControlGroupTooLong", procedure + "control = ?Button1, ADMIN, 1D\n", 2,
                  "group name longer than 4 characters"},
        Malformed{"ControlNameTooLong", procedure + "control = ?" + std::string(41, 'C') + ", ADM, 1D\n",
                  2, "control name longer than 41 characters"},
        Malformed{"LineTooLong", user + "allow = " + std::string(wl::iniLineLimit - 7, 'K') + "\n", 2,
                  "line longer than 4096 bytes"},
        Malformed{"LineTooLongWithCrLf",
                  user + "allow = " + std::string(wl::iniLineLimit - 7, 'K') + "\r\n", 2,
                  "line longer than 4096 bytes"},
        Malformed{"LastLineTooLong", user + "allow = " + std::string(wl::iniLineLimit - 7, 'K'), 2,
                  "line longer than 4096 bytes"}),
    [](const testing::TestParamInfo<Malformed>& info) { return std::string(info.param.name); });

// How a file's lines end does not change what they say, nor how long one may be.
struct Layout {
  // Used as the end of the test's name, so letters and digits only.
  const char* name;
  std::string text;
};
void PrintTo(const Layout& c, std::ostream* os) { *os << c.name; }

class RightsFileLayout : public RightsTest, public testing::WithParamInterface<Layout> {};

// All layouts say the same: ana has ZAPLO and WEK045, and ?Button1 of P answers 1D for ADM. They
// differ in line ends, indentation and length.
TEST_P(RightsFileLayout, GrantsTheSameWhateverTheLineEnds) {
  load(GetParam().text);
  EXPECT_NE(O_VERIFI("ana", "HV", "ZAPLO"), 0);
  EXPECT_NE(O_VERIFI("ana", "HV", "WEK045"), 0);
  // No layout grants this key, so a reader that lets everything through would fail here.
  EXPECT_EQ(O_VERIFI("ana", "HV", "HUP:BRWTHY"), 0);
  EXPECT_EQ(wek40::LEERSCC("HV", "P", "?Button1", "ADM"), "1D");
}

// "allow = ZAPLO,WEK045,KKK...": a line of exactly the longest length.
const std::string longestAllow =
    "allow = ZAPLO,WEK045," + std::string(wl::iniLineLimit - 21, 'K');

// In the longest line the opening "allow = ZAPLO,WEK045," takes 21 characters and limit - 21
// letters K fill it up to the limit. Both keys asked about stand before the filling. The line is
// tried with a line feed, with CR LF, and as the end of the file, since each way of finishing a
// line could miscount by one.
INSTANTIATE_TEST_SUITE_P(
    Cases, RightsFileLayout,
    testing::Values(
        Layout{"LineFeeds", "[user ana]\nallow = ZAPLO, WEK045\n[procedure P]\ncontrol = ?Button1, ADM, 1D\n"},
        Layout{"CrLf", "[user ana]\r\nallow = ZAPLO, WEK045\r\n[procedure P]\r\ncontrol = ?Button1, ADM, 1D\r\n"},
        Layout{"NoLineEndAtTheEnd", "[user ana]\nallow = ZAPLO, WEK045\n[procedure P]\ncontrol = ?Button1, ADM, 1D"},
        Layout{"ByteOrderMark", "\xEF\xBB\xBF[user ana]\nallow = ZAPLO, WEK045\n[procedure P]\ncontrol = ?Button1, ADM, 1D\n"},
        Layout{"IndentedEntriesAndTabs", "  [user ana]\n\tallow =\tZAPLO,\tWEK045  \n[procedure P]\n  control = ?Button1,ADM,1D\n"},
        Layout{"LongestLineWithLineFeed", "[procedure P]\ncontrol = ?Button1, ADM, 1D\n[user ana]\n" + longestAllow + "\n"},
        Layout{"LongestLineWithCrLf", "[procedure P]\r\ncontrol = ?Button1, ADM, 1D\r\n[user ana]\r\n" + longestAllow + "\r\n"},
        Layout{"LongestLineLast", "[procedure P]\ncontrol = ?Button1, ADM, 1D\n[user ana]\n" + longestAllow}),
    [](const testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

// Names as long as their fields are taken whole: a name that matches another
// only in its first characters gets its own rights and no one else's.
TEST_F(RightsTest, LongNamesAreNeverCut) {
  // 44 characters, and 49 with BOBBY added: two users whose names agree for the whole length of
  // the shorter one.
  const std::string stem(44, 'A');
  // The longest user name the reader takes; 101 characters are refused in the malformed cases.
  const std::string longest(100, 'L');
  const std::string procedure(25, 'P');
  // The question mark counts as well: 1 + 40 is the limit of 41.
  const std::string control = "?" + std::string(40, 'C');
  load("[user " + stem + "]\nallow = WEK045\n"
       "[user " + stem + "BOBBY]\nallow = ZAPLO\n"
       "[user " + longest + "]\nallow = HUP:BRWTHY\n"
       "[procedure " + procedure + "]\noptions = 0\ncontrol = " + control + ", ADMN, 2X\n");
  EXPECT_NE(O_VERIFI(stem + "BOBBY", "HV", "ZAPLO"), 0);
  // If names were cut to a common length, the two users would share one entry and each would hold
  // the other's key.
  EXPECT_EQ(O_VERIFI(stem + "BOBBY", "HV", "WEK045"), 0);
  EXPECT_NE(O_VERIFI(stem, "HV", "WEK045"), 0);
  EXPECT_EQ(O_VERIFI(stem, "HV", "ZAPLO"), 0);
  // A name between the two, 47 characters long, is neither of them.
  EXPECT_EQ(O_VERIFI(stem + "BOB", "HV", "ZAPLO"), 0);
  EXPECT_NE(O_VERIFI(longest, "HV", "HUP:BRWTHY"), 0);
  EXPECT_EQ(O_VERIFI(longest.substr(0, 99), "HV", "HUP:BRWTHY"), 0);
  EXPECT_EQ(wek40::LEERSPR("HV", procedure), "0");
  // One character short is another procedure, which has no options line and so answers 1, not the
  // 0 of the full name.
  EXPECT_EQ(wek40::LEERSPR("HV", procedure.substr(0, 24)), "1");
  EXPECT_EQ(wek40::LEERSCC("HV", procedure, control, "ADMN"), "2X");
  // Without its last letter the control is not listed, so it gets the answer of an unrestricted
  // one.
  EXPECT_EQ(wek40::LEERSCC("HV", procedure, control.substr(0, 40), "ADMN"), "0 ");
}

// Names are UTF-8 in the file and Windows-1252 in the session.
TEST_F(RightsTest, NamesAreComparedAsTheSessionHoldsThem) {
  load("[user Peña]\nallow = ZAPLO\n");
  // \xD1 is Ñ in Windows-1252, so the match needs both the conversion and the folding of an
  // accented letter. The literal is split because the A would otherwise count as a hexadecimal
  // digit.
  EXPECT_NE(O_VERIFI("PE\xD1" "A", "HV", "ZAPLO"), 0);
  // These are the UTF-8 bytes: ñ is two bytes there, which in Windows-1252 are two other
  // characters, so the name is not the one loaded.
  EXPECT_EQ(O_VERIFI("Peña", "HV", "ZAPLO"), 0);
}

// Needs no loaded rights: readRightsFile hands back the table it read, so the groups can be looked
// at directly.
TEST(RightsFileGroups, DeclaredAndNamedGroupsAreOffered) {
  testing_support::TempFolder folder;
  const auto path = folder.write("rights.ini",
                                 "[group adm]\n[group NUEV]\n"
                                 "[procedure Kove:TreeApp]\ncontrol = ?Button1, ope, 1D\n"
                                 "control = ?Button7, ADM, 2X\n"
                                 "[procedure Rave:BrwOFI]\ncontrol = ?Ok, aud , \"1 \"\n");
  const wek40::RightsTable table = wek40::readRightsFile(path.string());
  // The group adm is declared and also named as ADM in a control line, yet is listed once. NUEV is
  // only declared, OPE and AUD are only named, and the blank after aud is dropped.
  EXPECT_EQ(table.groups, (std::set<std::string>{"ADM", "AUD", "NUEV", "OPE"}));
  EXPECT_TRUE(table.users.empty());
}

// Only a regular file is read; anything else is refused at once, naming it.
struct Special {
  const char* name;
  // Builds what the path leads to, if anything, inside the test's own folder, which goes with it.
  std::function<std::string(const testing_support::TempFolder&)> make;  // the path to read
  const char* says;
};
void PrintTo(const Special& c, std::ostream* os) { *os << c.name; }

class SpecialRightsFile : public RightsTest, public testing::WithParamInterface<Special> {};

// Follows the same pattern as the malformed files, but the fault lies in the file as a whole, so
// no line can be named.
TEST_P(SpecialRightsFile, IsRefusedNamingTheFile) {
  load(sample);
  const std::string path = GetParam().make(folder);
  try {
    wek40::loadRightsFile(path);
    FAIL() << "accepted " << path;
  } catch (const wek40::RightsFileError& e) {
    EXPECT_EQ(e.file(), path);
    EXPECT_EQ(e.line(), 0);
    // rfind with position 0 tests the beginning: the path is followed directly by the message,
    // without a line number in between.
    EXPECT_EQ(std::string(e.what()).rfind(path + ": ", 0), 0u) << e.what();
    EXPECT_NE(std::string(e.what()).find(GetParam().says), std::string::npos) << e.what();
  }
  // Here too the sample loaded at the start is gone after the refusal.
  EXPECT_EQ(O_VERIFI("ana", "HV", "ZAPLO"), 0);
}

// Two of these would hang a reader that simply opened the path: /dev/zero never comes to an end,
// and opening a FIFO for reading normally waits for a writer.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpecialRightsFile,
    testing::Values(
        Special{"Missing", [](const auto& f) { return (f.path() / "absent.ini").string(); },
                "cannot be opened"},
        Special{"Directory", [](const auto& f) { return f.path().string(); }, "a directory"},
        Special{"EndlessDevice", [](const auto&) { return std::string("/dev/zero"); }, "a device"},
        Special{"FifoWithoutWriter",
                [](const auto& f) {
                  const auto fifo = f.path() / "rights.fifo";
                  // No process opens the other end, so the test itself finishes only if the reader
                  // does not wait for one.
                  EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
                  return fifo.string();
                },
                "a FIFO"},
        Special{"TooLarge",
                [](const auto& f) {
                  // Each comment line is 2 + 1021 + 1 = 1024 bytes, well under the line limit. The
                  // first two lines are 25 bytes, so 1024 comments bring the text to 1048601, just
                  // over the limit.
                  const std::string comment = "; " + std::string(1021, 'c') + "\n";
                  // The contents are valid and would grant ZAPLO, so the size is the only reason
                  // to refuse.
                  std::string text = "[user ana]\nallow = ZAPLO\n";
                  while (text.size() <= wl::iniFileLimit) text += comment;
                  return f.write("big.ini", text).string();
                },
                "larger than 1048576 bytes"}),
    [](const testing::TestParamInfo<Special>& info) { return std::string(info.param.name); });

// Each row is told with the line that decides it: a key's last rights line (its
// bytes), else its first allow line; an answer's last line.
TEST_F(RightsTest, RowsOfAFileSayTheirLines) {
  // The sample is 15 lines long, so the appended lines are 16 to 19. They repeat a key that was
  // allowed before and give ?Button7 a new answer.
  const wek40::StoreRights rows = wek40::rightsFileRights(folder.write("lines.ini", std::string(sample) +
                                                                                     "[user ana]\nallow = ZAPLO\n"
                                                                                     "[procedure Kove:TreeApp]\n"
                                                                                     "control = ?Button7, OPE, 1\n"));
  // A set, so that the test does not depend on the order of the rows.
  std::set<std::string> keys;
  for (const auto& k : rows.keys) keys.insert(k.user + " " + k.key + " " + std::to_string(k.line));
  EXPECT_EQ(keys, (std::set<std::string>{"ANA KOVE:TREEAPP 6", "ANA ZAPLO 3", "ANA HUP:BRWTHY 4",
                                         "ANA RAVE:BRWOFI 5", "BETO WEK045 9"}));
  std::set<std::string> controls;
  for (const auto& c : rows.controls)
    controls.insert(c.group + " " + c.control + " " + c.answer + " " + std::to_string(c.line));
  EXPECT_EQ(controls, (std::set<std::string>{"ADM ?BUTTON1 1D 13", "ADM ?LOC:FIND 1  14", "OPE ?BUTTON7 1 19"}));
  ASSERT_EQ(rows.switches.size(), 1u);
  EXPECT_EQ(rows.switches[0].answer, "1");
  EXPECT_EQ(rows.switches[0].line, 12);
}

// A grant's words, given on a command line, are refused where a rights file
// would refuse them, so a store never holds what its text could not.
TEST(GrantWords, AreRefusedAsTheRightsFileRefusesThem) {
  // Each grant has one fault and part of the message expected for it. A name of blanks alone
  // counts as no name, not as one beginning with a blank. Bytes are plain digits up to 255, so
  // "+1" and "" are refused although a lenient conversion might take them.
  const std::vector<std::pair<wek40::KeyGrant, std::string>> refused{
      {{std::string(101, 'U'), "ZAPLO", {}}, "user name longer than 100 characters"},
      {{"an\ta", "ZAPLO", {}}, "a control character"},
      {{" ana", "ZAPLO", {}}, "beginning with a blank"},
      {{"   ", "ZAPLO", {}}, "no user named"},
      {{"an\xFF", "ZAPLO", {}}, "not UTF-8"},
      {{"ana", "", {}}, "empty key"},
      {{"ana", "ZAPLO WEK045", {}}, "holds a blank"},
      {{"ana", "ZAPLO,WEK045", {}}, "one key at a time"},
      {{"ana", "ZAPLO", {"1", "1", "1"}}, "four bytes or none"},
      {{"ana", "ZAPLO", {"1", "256", "1", "1"}}, "bad byte '256'"},
      {{"ana", "ZAPLO", {"1", "+1", "1", "1"}}, "bad byte '+1'"},
      {{"ana", "ZAPLO", {"1", "", "1", "1"}}, "bad byte ''"},
  };
  for (const auto& [grant, why] : refused) {
    try {
      // Nothing is loaded or stored here: the check works on the words alone and throws on the
      // first fault.
      wek40::checkedGrant(grant);
      ADD_FAILURE() << grant.user << " " << grant.key << " was taken";
    } catch (const wek40::RightsError& e) {
      EXPECT_NE(std::string(e.what()).find(why), std::string::npos) << e.what();
    }
  }
  // The words come in as UTF-8 and leave as the session holds them: é becomes É in Windows-1252
  // and the trailing blank goes. 255 is the largest byte, and leading zeros do not matter: "007"
  // is 7.
  const wek40::CheckedGrant taken = wek40::checkedGrant({"Jos\xc3\xa9 ", "Kove:TreeApp", {"1", "0", "255", "007"}});
  EXPECT_EQ(taken.user, "JOS\xc9");
  EXPECT_EQ(taken.key, "KOVE:TREEAPP");
  // Stops here if there are no bytes, since the next lines read through the optional.
  ASSERT_TRUE(taken.bytes);
  EXPECT_EQ((std::vector<int>{taken.bytes->add, taken.bytes->change, taken.bytes->remove, taken.bytes->viewOnly}),
            (std::vector<int>{1, 0, 255, 7}));
  // No byte words give no bytes, which stays different from four zeros: the caller can tell that
  // none were named.
  EXPECT_FALSE(wek40::checkedGrant({"ana", "ZAPLO", {}}).bytes);
}

}  // namespace
