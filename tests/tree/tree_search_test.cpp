// SearchMenuTree: hits, the not-found question and its answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tree_window_fixture.hpp"

namespace {

using testing_support::TreeWindowTest;

// A hit stretches the list down to one unit above the window's bottom edge: 360 - 20 - 1 = 339.
constexpr int listHeightAfterHit = testing_support::windowHeight - testing_support::listTop - 1;
// The height registerTreeWindow() gives the list; it tells a search without a hit from one that
// resized the list.
constexpr int listHeightAtStart = 200;
// Begins with the quote that closes the find text; the tests put the opening quote and the text in
// front of it.
const std::string notFoundQuestion = "' not found.\r\n\r\nContinue search from beginning?";

class SearchTest : public TreeWindowTest {
 protected:
  void SetUp() override {
    // The base class must run first, because buildFull() works on the window created there.
    TreeWindowTest::SetUp();
    buildFull();
  }

  // Searches as accepting the find field does, from the row selected now.
  bool search(std::string_view text, BYTE exactly, LONG selectedRow) {
    // The find text, the switch and the selection are set in the same task as the search, so no
    // event is taken between them. The result is true only when the user answers Yes; a hit and a
    // refusal both give false.
    return window->run([&](rt::Window& w) {
      find = text;
      exact = exactly;
      w.select(kove::field::List1, selectedRow);
      return kove::SearchMenuTree(tree, w, find, exact);
    });
  }

  // Read in one task, so the four values describe the same moment.
  struct ListState {
    LONG selected, firstVisible;
    int height;
    std::size_t pointer;
  };
  ListState list() {
    return window->run([this](rt::Window& w) {
      return ListState{w.choice(kove::field::List1), w.firstVisible(kove::field::List1),
                       w.getPosition(kove::field::List1).height, tree.pointer()};
    });
  }

  // The events of ?List1 and ?loc:find that the window took, as (code, field, row).
  std::vector<std::vector<int>> postedEvents() {
    // Holds only what the window has already taken from its queue, so tests call waitIdle() first.
    // Events of other fields are left out.
    std::vector<std::vector<int>> seen;
    for (const rt::Event& e : window->events()) {
      if (e.field == kove::field::List1 || e.field == kove::field::Find)
        seen.push_back({e.code, e.field, static_cast<int>(e.position)});
    }
    return seen;
  }
};

struct HitCase {
  const char* name;
  const char* find;
  BYTE exact;
  LONG from;  // the row selected before the search, 0 for none
  LONG hit;
};

void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

class SearchHitTest : public SearchTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(SearchHitTest, SelectsTheNextMatchAtTheTopOfTheList) {
  const HitCase& c = GetParam();
  const auto levelsBefore = levels();
  // False although a row was found: the result says whether to search again, not whether there was
  // a hit.
  EXPECT_FALSE(search(c.find, c.exact, c.from));
  // The search posts its event and returns; without this wait the event might not have been
  // recorded yet when it is compared below.
  waitIdle();

  const ListState state = list();
  EXPECT_EQ(state.selected, c.hit);
  EXPECT_EQ(state.firstVisible, c.hit);
  EXPECT_EQ(state.height, listHeightAfterHit);
  EXPECT_EQ(state.pointer, static_cast<std::size_t>(c.hit));
  // Branches stay as they were, even around a hit inside a collapsed one.
  EXPECT_EQ(levels(), levelsBefore);
  EXPECT_TRUE(user.messages().empty());
  // Exactly one event, carrying the row that was hit. The selection that search() makes beforehand
  // must not appear here.
  EXPECT_EQ(postedEvents(), (std::vector<std::vector<int>>{{rt::event::NewSelection, kove::field::List1, c.hit}}));
}

// The search starts on the row after the selected one: "VIDA" finds row 11 from row 5 and row 12
// from row 11. Exact compares the whole text and substring looks anywhere in it, both ignoring
// case. Thus exact "HOJAS DE VIDA" from row 3 passes over row 3 itself and stops at 5.
INSTANTIATE_TEST_SUITE_P(
    Texts, SearchHitTest,
    ::testing::Values(HitCase{"ExactIgnoresCase", "hojas de vida", 1, 0, 3},
                      HitCase{"ExactLooksAfterTheSelection", "HOJAS DE VIDA", 1, 3, 5},
                      HitCase{"ExactIsNotAPrefix", "Hoja de Vida", 1, 0, 11},
                      HitCase{"ExactSecondRegistro", "Registro", 1, 14, 28},
                      HitCase{"ExactInsideCollapsedBranch", "estudios", 1, 0, 15},
                      HitCase{"SubstringFirstRow", "VIDA", 0, 0, 3},
                      HitCase{"SubstringAfterSelection", "VIDA", 0, 5, 11},
                      HitCase{"SubstringNextAfterHit", "vida", 0, 11, 12},
                      HitCase{"SubstringInTheMiddle", "ayuda sobre", 0, 0, 29},
                      HitCase{"SubstringLastRow", "generar", 0, 29, 30},
                      // A blank find text occurs in every text: the next row is taken.
                      HitCase{"SubstringBlankTakesNextRow", "", 0, 7, 8}),
    [](const ::testing::TestParamInfo<HitCase>& info) { return std::string(info.param.name); });

TEST_F(SearchTest, NotFoundAsksWhetherToStartAgain) {
  // The answer has to be queued before the search, which does not return until its question is
  // answered.
  user.answerNextMessage(rt::button::No);
  EXPECT_FALSE(search("abc", 0, 10));
  const auto seen = user.messages();
  // Fatal, because seen[0] is read next.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].request.text, "'abc" + notFoundQuestion);
  EXPECT_EQ(seen[0].request.caption, "Search results");
  EXPECT_EQ(seen[0].request.icon, rt::icon::Exclamation);
  EXPECT_EQ(seen[0].request.buttons, rt::button::Yes | rt::button::No);
  EXPECT_EQ(seen[0].request.defaultButton, 0);
}

// A search that finds nothing and is not started again, so there is no hit to expect, only the old
// state.
struct MissCase {
  const char* name;
  const char* find;
  BYTE exact;
  LONG from;
  int answer;  // rt::button::No, or 0: the box closed without an answer
};

void PrintTo(const MissCase& c, std::ostream* os) { *os << c.name; }

class SearchMissTest : public SearchTest, public ::testing::WithParamInterface<MissCase> {};

TEST_P(SearchMissTest, AnythingButYesChangesNothing) {
  const MissCase& c = GetParam();
  const auto levelsBefore = levels();
  window->run([this](rt::Window&) { tree.get(1); });
  user.answerNextMessage(c.answer);
  EXPECT_FALSE(search(c.find, c.exact, c.from));
  waitIdle();

  ASSERT_EQ(user.messages().size(), 1u);
  EXPECT_EQ(user.messages()[0].request.text, "'" + std::string(c.find) + notFoundQuestion);
  const ListState state = list();
  // The selection stays on the row where the search began, or on none when that was 0.
  EXPECT_EQ(state.selected, c.from);
  EXPECT_EQ(state.height, listHeightAtStart);
  EXPECT_EQ(levels(), levelsBefore);
  // No NewSelection, since no row was chosen, and no Accepted, since the search is not to be
  // repeated.
  EXPECT_TRUE(postedEvents().empty());
}

// " Hojas de Vida" fails because its leading blank counts. "Ayuda sobre" fails only because exact
// is on: as a substring it finds row 29 in the hit cases. Closing the box must have the same
// effect as No.
INSTANTIATE_TEST_SUITE_P(
    Misses, SearchMissTest,
    ::testing::Values(MissCase{"NothingMatches", "zzz", 0, 10, rt::button::No},
                      MissCase{"LeadingBlankCounts", " Hojas de Vida", 1, 0, rt::button::No},
                      MissCase{"ExactNeedsTheWholeText", "Ayuda sobre", 1, 0, rt::button::No},
                      MissCase{"ClosedWithoutAnswer", "zzz", 0, 4, 0}),
    [](const ::testing::TestParamInfo<MissCase>& info) { return std::string(info.param.name); });

TEST_F(SearchTest, LastRowSelectedGoesStraightToTheQuestion) {
  // Puts the buffer on row 1, so that any row fetched by the search would show as a different
  // pointer.
  window->run([this](rt::Window&) { tree.get(1); });
  user.answerNextMessage(rt::button::No);
  // Row 30 itself would match, but the search begins after it.
  EXPECT_FALSE(search("Generar Ayuda sobre...", 1, 30));
  EXPECT_EQ(user.messages().size(), 1u);
  EXPECT_EQ(list().pointer, 1u);  // no row was fetched
}

TEST_F(SearchTest, YesSelectsTheFirstRowAndAsksForTheSearchAgain) {
  user.answerNextMessage(rt::button::Yes);
  // Row 1 holds this text, but starting from row 10 the search misses it and asks. Yes only
  // selects row 1 and returns true; it does not search on by itself, which is why the list keeps
  // its height of 200.
  EXPECT_TRUE(search("administracion", 1, 10));
  waitIdle();

  EXPECT_EQ(user.messages().size(), 1u);
  const ListState state = list();
  EXPECT_EQ(state.selected, 1);
  EXPECT_EQ(state.height, listHeightAtStart);  // nothing was found yet
  // The search runs again when the find field's Accepted comes back to the menu.
  EXPECT_EQ(postedEvents(), (std::vector<std::vector<int>>{{rt::event::Accepted, kove::field::Find, 0}}));
}

// The last argument makes the search begin at row 1, that row included. The same text from the
// same row 10 leads to the question in the test above; here it is found without one.
TEST_F(SearchTest, FromTheTopStartsAtTheFirstRowWhateverIsSelected) {
  EXPECT_FALSE(window->run([this](rt::Window& w) {
    find = "administracion";
    exact = 1;
    w.select(kove::field::List1, 10);
    return kove::SearchMenuTree(tree, w, find, exact, true);
  }));
  EXPECT_TRUE(user.messages().empty());
  EXPECT_EQ(list().selected, 1);
  EXPECT_EQ(list().height, listHeightAfterHit);
}

}  // namespace
