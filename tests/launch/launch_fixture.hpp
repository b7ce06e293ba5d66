#pragma once
// A menu-like window on a thread of its own and the dispatcher's state, for
// choosing one node at a time as the menu does.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "denta/session.hpp"
#include "headless/headless.hpp"
#include "kove/dispatch.hpp"
#include "kove/fields.hpp"
#include "kove/menu_tree.hpp"
#include "owned_window.hpp"
#include "rt/journal.hpp"
#include "rt/thread.hpp"
#include "tree_window.hpp"

namespace testing_support {

class LaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerTreeWindow();
    window = std::make_unique<OwnedWindow>(treeDefinition, treeLabel, [this] {
      return std::vector<rt::Binding>{rt::listBinding(kove::field::List1, tree)};
    });
    GLO::MODULO = "XX";
    WEK::SGAMODULO = "antes";
    rt::journal().clear();
  }

  void TearDown() override {
    window.reset();
    // Every procedure a test started has had its window closed: its thread ends.
    EXPECT_TRUE(rt::shutdown(std::chrono::seconds(10)));
  }

  // Chooses a node of that module text and key, as the menu does after fetching it.
  void dispatch(std::string_view module, std::string_view key) {
    window->run([&](rt::Window& w) {
      tree.rec.MODULO = module;
      tree.rec.PROCEDIMIENTO = key;
      kove::DispatchNode(tree, w, state);
    });
  }

  bool menuHidden() {
    return window->run([](rt::Window& w) { return w.hidden(0); });
  }

  // Waits for the window a started procedure opened for itself and closes it.
  void closeProcedureWindow(std::string_view name) {
    const int id = user.waitForWindow(name);
    user.close(id);
    user.waitForClose(id);
  }

  static std::vector<std::vector<std::string>> journalArgs(std::string_view call) {
    std::vector<std::vector<std::string>> all;
    for (const rt::JournalEntry& entry : rt::journal().entries(call)) all.push_back(entry.args);
    return all;
  }

  // Waits until the journal holds an entry of call with exactly these arguments.
  static bool waitForEntry(std::string_view call, const std::vector<std::string>& args) {
    return rt::journal().waitFor(
        [&](const std::vector<rt::JournalEntry>& entries) {
          for (const rt::JournalEntry& entry : entries) {
            if (entry.call == call && entry.args == args) return true;
          }
          return false;
        },
        std::chrono::seconds(10));
  }

  headless::ScriptedUser user;
  // Touched on the window's thread only.
  kove::MenuTree tree;
  kove::LaunchState state;
  std::unique_ptr<OwnedWindow> window;
};

}  // namespace testing_support
