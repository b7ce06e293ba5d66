// CollapseAll, ExpandAll and RevealNode: signs of QPRC:LEVEL and the selection.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "case_name.hpp"
#include "tree_window_fixture.hpp"

namespace {

using testing_support::TreeWindowTest;

using NavigationTest = TreeWindowTest;

// Collapsing works from the absolute value of LEVEL and the order of the nodes, so whatever signs
// the tree starts with, the result is the same.
TEST_F(NavigationTest, CollapseAllDependsOnTheDepthsAlone) {
  buildFull();  // collapsed once already
  const auto collapsed = fullTreeLevels(true);
  ASSERT_EQ(levels(), collapsed);

  struct Preparation {
    const char* name;
    void (*prepare)(kove::MenuTree&);
  };
  const Preparation preparations[] = {
      {"expanded", [](kove::MenuTree& t) { kove::ExpandAll(t); }},
      {"every level negative",
       [](kove::MenuTree& t) {
         // Makes leaves negative too, which no collapsed tree has; CollapseAll must turn those
         // back to positive, not just close the parents.
         for (std::size_t i = 1; i <= t.records(); ++i) t.at(i).LEVEL = -std::abs(t.at(i).LEVEL);
       }},
      {"collapsed", [](kove::MenuTree&) {}},
  };
  for (const Preparation& p : preparations) {
    SCOPED_TRACE(p.name);
    // Position 9 here and node 12 in the buffer below start away from the expected 1, so the
    // checks show that CollapseAll moved both.
    pos = 9;
    // The tree is worked on in the window's own thread, and the pointer and a copy of ORDEN come
    // back as the result, so this thread does not read the buffer while the window may use it.
    const auto after = window->run([&](rt::Window& w) {
      p.prepare(tree);
      tree.get(12);
      kove::CollapseAll(tree, pos, w);
      return std::make_pair(tree.pointer(), std::string(tree.rec.ORDEN.view()));
    });
    EXPECT_EQ(levels(), collapsed);
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(after.first, 1u);
    EXPECT_EQ(after.second, "001");
    // The position goes to 1, yet no row of the list is selected.
    EXPECT_EQ(selected(), 0);
  }
}

TEST_F(NavigationTest, CollapseAllIsShownAtOnce) {
  buildFull();
  // Field numbers count from 1 and the snapshot's controls from 0, hence the - 1. The test itself
  // asks for no display after the collapse.
  const auto shown = user.snapshot(window->id()).controls.at(kove::field::List1 - 1).rows;
  // Stops the test on a different size, since the loop indexes fullTree by the shown rows.
  ASSERT_EQ(shown.size(), testing_support::fullTree.size());
  for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i].level, testing_support::fullTree[i].collapsed) << i;
}

TEST_F(NavigationTest, ExpandAllMakesEveryLevelPositive) {
  buildFull();
  window->run([this](rt::Window&) { kove::ExpandAll(tree); });
  EXPECT_EQ(levels(), fullTreeLevels(false));
}

// A tree whose rows it alone shares takes them into its own at the first write of
// expand or collapse, and reads nothing of the rows it let go (ASan checks that).
TEST(SharedRowsNavigation, ExpandAndCollapseWriteTheTreesOwnRows) {
  // A parent, its child with a child of its own, a leaf, and a childless node at depth 1: both
  // parents are negative when collapsed, the last two stay positive.
  std::vector<QPRC> rows(4);
  const LONG collapsed[] = {-1, -2, 3, 1};
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i].LEVEL = collapsed[i];
  for (const bool expand : {true, false}) {
    SCOPED_TRACE(expand ? "expand" : "collapse");
    kove::MenuTree tree;
    auto shared = std::make_shared<const std::vector<QPRC>>(rows);
    if (!expand) {
      // Closing rows that are already closed might need no write, so the collapse pass starts from
      // 1, 2, 3, 1 and has two levels to change.
      std::vector<QPRC> open = rows;
      for (QPRC& node : open) node.LEVEL = std::abs(node.LEVEL);
      shared = std::make_shared<const std::vector<QPRC>>(open);
    }
    tree.share(shared);
    // A weak pointer watches the shared rows without keeping them alive, which a second shared_ptr
    // would do.
    const std::weak_ptr<const std::vector<QPRC>> held = shared;
    shared.reset();  // the tree holds the only reference
    if (expand) {
      kove::ExpandAll(tree);
    } else {
      kove::CloseBranches(tree);
    }
    // The old rows are freed once the tree has its own, so a reference into them kept across the
    // first write would dangle. This is checked before the at() calls below, which on a non-const
    // tree could themselves make it take its own rows.
    EXPECT_TRUE(held.expired());
    std::vector<LONG> levels;
    for (std::size_t i = 1; i <= tree.records(); ++i) levels.push_back(tree.at(i).LEVEL);
    EXPECT_EQ(levels, expand ? (std::vector<LONG>{1, 2, 3, 1}) : (std::vector<LONG>{-1, -2, 3, 1}));
  }
}

TEST_F(NavigationTest, ChildlessHelpSectionStaysOpen) {
  // Grants the help section but none of its options, and refuses ZAPLO: rows 3 to 27 of the full
  // tree, 25 nodes, with the section last and nothing deeper after it to close.
  build("AYUDASDELSISTEMA", '1');
  const auto all = levels();
  ASSERT_EQ(all.size(), 25u);
  EXPECT_EQ(all.back(), 2);      // "Ayuda", the last node
  EXPECT_EQ(all.at(23), 3);      // "Cursos y sus Competencias"
  EXPECT_EQ(all.at(0), -1);      // "Hojas de Vida"
}

// Levels in node order. before may carry either sign; collapsed holds the same depths, negative
// where the next node is deeper.
struct DepthCase {
  std::vector<LONG> before;
  std::vector<LONG> collapsed;
};

void PrintTo(const DepthCase& c, std::ostream* os) { *os << "depths " << ::testing::PrintToString(c.before); }

// Takes the parameter through WithParamInterface because TreeWindowTest is already a test fixture;
// TestWithParam would bring in a second testing::Test base.
class CollapseDepthsTest : public TreeWindowTest, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(CollapseDepthsTest, MarksNodesFollowedByDeeperOnes) {
  const auto after = window->run([](rt::Window& w) {
    // A tree of its own, apart from the one the fixture fills; the window is there because
    // CollapseAll needs one. For the empty case nothing is added and the result must be empty too.
    kove::MenuTree small;
    for (LONG level : GetParam().before) {
      small.rec.LEVEL = level;
      small.add();
    }
    LONG position = 0;
    kove::CollapseAll(small, position, w);
    std::vector<LONG> all;
    for (std::size_t i = 1; i <= small.records(); ++i) all.push_back(small.at(i).LEVEL);
    return all;
  });
  EXPECT_EQ(after, GetParam().collapsed);
}

// In the first case node 1 is followed by depth 2 and becomes -1, node 2 is followed by depth 3
// and becomes -2; node 5, at depth 2, is followed by depth 1 and stays open, though it is as deep
// as node 2.
INSTANTIATE_TEST_SUITE_P(
    Depths, CollapseDepthsTest,
    ::testing::Values(DepthCase{{1, 2, 3, 3, 2, 1}, {-1, -2, 3, 3, 2, 1}},
                      DepthCase{{1, 3}, {-1, 3}},               // depth 3 right under depth 1
                      DepthCase{{-2, -2, 1}, {2, 2, 1}},         // equal or shallower next: open
                      DepthCase{{-1, -2, -3}, {-1, -2, 3}},      // the last node has no children
                      DepthCase{{3}, {3}}, DepthCase{{}, {}}),
                         testing_support::CaseName{});

struct RevealCase {
  const char* name;
  // Handed to RevealNode as written, blanks and case included.
  const char* key;
  LONG row;  // the node selected; 0: nothing changes
};

void PrintTo(const RevealCase& c, std::ostream* os) { *os << c.name; }

class RevealNodeTest : public TreeWindowTest, public ::testing::WithParamInterface<RevealCase> {};

// A key that is found opens the whole tree, not just the branches above its node, then selects the
// node and leaves it in the buffer.
TEST_P(RevealNodeTest, ExpandsAndSelectsTheNodeOfTheKey) {
  buildFull();
  const RevealCase& c = GetParam();
  const auto buffer = window->run([&](rt::Window& w) {
    kove::RevealNode(tree, w, c.key);
    return std::make_pair(tree.pointer(), std::string(tree.rec.PROCEDIMIENTO.clipped()));
  });
  // A key without a node must leave the tree closed and nothing selected, so the branches may not
  // stay open after a failed search.
  if (c.row == 0) {
    EXPECT_EQ(levels(), fullTreeLevels(true));
    EXPECT_EQ(selected(), 0);
    return;
  }
  EXPECT_EQ(levels(), fullTreeLevels(false));
  EXPECT_EQ(selected(), c.row);
  // The position is checked as well as the key, because a key shared by several nodes would match
  // on the wrong one.
  EXPECT_EQ(buffer.first, static_cast<std::size_t>(c.row));
  EXPECT_EQ(buffer.second, testing_support::fullTree.at(static_cast<std::size_t>(c.row - 1)).key);
}

// Case and trailing blanks do not count in the match, but a leading blank does: " RAVE:SLCEMP"
// finds nothing, while the padded "Rave:SlcEMP" finds row 5.
INSTANTIATE_TEST_SUITE_P(
    Keys, RevealNodeTest,
    ::testing::Values(RevealCase{"MixedCaseTrailingBlanks", "Rave:SlcEMP              ", 5},
                      RevealCase{"LastNode", "HUP:GENAYUDA", 30},
                      RevealCase{"SharedKeyFindsTheFirst", "zaplo", 1},
                      RevealCase{"Blank", "                         ", 0}, RevealCase{"Empty", "", 0},
                      RevealCase{"Unknown", "RAVE:NADA", 0},
                      RevealCase{"LeadingBlankCounts", " RAVE:SLCEMP", 0}),
    [](const ::testing::TestParamInfo<RevealCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Whatever writes the tree takes between two displays (branches opened or closed in
// place, nodes put whole, the tree built again), the list shows every node as the
// tree holds it.
struct WritesCase {
  const char* name;
  // Runs on the window's thread, just before the display whose rows are checked.
  void (*write)(kove::MenuTree&);
};

void PrintTo(const WritesCase& c, std::ostream* os) { *os << c.name; }

class ShownAfterWrites : public TreeWindowTest, public ::testing::WithParamInterface<WritesCase> {};

// Reads the node into the buffer, changes its text and puts it back: a whole write, which the tree
// counts apart from a level written alone. The buffer and current position stay on pos.
void renameNode(kove::MenuTree& tree, std::size_t pos) {
  tree.get(pos);
  tree.rec.TEXTO = "Nodo " + std::to_string(pos) + " renombrado";
  tree.put();
}

TEST_P(ShownAfterWrites, TheListShowsEveryNodeAsTheTreeHoldsIt) {
  buildFull();
  // Writing, displaying and reading the expected rows happen in one task, so the window's thread
  // takes no event between them.
  const auto expected = window->run([this](rt::Window& w) {
    GetParam().write(tree);
    w.display();
    std::vector<rt::ListRow> rows;
    for (std::size_t i = 1; i <= tree.records(); ++i) {
      const rt::SourceRow r = tree.row(i);
      // Copied into ListRow, the type the snapshot holds, so the two lists compare directly.
      rows.push_back({r.text, r.normalFg, r.normalBg, r.selectedFg, r.selectedBg, r.icon, r.level});
    }
    return rows;
  });
  // Lets the window come to rest before its screen is read from this thread.
  waitIdle();
  const auto shown = user.snapshot(window->id()).controls.at(kove::field::List1 - 1).rows;
  EXPECT_EQ(shown, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Writes, ShownAfterWrites,
    ::testing::Values(
        WritesCase{"ExpandAll", [](kove::MenuTree& t) { kove::ExpandAll(t); }},
        WritesCase{"PutThenExpandAll",
                   [](kove::MenuTree& t) {
                     // A new text followed by level changes: a list that took the levels alone
                     // would still show the old text of node 1.
                     renameNode(t, 1);
                     kove::ExpandAll(t);
                   }},
        WritesCase{"ExpandAllThenPut",
                   [](kove::MenuTree& t) {
                     kove::ExpandAll(t);
                     renameNode(t, 2);
                   }},
        WritesCase{"BranchClosedThenPutOpen",
                   [](kove::MenuTree& t) {
                     // The level is read through as_const so that setLevel makes the first write.
                     // Node 3 is closed by that level write and then put whole with level 7; the
                     // list must end on 7, not on the earlier negative level.
                     t.setLevel(3, -std::abs(std::as_const(t).at(3).LEVEL));
                     t.get(3);
                     t.rec.LEVEL = 7;
                     t.put();
                   }},
        WritesCase{"BuiltAgainSmaller",
                   [](kove::MenuTree& t) {
                     // Changes branches across the full tree and then replaces it with three nodes
                     // at levels -1, -2 and -2, so what was written for rows past the third no
                     // longer has a row to apply to.
                     kove::ExpandAll(t);
                     t.free();
                     for (LONG level : {1, 2, 2}) {
                       t.rec.TEXTO = "Nuevo " + std::to_string(level);
                       t.rec.LEVEL = -level;
                       t.add();
                     }
                   }}),
    testing_support::CaseName{});

}  // namespace
