// Searching through the find field: hits, the not-found question and the wrap.
#include "menu_fixture.hpp"

namespace menutest {
namespace {

using kove::field::Exact;
using kove::field::Find;
using kove::field::List1;

class MenuSearch : public MenuTest {
 protected:
  void search(int id, std::string_view text) {
    user.typeAndAccept(id, Find, text);
    user.waitIdle(id);
  }
  LONG selected(int id) const { return control(id, List1).selected; }
};

TEST_F(MenuSearch, SubstringHitSelectsTheNextMatchAndFillsTheFieldWithItsText) {
  const int id = openMenu();
  search(id, "vida");
  EXPECT_EQ(selected(id), 3);  // "Hojas de Vida", the branch head
  EXPECT_EQ(control(id, Find).value, "Hojas de Vida");
  EXPECT_EQ(control(id, List1).firstVisible, 3);
  // The list reaches again to one unit above the bottom of the window.
  EXPECT_EQ(control(id, List1).at.height, shown(id).at.height - control(id, List1).at.y - 1);
  // The hit inside a collapsed branch changes no level.
  EXPECT_EQ(treeLevels(id)[0], -1);
  // Accepting again looks for the whole text among the rows after the hit.
  search(id, "Hoja de Vida");
  EXPECT_EQ(selected(id), 11);
  EXPECT_TRUE(user.messages().empty());
  closeMenu(id);
}

TEST_F(MenuSearch, ExactSearchComparesWholeTextsWithoutLetterCase) {
  const int id = openMenu();
  user.tick(id, Exact, true);
  user.waitIdle(id);
  search(id, "registro");
  EXPECT_EQ(selected(id), 14);  // the section of the module's branch
  search(id, "Registro");
  EXPECT_EQ(selected(id), 28);  // the help option
  closeMenu(id);
}

TEST_F(MenuSearch, NotFoundAsksAndNoLeavesTheSelection) {
  const int id = openMenu();
  user.selectRow(id, List1, 5);
  user.waitIdle(id);
  user.answerNextMessage(rt::button::No);
  search(id, "abc");
  ASSERT_EQ(user.messages().size(), 1u);
  const rt::MessageRequest box = user.messages()[0].request;
  EXPECT_EQ(box.text, "'abc' not found.\r\n\r\nContinue search from beginning?");
  EXPECT_EQ(box.caption, "Search results");
  EXPECT_EQ(box.icon, rt::icon::Exclamation);
  EXPECT_EQ(box.buttons, rt::button::Yes | rt::button::No);
  EXPECT_EQ(selected(id), 5);
  closeMenu(id);
}

TEST_F(MenuSearch, YesSearchesOnceMoreFromTheFirstRow) {
  const int id = openMenu();
  // From the last row nothing follows: the question comes at once.
  user.selectRow(id, List1, 30);
  user.waitIdle(id);
  user.answerNextMessage(rt::button::Yes);
  search(id, "Administracion");
  EXPECT_EQ(selected(id), 1);  // only the first node carries it
  EXPECT_EQ(user.messages().size(), 1u);
  // The wrap was for that one pass: the next search starts after the hit again.
  user.answerNextMessage(rt::button::No);
  search(id, "Modulo de Administracion");
  EXPECT_EQ(selected(id), 2);
  user.answerNextMessage(rt::button::No);
  search(id, "Modulo de Administracion");
  EXPECT_EQ(user.messages().size(), 2u);
  EXPECT_EQ(selected(id), 2);
  closeMenu(id);
}

TEST_F(MenuSearch, YesThenNoWhenNothingMatchesAnywhereEndsTheWrap) {
  const int id = openMenu();
  user.selectRow(id, List1, 10);
  user.waitIdle(id);
  user.answerNextMessage(rt::button::Yes);
  user.answerNextMessage(rt::button::No);
  search(id, "zzz");
  // The Yes selected row 1; the pass from the top found nothing and the No left it.
  ASSERT_EQ(user.messages().size(), 2u);
  EXPECT_EQ(user.messages()[1].request.text, "'zzz' not found.\r\n\r\nContinue search from beginning?");
  EXPECT_EQ(selected(id), 1);
  // No pass from the top is left pending: the next search begins after row 1.
  user.tick(id, Exact, true);
  user.answerNextMessage(rt::button::No);
  search(id, "administracion");
  EXPECT_EQ(user.messages().size(), 3u);
  EXPECT_EQ(selected(id), 1);
  closeMenu(id);
}

TEST_F(MenuSearch, SelectingARowCopiesItsTextIntoTheFindField) {
  const int id = openMenu();
  user.selectRow(id, List1, 4);
  user.waitIdle(id);
  EXPECT_EQ(control(id, Find).value, "Transacciones");
  closeMenu(id);
}

}  // namespace
}  // namespace menutest
