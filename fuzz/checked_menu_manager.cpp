/*
 * Wraps the menu manager's opening and event handling with checks of the menu's data. A successful
 * opening records the nodes as a baseline, and later checks compare the tree with it. A broken
 * rule ends the run through require.
 */
#include "checked_menu_manager.hpp"

#include <array>
#include <cstdlib>
#include <string_view>

#include "input_file.hpp"
#include "kove/fields.hpp"

namespace fuzz {

namespace {

constexpr std::array<std::string_view, 5> controlNames = {"?Button1", "?loc:find", "?Button7", "?Button4",
                                                          "?Button8"};

// Zero passes as well as the record numbers: with 3 records, 0 to 3 are inside, -1 and 4 are not.
bool inside(LONG position, std::size_t records) {
  return position >= 0 && static_cast<std::size_t>(position) <= records;
}

}  // namespace

BYTE CheckedMenuManager::Init() {
  const BYTE level = MenuWindowManager::Init();
  if (level == wl::level::Benign) {
    // The baseline must be taken before the first check, which compares against it.
    built_ = nodes();
    check();
  }
  return level;
}

BYTE CheckedMenuManager::TakeEvent() {
  const BYTE level = MenuWindowManager::TakeEvent();
  check();
  return level;
}

std::vector<CheckedMenuManager::Node> CheckedMenuManager::nodes() const {
  std::vector<Node> all;
  for (std::size_t i = 1; i <= locals_.tree.records(); ++i) {
    const QPRC& node = locals_.tree.at(i);
    // The sign of LEVEL is dropped, so opening or closing a branch does not count as a change.
    all.push_back({node.TEXTO.str(), node.PROCEDIMIENTO.str(), node.LEVEL < 0 ? -node.LEVEL : node.LEVEL});
  }
  return all;
}

void CheckedMenuManager::check() const {
  require(nodes() == built_, "MenuTree lost its texts, keys, depths or order");
  // The count is checked first, so the loop below asks only for records that exist.
  require(locals_.controls.records() == controlNames.size(), "the control-name queue lost its five names");
  for (std::size_t i = 0; i < controlNames.size(); ++i) {
    require(locals_.controls.at(i + 1).NOMBRECONTROL.clipped() == controlNames[i],
            "the control-name queue changed a name");
  }
  const std::size_t records = locals_.tree.records();
  const rt::Window& w = *locals_.window;
  require(inside(locals_.pos, records), "loc:pos outside the tree");
  require(inside(w.choice(kove::field::List1), records), "the tree's selection outside the tree");
  require(inside(w.choice(kove::field::List2), records), "the texts' selection outside the tree");
}

}  // namespace fuzz
