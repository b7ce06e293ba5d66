#include "kove/tree_building.hpp"

#include <string>

#include "kove/rights.hpp"
#include "kove/tree_navigation.hpp"
#include "option_catalogue.hpp"
#include "shared_rows.hpp"
#include "rt/text.hpp"

namespace kove {

namespace {

// Builds each node of a branch in the node buffer and hands it to append. Fields
// that no branch assigns keep whatever the buffer last held.
template <class Append>
void addBranch(MenuTree& tree, const catalogue::Branch& branch, Append append) {
  tree.rec.MODULO = branch.module;
  for (const catalogue::Option& option : branch.options) {
    tree.rec.TEXTO = option.text;
    tree.rec.LEVEL = option.level;
    tree.rec.PROCEDIMIENTO = rt::upper(option.key);
    tree.rec.PROCESO = branch.process;
    append();
  }
}

// The position as QPRC:ORDEN holds it: "001", "002" ...
std::string threeDigits(std::size_t n) {
  return {static_cast<char>('0' + n / 100 % 10), static_cast<char>('0' + n / 10 % 10),
          static_cast<char>('0' + n % 10)};
}

}  // namespace

void AddNodeIfPermitted(MenuTree& tree, char checkRights) {
  if (checkRights == '1' && !rights::userMayUse(tree.rec.PROCEDIMIENTO.clipped())) return;
  tree.add();
}

void AddAdministrationBranch(MenuTree& tree, char checkRights) {
  tree.rec.PROCEDIMIENTO = catalogue::administrationKey;
  if (!rights::userMayUse(tree.rec.PROCEDIMIENTO.clipped())) return;
  addBranch(tree, catalogue::administrationBranch, [&] { AddNodeIfPermitted(tree, checkRights); });
}

void AddModuleBranch(MenuTree& tree) {
  addBranch(tree, catalogue::moduleBranch, [&] { tree.add(); });
}

void AddHelpBranch(MenuTree& tree, char checkRights) {
  addBranch(tree, catalogue::helpBranch, [&] { AddNodeIfPermitted(tree, checkRights); });
}

void ColourNode(QPRC& node) {
  node.NORMALBG = -1;
  node.SELECTEDBG = 3123963;  // 0x2FAAFB: amber, red in the lowest byte
  node.NORMALFG = 0;
  node.SELECTEDFG = 16777215;
}

void BuildMenuTree(MenuTree& tree, char checkRights) {
  AddAdministrationBranch(tree, checkRights);
  AddModuleBranch(tree);
  AddHelpBranch(tree, checkRights);

  const std::size_t count = tree.records();
  for (std::size_t i = 1; i <= count; ++i) {
    tree.get(i);
    tree.rec.ORDEN = threeDigits(i);
    ColourNode(tree.rec);
    tree.put();
  }
}

void BuildClosedMenuTree(MenuTree& tree, char checkRights) {
  // Built aside, asking the same questions, from the same buffer; then every tree
  // built alike holds one copy of the rows, until it changes them.
  MenuTree built;
  built.rec = tree.rec;
  BuildMenuTree(built, checkRights);
  CloseBranches(built);
  tree.share(sharedRows(built.rows()));
  tree.rec = built.rec;
}

}  // namespace kove
