// The same questions get the same answers from every kind of store.
#include <string>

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
};

class StoreAnswers : public StoreTest {};

TEST_P(StoreAnswers, EveryQuestionOfTheTable) {
  loadAs(rights);
  for (const Question& q : questions) {
    SCOPED_TRACE(q.name);
    EXPECT_EQ(ask(q), q.answer);
  }
  // The refusals in the table are ordinary answers; an empty problem text shows that none came
  // from a store that could not be read.
  EXPECT_EQ(wek40::rightsProblem(), "");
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

// The prefixes are separate, so a test filter can run or leave out the cases that need a server.
INSTANTIATE_TEST_SUITE_P(Local, StoreAnswers, testing::Values(Backend::TextFile, Backend::StoreFile),
                         suite_test::backendName);
INSTANTIATE_TEST_SUITE_P(Postgres, StoreAnswers, testing::Values(Backend::Server),
                         suite_test::backendName);

}  // namespace
