// BuildMenuTree under the combinations of rights that shape the tree.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "expected_tree.hpp"
#include "kove/menu_tree.hpp"
#include "kove/tree_building.hpp"
#include "kove/tree_navigation.hpp"
#include "rights_file.hpp"
#include "rt/journal.hpp"

namespace {

using testing_support::fullTree;

// Positions first..last of the full tree, then any further ones.
std::vector<int> rows(int first, int last, std::vector<int> more = {}) {
  // Gives an expected tree as full-tree positions: rows(1, 26, {28, 30}) is 1 to 26, then 28 and
  // 30, 28 nodes in all. The order counts, since the test matches node i of the built tree with
  // entry i - 1.
  std::vector<int> all;
  for (int i = first; i <= last; ++i) all.push_back(i);
  all.insert(all.end(), more.begin(), more.end());
  return all;
}

// ZAPLO stands three times because a build with checks '1' and that right granted asks for it
// three times; the repeats are part of what is compared.
constexpr const char* everyAskedKey[] = {"ZAPLO",      "ZAPLO",         "ZAPLO",       "AYUDASDELSISTEMA",
                                         "HUP:BRWTHY", "HUP:TREEAYUDA", "HUP:GENAYUDA"};
// With checks other than '1' the build asks once for ZAPLO and for nothing else, whether the
// answer is yes or no.
const std::vector<std::string> gateOnly{"ZAPLO"};
const std::vector<std::string> everyKey(std::begin(everyAskedKey), std::end(everyAskedKey));
// With checks '1' and ZAPLO refused, its two further questions drop out, while the four help keys
// are still asked.
const std::vector<std::string> gateAndHelp{"ZAPLO", "AYUDASDELSISTEMA", "HUP:BRWTHY", "HUP:TREEAYUDA",
                                           "HUP:GENAYUDA"};

struct BuildCase {
  const char* name;
  // Passed as it stands to BuildMenuTree. In the cases below '1' turns on the questions for the
  // help rows; ' ', '0' and 'x' give those rows unasked.
  char checks;
  const char* allow;
  std::vector<int> expectedRows;  // positions in the full tree, in order
  std::vector<std::string> asked;  // keys asked of the rights library, in order
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of the struct's bytes.
void PrintTo(const BuildCase& c, std::ostream* os) { *os << c.name; }

class BuildMenuTreeTest : public ::testing::TestWithParam<BuildCase> {};

TEST_P(BuildMenuTreeTest, BuildsTheNodesTheUserMayUse) {
  const BuildCase& c = GetParam();
  // Must be loaded before the build and live through it: its destructor unloads the rights.
  const testing_support::RightsFile rights(c.allow);
  // Empties the journal so that the O_VERIFI entries read at the end come from this build alone.
  rt::journal().clear();
  kove::MenuTree tree;
  kove::BuildMenuTree(tree, c.checks);

  // An assertion that stops the test, because the loop indexes expectedRows up to records() and a
  // longer tree would read past its end.
  ASSERT_EQ(tree.records(), c.expectedRows.size());
  for (std::size_t i = 1; i <= tree.records(); ++i) {
    const QPRC& node = tree.at(i);
    // Positions count from 1 and fullTree from 0. In ChecksOnHelpOptionsOnly node 25 has expected
    // position 28, so it is compared with fullTree.at(27).
    const auto& want = fullTree.at(static_cast<std::size_t>(c.expectedRows[i - 1] - 1));
    SCOPED_TRACE("node " + std::to_string(i));
    EXPECT_EQ(node.TEXTO.clipped(), want.text);
    EXPECT_EQ(node.LEVEL, want.built);
    EXPECT_EQ(node.PROCEDIMIENTO.clipped(), want.key);
    EXPECT_EQ(node.PROCESO.clipped(), want.process);
    EXPECT_EQ(node.MODULO.clipped(), want.module);
    // ORDEN is the position in the tree just built, in three digits: 9 gives "009" and 10 gives
    // "010". When rows 1 and 2 are refused, full-tree row 3 becomes "001". The prefix chosen here
    // serves up to 99 nodes.
    const std::string order = std::string(i < 10 ? "00" : "0") + std::to_string(i);
    EXPECT_EQ(node.ORDEN.view(), order);
    EXPECT_EQ(node.NORMALFG, 0);
    EXPECT_EQ(node.NORMALBG, -1);
    EXPECT_EQ(node.SELECTEDFG, 16777215);
    EXPECT_EQ(node.SELECTEDBG, 3123963);
    EXPECT_EQ(node.ICONO, 0);
    EXPECT_EQ(node.BOTON, 0);
  }
  // The buffer is left on the last node.
  EXPECT_EQ(tree.pointer(), tree.records());
  EXPECT_EQ(tree.rec.ORDEN.view(), tree.at(tree.records()).ORDEN.view());

  std::vector<std::string> asked;
  for (const rt::JournalEntry& entry : rt::journal().entries("O_VERIFI")) {
    // Guards the indexing below. The fourth argument is counted here but not compared; questions()
    // keeps it for the closed-tree test.
    ASSERT_EQ(entry.args.size(), 4u);
    EXPECT_EQ(entry.args[0], testing_support::user);
    EXPECT_EQ(entry.args[1], testing_support::application);
    asked.push_back(entry.args[2]);
  }
  EXPECT_EQ(asked, c.asked);
}

// The journal's whole record of what the rights were asked.
std::vector<std::vector<std::string>> questions() {
  std::vector<std::vector<std::string>> asked;
  for (const rt::JournalEntry& entry : rt::journal().entries("O_VERIFI")) asked.push_back(entry.args);
  return asked;
}

// Compares field by field, with view() for the texts rather than the clipped() form used above. A
// field added to QPRC has to be added here too, or a difference in it goes unnoticed.
bool sameNode(const QPRC& a, const QPRC& b) {
  return a.TEXTO.view() == b.TEXTO.view() && a.NORMALFG == b.NORMALFG && a.NORMALBG == b.NORMALBG &&
         a.SELECTEDFG == b.SELECTEDFG && a.SELECTEDBG == b.SELECTEDBG && a.ICONO == b.ICONO && a.LEVEL == b.LEVEL &&
         a.BOTON == b.BOTON && a.ORDEN.view() == b.ORDEN.view() && a.PROCEDIMIENTO.view() == b.PROCEDIMIENTO.view() &&
         a.PROCESO.view() == b.PROCESO.view() && a.MODULO.view() == b.MODULO.view();
}

// The menu's tree as it first shows, built once for every menu opened alike: the
// same questions, the same rows with their branches closed, one copy of them.
TEST_P(BuildMenuTreeTest, TheClosedTreeAsksAlikeAndSharesItsRows) {
  const BuildCase& c = GetParam();
  const testing_support::RightsFile rights(c.allow);
  rt::journal().clear();
  // The reference: the same tree built and closed in two steps, with its questions kept before the
  // journal is cleared again.
  kove::MenuTree inPlace;
  kove::BuildMenuTree(inPlace, c.checks);
  kove::CloseBranches(inPlace);
  const auto askedInPlace = questions();

  rt::journal().clear();
  kove::MenuTree first, second;
  // Reads go through const references because at() on a non-const tree hands out a node that can
  // be written, which may give the tree rows of its own and undo the sharing checked by address
  // below.
  const kove::MenuTree& readFirst = first;
  const kove::MenuTree& readSecond = second;
  kove::BuildClosedMenuTree(first, c.checks);
  // Compared before second is built, while the journal holds the questions of first's build alone.
  EXPECT_EQ(questions(), askedInPlace);
  kove::BuildClosedMenuTree(second, c.checks);

  ASSERT_EQ(first.records(), inPlace.records());
  for (std::size_t i = 1; i <= first.records(); ++i) EXPECT_TRUE(sameNode(readFirst.at(i), inPlace.at(i))) << i;
  EXPECT_TRUE(sameNode(first.rec, inPlace.rec));
  EXPECT_EQ(first.pointer(), inPlace.pointer());
  // Equal addresses, not just equal values, show that the two trees hold one copy of the rows.
  EXPECT_EQ(&readSecond.at(1), &readFirst.at(1));
  // A tree that changes its rows changes its own, not the others'.
  first.at(1).LEVEL = 7;
  EXPECT_NE(readSecond.at(1).LEVEL, 7);
  EXPECT_TRUE(sameNode(readSecond.at(1), inPlace.at(1)));
}

// Shared rows must depend on both the rights in force and what the buffer held before the build;
// this test varies one at a time against everything.
TEST(BuildClosedMenuTree, TreesBuiltUnderOtherRightsOrBuffersShareNothing) {
  kove::MenuTree everything, helpless, withIcons;
  const kove::MenuTree &readEverything = everything, &readHelpless = helpless, &readWithIcons = withIcons;
  {
    // The block ends these rights before the next file is loaded, since the destructor unloads
    // whatever is loaded.
    const testing_support::RightsFile rights("ZAPLO, AYUDASDELSISTEMA, HUP:BRWTHY");
    kove::BuildClosedMenuTree(everything, '1');
    // Same rights and checks as everything, but the icon number in the buffer goes into the nodes,
    // so the rows differ and cannot be shared.
    withIcons.rec.ICONO = 4;
    kove::BuildClosedMenuTree(withIcons, '1');
  }
  {
    const testing_support::RightsFile rights("ZAPLO");
    kove::BuildClosedMenuTree(helpless, '1');
  }
  ASSERT_GT(everything.records(), helpless.records());
  EXPECT_EQ(readWithIcons.at(1).ICONO, 4);
  EXPECT_EQ(readEverything.at(1).ICONO, 0);
  EXPECT_NE(&readWithIcons.at(1), &readEverything.at(1));
  EXPECT_NE(&readHelpless.at(1), &readEverything.at(1));
}

// Rows 3 to 26 come in every case. Rows 1 and 2 hang on ZAPLO, whatever checks is. Under '1', row
// 27 hangs on AYUDASDELSISTEMA and rows 28, 29 and 30 on HUP:BRWTHY, HUP:TREEAYUDA and
// HUP:GENAYUDA, each on its own: a refused section does not take its granted options with it.
INSTANTIATE_TEST_SUITE_P(
    Rights, BuildMenuTreeTest,
    ::testing::Values(
        BuildCase{"ChecksOffEveryRight", ' ', "ZAPLO, AYUDASDELSISTEMA, HUP:BRWTHY, HUP:TREEAYUDA, HUP:GENAYUDA",
                  rows(1, 30), gateOnly},
        BuildCase{"ChecksZeroOnlyAdministration", '0', "ZAPLO", rows(1, 30), gateOnly},
        BuildCase{"ChecksOtherNoAdministration", 'x', "HUP:BRWTHY", rows(3, 30), gateOnly},
        BuildCase{"ChecksOffNoAdministration", ' ', "", rows(3, 30), gateOnly},
        BuildCase{"ChecksOnEveryRight", '1', "ZAPLO, AYUDASDELSISTEMA, HUP:BRWTHY, HUP:TREEAYUDA, HUP:GENAYUDA",
                  rows(1, 30), everyKey},
        BuildCase{"ChecksOnNoRight", '1', "", rows(3, 26), gateAndHelp},
        // Options of a refused section hang under the module's "Registro".
        BuildCase{"ChecksOnHelpSectionRefused", '1', "ZAPLO, HUP:BRWTHY, HUP:GENAYUDA", rows(1, 26, {28, 30}),
                  everyKey},
        BuildCase{"ChecksOnSectionWithoutOptions", '1', "AYUDASDELSISTEMA", rows(3, 27), gateAndHelp},
        BuildCase{"ChecksOnHelpOptionsOnly", '1', "HUP:BRWTHY, HUP:TREEAYUDA", rows(3, 26, {28, 29}),
                  gateAndHelp}),
    [](const ::testing::TestParamInfo<BuildCase>& info) { return std::string(info.param.name); });

TEST(BuildMenuTree, UnassignedFieldsCarryTheBufferOver) {
  // The branch routines assign text, level, key and process only: what the buffer
  // held before (here an icon number) goes into every node.
  const testing_support::RightsFile rights("ZAPLO");
  kove::MenuTree tree;
  tree.rec.ICONO = 4;
  tree.rec.BOTON = 9;
  kove::BuildMenuTree(tree, ' ');
  // ZAPLO alone is enough for all 30 nodes here, because checks ' ' leaves the help rows unasked.
  ASSERT_EQ(tree.records(), 30u);
  for (std::size_t i = 1; i <= tree.records(); ++i) {
    EXPECT_EQ(tree.at(i).ICONO, 4) << i;
    EXPECT_EQ(tree.at(i).BOTON, 9) << i;
  }
}

}  // namespace
