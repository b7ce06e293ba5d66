#include "kove/tree_building.hpp"

#include <array>
#include <string>

#include "kove/rights.hpp"
#include "option_catalogue.hpp"
#include "rt/text.hpp"

namespace kove {

namespace {

// How the menu decides the options of one branch.
struct BranchRule {
  const catalogue::Branch& branch;
  std::string_view branchKey;  // asked whatever the switch says; without it the branch is left out
  bool checked;                // its options' keys are asked when per-option checks are on
};

// The tree's order. The module's own branch is always shown whole.
constexpr std::array<BranchRule, 3> branchRules{{
    {catalogue::administrationBranch, catalogue::administrationKey, true},
    {catalogue::moduleBranch, {}, false},
    {catalogue::helpBranch, {}, true},
}};

contract::MenuOption menuOption(const BranchRule& rule, const catalogue::Option& option) {
  return {rule.branch.module, option.text, option.level, option.key, rule.branchKey, rule.checked};
}

// The position as QPRC:ORDEN holds it: "001", "002" ...
std::string threeDigits(std::size_t n) {
  return {static_cast<char>('0' + n / 100 % 10), static_cast<char>('0' + n / 10 % 10),
          static_cast<char>('0' + n % 10)};
}

}  // namespace

void ForEachMenuOption(const std::function<void(const contract::MenuOption&)>& visit) {
  for (const BranchRule& rule : branchRules)
    for (const catalogue::Option& option : rule.branch.options) visit(menuOption(rule, option));
}

void ColourNode(QPRC& node) {
  node.NORMALBG = -1;
  node.SELECTEDBG = 3123963;  // 0x2FAAFB: amber, red in the lowest byte
  node.NORMALFG = 0;
  node.SELECTEDFG = 16777215;
}

void BuildMenuTree(MenuTree& tree, char checkRights) {
  for (const BranchRule& rule : branchRules) {
    if (!rule.branchKey.empty() && !rights::userMayUse(rule.branchKey)) continue;
    for (const catalogue::Option& option : rule.branch.options) {
      const std::string key = rt::upper(option.key);
      if (rule.checked && checkRights == '1' && !rights::userMayUse(key)) continue;
      // Fields that no branch assigns keep whatever the buffer last held.
      tree.rec.MODULO = rule.branch.module;
      tree.rec.TEXTO = option.text;
      tree.rec.LEVEL = option.level;
      tree.rec.PROCEDIMIENTO = key;
      tree.rec.PROCESO = rule.branch.process;
      tree.add();
    }
  }

  const std::size_t count = tree.records();
  for (std::size_t i = 1; i <= count; ++i) {
    tree.get(i);
    tree.rec.ORDEN = threeDigits(i);
    ColourNode(tree.rec);
    tree.put();
  }
}

}  // namespace kove
