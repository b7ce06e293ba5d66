#pragma once
// A tree list window like the menu's, run on a thread of its own, with MenuTree
// and the find text bound to it. The window handles no event: what the tree's
// operations post stays for the test to see (the menu's own handling of them is
// tested on the menu).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "expected_tree.hpp"
#include "headless/headless.hpp"
#include "kove/fields.hpp"
#include "kove/menu_tree.hpp"
#include "kove/tree_building.hpp"
#include "kove/tree_navigation.hpp"
#include "owned_window.hpp"
#include "rights_file.hpp"
#include "rt/journal.hpp"
#include "tree_window.hpp"

namespace testing_support {

class TreeWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerTreeWindow();
    window = std::make_unique<OwnedWindow>(treeDefinition, treeLabel, [this] {
      return std::vector<rt::Binding>{rt::listBinding(kove::field::List1, tree),
                                      rt::varBinding(kove::field::Find, rt::bindText(find)),
                                      rt::varBinding(kove::field::Exact, rt::bindByte(exact))};
    });
    rt::journal().clear();
  }

  // Builds MenuTree for a user holding the keys in allow, as the menu opens it.
  void build(std::string_view allow, char checks, bool collapse = true) {
    rights.reset();
    rights.emplace(allow);
    window->run([&](rt::Window& w) {
      tree.free();
      tree.rec = QPRC{};
      kove::BuildMenuTree(tree, checks);
      if (collapse) {
        kove::CollapseAll(tree, pos, w);
      } else {
        w.display();
      }
    });
  }
  void buildFull() { build(allTreeRights, ' '); }

  std::vector<LONG> levels() {
    return window->run([this](rt::Window&) {
      std::vector<LONG> all;
      for (std::size_t i = 1; i <= tree.records(); ++i) all.push_back(tree.at(i).LEVEL);
      return all;
    });
  }
  static std::vector<LONG> fullTreeLevels(bool collapsed) {
    std::vector<LONG> all;
    for (const ExpectedNode& node : fullTree) all.push_back(collapsed ? node.collapsed : std::abs(node.built));
    return all;
  }
  LONG selected() {
    return window->run([](rt::Window& w) { return w.choice(kove::field::List1); });
  }
  void select(LONG row) {
    window->run([row](rt::Window& w) { w.select(kove::field::List1, row); });
  }
  void waitIdle() { user.waitIdle(window->id()); }

  // Declared first, destroyed last: the window closes before the backend goes.
  headless::ScriptedUser user;
  std::optional<RightsFile> rights;
  // Touched on the window's thread only (inside run() and the handler).
  kove::MenuTree tree;
  rt::String<255> find;
  BYTE exact = 0;
  LONG pos = 0;
  std::unique_ptr<OwnedWindow> window;
};

}  // namespace testing_support
