// The same questions get the same answers from every kind of store.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "denta/session.hpp"
#include "store_fixture.hpp"

namespace {

using suite_test::Backend;
using suite_test::StoreTest;

// Puts one table of questions to a text file, a store file and a server, and expects the same
// answers from each. loadAs brings this text into the backend under test; ask() then makes the one
// wek40 call a Question names and returns the answer as text. For O_VERIFI that text includes the
// four session bytes, so a single comparison covers the grant and its side effect. The text
// repeats a rights line and a control line with other values, and the later one must hold.
constexpr std::string_view rights = R"([user ana]
allow = Kove:TreeApp, ZAPLO
rights = RAVE:BRWOFI 9 9 9 9
rights = RAVE:BRWOFI 1 2 3 4
rights = Kove:TreeApp 1 0 1 0
allow = Hup:BrwTHY

[user BETO  ]
allow = WEK045

[procedure Kove:TreeApp]
options = 1
control = ?Button1, ADM, 1D
control = ?loc:find, adm, "1 "
control = ?Button7, OPE, "2X"
control = ?Button7, OPE, 2Y

[procedure Rave:BrwOFI]
options = "2 "

[user José]
allow = ZAPLO
rights = Kove:TreeApp 0 0 0 1

[user Muñoz]
allow = WEK045

[user PEÑA]
rights = Nómina:Año 1 2 0 0

[procedure Nómina:Año]
options = "Sí"
control = ?Año, AÑO, 1D
)";

enum class Call { Verify, Options, Control };

// The meaning of a and b depends on call, and fields a call does not use are empty: an Options row
// fills a alone, a Control row needs a, b and group.
struct Question {
  const char* name;
  Call call;
  const char* a;  // user, or procedure
  const char* b;  // key, or control
  const char* group;
  // O_VERIFI: its answer and the four bytes after it ("1 1 2 3 4"); the others: their answer.
  const char* answer;
};

std::string ask(const Question& q) {
  switch (q.call) {
    case Call::Verify: {
      // The call needs a statement of its own: it sets the bytes read below, and C++ does not fix
      // the order in which the operands of + are evaluated.
      const int granted = wek40::O_VERIFI(q.a, "HV", q.b);
      return std::to_string(granted) + " " + std::to_string(WEK::A_ADI.get()) + " " +
             std::to_string(WEK::A_MOD.get()) + " " + std::to_string(WEK::A_BOR.get()) + " " +
             std::to_string(WEK::A_VERONLY.get());
    }
    case Call::Options: return wek40::LEERSPR("HV", q.a);
    case Call::Control: return wek40::LEERSCC("HV", q.a, q.b, q.group);
  }
  return {};
}

constexpr Question questions[] = {
    {"BytesOfARightsLine", Call::Verify, "ana", "RAVE:BRWOFI", "", "1 1 2 3 4"},
    {"AllowGrantsWithZeroBytes", Call::Verify, "ana", "ZAPLO", "", "1 0 0 0 0"},
    {"RightsLineAfterAllowSetsBytes", Call::Verify, "ana", "Kove:TreeApp", "", "1 1 0 1 0"},
    {"KeyNotListed", Call::Verify, "ana", "WEK045", "", "0 0 0 0 0"},
    {"UserNotListed", Call::Verify, "carla", "ZAPLO", "", "0 0 0 0 0"},
    {"EmptyUserAndKey", Call::Verify, "", "", "", "0 0 0 0 0"},
    {"LetterCaseOfUserAndKey", Call::Verify, "ANA", "kove:treeapp", "", "1 1 0 1 0"},
    {"TrailingBlanksOfUserAndKey", Call::Verify, "Ana  ", "zaplo   ", "", "1 0 0 0 0"},
    {"LeadingBlankOfKeyCounts", Call::Verify, "ana", " ZAPLO", "", "0 0 0 0 0"},
    {"LeadingBlankOfUserCounts", Call::Verify, " ana", "ZAPLO", "", "0 0 0 0 0"},
    {"SectionNameWithTrailingBlanks", Call::Verify, "beto", "wek045", "", "1 0 0 0 0"},
    {"KeyMixedCaseInFile", Call::Verify, "ana", "HUP:BRWTHY", "", "1 0 0 0 0"},
    {"OptionsOfAProcedure", Call::Options, "KOVE:TREEAPP  ", "", "", "1"},
    {"OptionsKeepTheirBlank", Call::Options, "rave:brwofi", "", "", "2 "},
    {"OptionsNotListedAreChecksOn", Call::Options, "Velta:BrwRFM", "", "", "1"},
    {"ControlOfAGroup", Call::Control, "Kove:TreeApp", "?Button1", "ADM", "1D"},
    {"ControlCaseAndBlanks", Call::Control, "kove:treeapp", "?LOC:FIND", "ADM ", "1 "},
    {"LastControlLineWins", Call::Control, "Kove:TreeApp", "?Button7", "ope", "2Y"},
    {"ControlOfAnotherGroupIsFree", Call::Control, "Kove:TreeApp", "?Button7", "ADM", "0 "},
    {"ControlNotListedIsFree", Call::Control, "Kove:TreeApp", "?Button8", "ADM", "0 "},
    {"ControlOfAnotherProcedureIsFree", Call::Control, "Rave:BrwOFI", "?Button1", "ADM", "0 "},
    // Names outside ASCII; the questions ask in Windows-1252.
    {"AccentedUser", Call::Verify, "Jos\xe9", "ZAPLO", "", "1 0 0 0 0"},
    {"AccentedUserInUpperCase", Call::Verify, "JOS\xc9", "zaplo", "", "1 0 0 0 0"},
    {"AccentedUserIsNotItsPlainLetters", Call::Verify, "JOSE", "ZAPLO", "", "0 0 0 0 0"},
    {"OnlyViewOnlySet", Call::Verify, "jos\xe9", "KOVE:TREEAPP", "", "1 0 0 0 1"},
    {"UserWithEnye", Call::Verify, "Mu\xf1oz", "wek045", "", "1 0 0 0 0"},
    {"UserAndKeyWithAccents", Call::Verify, "pe\xf1" "a", "n\xf3mina:a\xf1o", "", "1 1 2 0 0"},
    {"KeyWithAccentsOfAnotherUser", Call::Verify, "mu\xf1oz", "N\xd3MINA:A\xd1O", "", "0 0 0 0 0"},
    {"OptionsOfAnAccentedProcedure", Call::Options, "N\xf3mina:A\xf1o", "", "", "S\xed"},
    {"ControlAndGroupWithAccents", Call::Control, "N\xf3mina:A\xf1o", "?a\xf1o", "a\xf1o", "1D"},
};

// Every question of the table gets its answer, and nothing is wrong.
void expectEveryAnswer() {
  for (const Question& q : questions) {
    SCOPED_TRACE(q.name);
    EXPECT_EQ(ask(q), q.answer);
  }
  EXPECT_EQ(wek40::rightsProblem(), "");
}

class StoreAnswers : public StoreTest {};

TEST_P(StoreAnswers, EveryQuestionOfTheTable) {
  loadAs(rights);
  expectEveryAnswer();
}

// A refusal right after a grant leaves the four bytes at 0.
TEST_P(StoreAnswers, ARefusalClearsTheBytesOfTheGrantBefore) {
  loadAs(rights);
  ASSERT_EQ(ask(questions[0]), "1 1 2 3 4");
  EXPECT_EQ(ask({"", Call::Verify, "beto", "RAVE:BRWOFI", "", ""}), "0 0 0 0 0");
}

// A store that fails to load leaves nothing in force: every right refused.
TEST_P(StoreAnswers, AFailedLoadRefusesEverything) {
  loadAs(rights);
  // no.db is not in the folder, so this load fails whatever backend served the rights before.
  EXPECT_THROW(wek40::loadRightsStore({wek40::StoreKind::File, (folder.path() / "no.db").string()}),
               wek40::RightsStoreError);
  EXPECT_EQ(ask(questions[0]), "0 0 0 0 0");
  EXPECT_EQ(wek40::LEERSPR("HV", "Kove:TreeApp"), "1");
  // This control is unlisted and answered "0 " while the rights held; "1 " shows that nothing is
  // in force now.
  EXPECT_EQ(wek40::LEERSCC("HV", "Kove:TreeApp", "?Button8", "ADM"), "1 ");
  EXPECT_THROW(wek40::controlGroups(), wek40::RightsStoreError);
}

// Each question asked under a snapshot taken for its user or its procedure gets the
// same answer, asked once or again; on a server the snapshot is the one request.
TEST_P(StoreAnswers, EveryQuestionOfTheTableFromASnapshot) {
  loadAs(rights);
  const bool server = GetParam() == Backend::Server;
  for (const Question& q : questions) {
    SCOPED_TRACE(q.name);
    const bool verify = q.call == Call::Verify;
    const std::uint64_t before = server ? wek40::serverRequestsSent() : 0;
    {
      const wek40::RightsSnapshotScope snapshot(verify ? q.a : "nobody", verify ? "Kove:TreeApp" : q.a);
      EXPECT_EQ(ask(q), q.answer);
      EXPECT_EQ(ask(q), q.answer);
    }
    if (server) {
      EXPECT_EQ(wek40::serverRequestsSent() - before, 1u);
    }
  }
  EXPECT_EQ(wek40::rightsProblem(), "");
}

// Questions of another user or procedure go to the store, as without a snapshot.
TEST_P(StoreAnswers, ASnapshotAnswersOnlyItsUserAndItsProcedure) {
  loadAs(rights);
  const wek40::RightsSnapshotScope snapshot("beto", "Rave:BrwOFI");
  const bool server = GetParam() == Backend::Server;
  const std::uint64_t before = server ? wek40::serverRequestsSent() : 0;
  EXPECT_EQ(ask(questions[0]), "1 1 2 3 4");
  EXPECT_EQ(wek40::LEERSPR("HV", "Kove:TreeApp"), "1");
  EXPECT_EQ(wek40::LEERSCC("HV", "Kove:TreeApp", "?Button1", "ADM"), "1D");
  EXPECT_EQ(wek40::O_VERIFI("beto", "HV", "WEK045"), 1);
  EXPECT_EQ(wek40::LEERSPR("HV", "Rave:BrwOFI"), "2 ");
  if (server) {
    EXPECT_EQ(wek40::serverRequestsSent() - before, 3u);
  }
}

// A snapshot answers from the state it read: a change made elsewhere shows in the
// next snapshot, a change made through this process at its next question.
TEST_P(StoreAnswers, ASnapshotKeepsItsStateUntilThisProcessChangesTheRights) {
  loadAs(rights);
  const auto button1 = [] { return wek40::LEERSCC("HV", "Kove:TreeApp", "?Button1", "ADM"); };
  const auto zaplo = [] { return wek40::O_VERIFI("ana", "HV", "ZAPLO"); };
  const wek40::RightsSnapshotScope snapshot("ana", "Kove:TreeApp");
  ASSERT_EQ(button1(), "1D");
  ASSERT_EQ(zaplo(), 1);
  // Another program's change (a text file rewritten, a store written by another
  // connection), which this process hears nothing of.
  constexpr std::string_view changed = "[user ana]\nallow = Kove:TreeApp\n"
                                       "[procedure Kove:TreeApp]\ncontrol = ?Button1, ADM, 2X\n";
  const auto text = folder.write(GetParam() == Backend::TextFile ? "rights.ini" : "changed.ini", changed);
  if (GetParam() != Backend::TextFile) wek40::copyTextIntoStore(text.string(), store());
  EXPECT_EQ(button1(), "1D");
  EXPECT_EQ(zaplo(), 1);
  {
    const wek40::RightsSnapshotScope next("ana", "Kove:TreeApp");
    EXPECT_EQ(button1(), "2X");
    EXPECT_EQ(zaplo(), 0);
  }
  EXPECT_EQ(button1(), "1D");
  wek40::saveControlRights("Kove:TreeApp", "ADM", {{"?Button7", "1 "}});
  EXPECT_EQ(wek40::LEERSCC("HV", "Kove:TreeApp", "?Button7", "ADM"), "1 ");
  EXPECT_EQ(button1(), "2X");
  EXPECT_EQ(zaplo(), 0);
  wek40::unloadRights();
  EXPECT_EQ(button1(), "1 ");
  EXPECT_EQ(zaplo(), 0);
}

// A snapshot that cannot be read leaves each question to find what is wrong, as
// it would without one.
class SnapshotOfAFile : public StoreTest {};

TEST_P(SnapshotOfAFile, OneThatVanishedRefusesAndSaysWhy) {
  loadAs(rights);
  const std::filesystem::path file =
      GetParam() == Backend::TextFile ? folder.path() / "rights.ini" : std::filesystem::path(store().name);
  std::filesystem::remove(file);
  const wek40::RightsSnapshotScope snapshot("ana", "Kove:TreeApp");
  EXPECT_EQ(wek40::O_VERIFI("ana", "HV", "ZAPLO"), 0);
  EXPECT_EQ(wek40::LEERSCC("HV", "Kove:TreeApp", "?Button8", "ADM"), "1 ");
  EXPECT_NE(wek40::rightsProblem().find("has vanished"), std::string::npos) << wek40::rightsProblem();
}

// Through --dump-rights and --load-rights the answers stay what they were: a
// key with only A_VERONLY keeps its restriction, a name its accents.
class StoreAnswersThroughText : public StoreTest {};

TEST_P(StoreAnswersThroughText, EveryQuestionOfTheTable) {
  loadAs(rights);
  const auto text = folder.write("dumped.ini", wek40::storeAsText(store()));
  wek40::unloadRights();
  wek40::copyTextIntoStore(text.string(), store());
  wek40::loadRightsStore(store());
  expectEveryAnswer();
}

// Replacing a store with fewer groups drops the others, and their answers.
TEST_P(StoreAnswersThroughText, ReplacingWithFewerGroupsDropsTheOthers) {
  loadAs(rights);
  ASSERT_EQ(wek40::controlGroups(), (std::vector<std::string>{"ADM", "A\xd1O", "OPE"}));
  loadAs("[procedure Kove:TreeApp]\ncontrol = ?Button1, ADM, 2X\n");
  EXPECT_EQ(wek40::controlGroups(), (std::vector<std::string>{"ADM"}));
  EXPECT_EQ(wek40::LEERSCC("HV", "Kove:TreeApp", "?Button1", "ADM"), "2X");
  EXPECT_EQ(wek40::LEERSCC("HV", "Kove:TreeApp", "?Button7", "OPE"), "0 ");
  EXPECT_EQ(wek40::LEERSCC("HV", "N\xf3mina:A\xf1o", "?A\xf1o", "A\xd1O"), "0 ");
  EXPECT_EQ(wek40::O_VERIFI("ana", "HV", "ZAPLO"), 0);
}

INSTANTIATE_TEST_SUITE_P(Local, StoreAnswersThroughText, testing::Values(Backend::StoreFile),
                         suite_test::backendName);
INSTANTIATE_TEST_SUITE_P(Postgres, StoreAnswersThroughText, testing::Values(Backend::Server),
                         suite_test::backendName);

INSTANTIATE_TEST_SUITE_P(Local, StoreAnswers, testing::Values(Backend::TextFile, Backend::StoreFile),
                         suite_test::backendName);
INSTANTIATE_TEST_SUITE_P(Local, SnapshotOfAFile, testing::Values(Backend::TextFile, Backend::StoreFile),
                         suite_test::backendName);
INSTANTIATE_TEST_SUITE_P(Postgres, StoreAnswers, testing::Values(Backend::Server),
                         suite_test::backendName);

}  // namespace
