#pragma once
// The menu's own manager, checking the menu's data on the menu's thread after it
// has opened and after every event it handles: MenuTree keeps the nodes it was
// built with (texts, keys, depths, order), the control-name queue its five names,
// and loc:pos and the lists' selections lie inside the tree.
#include <string>
#include <vector>

#include "kove/menu_window_manager.hpp"

namespace fuzz {

class CheckedMenuManager : public kove::MenuWindowManager {
 public:
  explicit CheckedMenuManager(kove::MenuLocals& locals) : MenuWindowManager(locals), locals_(locals) {}

  BYTE Init() override;
  BYTE TakeEvent() override;

 private:
  struct Node {
    std::string text, key;
    LONG depth;
    bool operator==(const Node&) const = default;
  };
  std::vector<Node> nodes() const;
  void check() const;

  kove::MenuLocals& locals_;
  std::vector<Node> built_;
};

}  // namespace fuzz
