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

}  // namespace
