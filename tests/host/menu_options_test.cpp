// The menu's options as the host reads them from the module it loads.
#include <gtest/gtest.h>

#include <string>

#include "expected_tree.hpp"
#include "menu_options.hpp"

namespace {

using testing_support::fullTree;

// Read from the module, they are the tree a user with every right is shown, row
// by row, with the rule the menu decides each row by.
TEST(MenuOptions, AreTheTreeOfTheModule) {
  const host::MenuOptions menu = host::MenuOptions::fromModule();
  ASSERT_EQ(menu.options().size(), fullTree.size());
  for (std::size_t i = 0; i < fullTree.size(); ++i) {
    const host::MenuOptionEntry& o = menu.options()[i];
    SCOPED_TRACE("row " + std::to_string(i + 1));
    EXPECT_EQ(o.text, fullTree[i].text);
    EXPECT_EQ(o.level, fullTree[i].built);
    EXPECT_EQ(o.key, fullTree[i].key);
    EXPECT_EQ(o.branch, fullTree[i].module);
    const bool administration = fullTree[i].module == testing_support::admin;
    EXPECT_EQ(o.branchKey, administration ? "ZAPLO" : "");
    EXPECT_EQ(o.checked, fullTree[i].module != testing_support::own);
  }
  EXPECT_EQ(menu.menuKey(), "Kove:TreeApp");
  EXPECT_EQ(menu.securityKey(), "WEK045");
}

struct KeyCase {
  const char* key;
  bool known;
};

TEST(MenuOptions, KnowTheKeysTheMenuAsksFor) {
  const host::MenuOptions menu = host::MenuOptions::fromModule();
  for (const KeyCase& c : {KeyCase{"HUP:BRWTHY", true}, {"hup:brwthy", true}, {"HUP:BRWTHY  ", true},
                           {"ZAPLO", true}, {"RAVE:BRWOFI", true}, {"KOVE:TREEAPP", true}, {"wek045", true},
                           {" HUP:BRWTHY", false}, {"HUP:BRWTH", false}, {"HUP:BRWTHYX", false},
                           {"", false}, {"Registro", false}})
    EXPECT_EQ(menu.knowsKey(c.key), c.known) << '"' << c.key << '"';
}

}  // namespace
