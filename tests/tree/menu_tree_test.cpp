// MenuTree as the list controls read it.
#include <gtest/gtest.h>

#include <string>

#include "kove/menu_tree.hpp"

namespace {

kove::MenuTree twoNodes() {
  kove::MenuTree tree;
  tree.rec.TEXTO = "Hoja de Vida con Requisistos";
  tree.rec.NORMALFG = 0;
  tree.rec.NORMALBG = -1;
  tree.rec.SELECTEDFG = 16777215;
  tree.rec.SELECTEDBG = 3123963;
  tree.rec.ICONO = 2;
  tree.rec.LEVEL = -2;
  tree.add();
  tree.rec.TEXTO = std::string(100, 'x') + "cut";
  tree.rec.LEVEL = 3;
  tree.add();
  return tree;
}

TEST(MenuTree, RowCarriesTheFirstSevenFields) {
  const kove::MenuTree tree = twoNodes();
  ASSERT_EQ(tree.rowCount(), 2u);
  EXPECT_EQ(tree.row(1), (rt::ListRow{"Hoja de Vida con Requisistos", 0, -1, 16777215, 3123963, 2, -2}));
  // A text is held to the field's 100 characters and shown without trailing blanks.
  EXPECT_EQ(tree.row(2).text, std::string(100, 'x'));
  EXPECT_EQ(tree.row(2).level, 3);
}

TEST(MenuTree, BranchMarkStoresTheLevelOnly) {
  kove::MenuTree tree = twoNodes();
  tree.get(2);
  tree.setRowLevel(1, 2);
  EXPECT_EQ(tree.at(1).LEVEL, 2);
  EXPECT_EQ(tree.row(1).level, 2);
  // The node buffer and the current position are the menu's and stay as they were.
  EXPECT_EQ(tree.pointer(), 2u);
  EXPECT_EQ(tree.rec.LEVEL, 3);
}

// A level written alone is logged apart from the node's whole writes: the lists
// look at those rows alone while nothing else was written.
TEST(MenuTree, ALevelWriteIsLoggedNotCountedAsAWholeWrite) {
  kove::MenuTree tree = twoNodes();
  const std::uint64_t added = tree.rowsWrittenAt();
  EXPECT_EQ(added, tree.version());
  tree.setLevel(1, 2);
  tree.setLevel(2, -3);
  EXPECT_GT(tree.version(), added);
  EXPECT_EQ(tree.rowsWrittenAt(), added);
  const auto since = tree.levelLog()->since(added);
  ASSERT_TRUE(since);
  ASSERT_EQ(since->size(), 2u);
  EXPECT_EQ((*since)[0].pos, 1u);
  EXPECT_EQ((*since)[0].level, 2);
  EXPECT_EQ((*since)[1].pos, 2u);
  EXPECT_EQ((*since)[1].level, -3);
  EXPECT_EQ((*since)[1].version, tree.version());
  tree.get(1);
  tree.rec.TEXTO = "otro";
  tree.put();
  EXPECT_EQ(tree.rowsWrittenAt(), tree.version());
}

}  // namespace
