#include "kove/tree_building.hpp"

#include <array>
#include <string>
#include <vector>

#include "kove/rights.hpp"
#include "kove/tree_navigation.hpp"
#include "option_catalogue.hpp"
#include "rt/text.hpp"
#include "shared_rows.hpp"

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

// The menu's one rule for its options: each in the tree's order with whether the
// user sees it, asking ask(key) only what that needs.
template <class Ask, class Decide>
void decideOptions(char checkRights, Ask& ask, Decide decide) {
  for (const BranchRule& rule : branchRules) {
    const bool branchGranted = rule.branchKey.empty() || ask(rule.branchKey);
    for (const catalogue::Option& option : rule.branch.options) {
      contract::OptionDecision d{branchGranted, false, false, branchGranted};
      if (branchGranted && rule.checked && checkRights == '1') {
        d.asked = true;
        d.granted = ask(rt::upper(option.key));
        d.shown = d.granted;
      }
      decide(rule, option, d);
    }
  }
}

bool askRights(std::string_view key) { return rights::userMayUse(key); }

// The position as QPRC:ORDEN holds it: "001", "002" ...
std::string threeDigits(std::size_t n) {
  return {static_cast<char>('0' + n / 100 % 10), static_cast<char>('0' + n / 10 % 10),
          static_cast<char>('0' + n % 10)};
}

// Appends the options decided shown, then numbers and colours them.
template <class Ask>
void buildTree(MenuTree& tree, char checkRights, Ask& ask) {
  decideOptions(checkRights, ask,
                [&](const BranchRule& rule, const catalogue::Option& option, const contract::OptionDecision& d) {
                  if (!d.shown) return;
                  // Fields that no branch assigns keep whatever the buffer last held.
                  tree.rec.MODULO = rule.branch.module;
                  tree.rec.TEXTO = option.text;
                  tree.rec.LEVEL = option.level;
                  tree.rec.PROCEDIMIENTO = rt::upper(option.key);
                  tree.rec.PROCESO = rule.branch.process;
                  tree.add();
                });
  const std::size_t count = tree.records();
  for (std::size_t i = 1; i <= count; ++i) {
    tree.get(i);
    tree.rec.ORDEN = threeDigits(i);
    ColourNode(tree.rec);
    tree.put();
  }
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

void DecideMenuOptions(
    char checkRights,
    const std::function<void(const contract::MenuOption&, const contract::OptionDecision&)>& decide) {
  decideOptions(checkRights, askRights,
                [&](const BranchRule& rule, const catalogue::Option& option, const contract::OptionDecision& d) {
                  decide(menuOption(rule, option), d);
                });
}

void BuildMenuTree(MenuTree& tree, char checkRights) { buildTree(tree, checkRights, askRights); }

void BuildClosedMenuTree(MenuTree& tree, char checkRights) {
  // The rights are asked as BuildMenuTree asks them; what they answer, with the
  // buffer the build starts from, makes the rows, which are built only when no
  // tree holds such rows already.
  TreeRecipe recipe{tree.rec, checkRights, {}};
  auto remember = [&recipe](std::string_view key) {
    const bool permitted = askRights(key);
    recipe.answers.push_back(permitted);
    return permitted;
  };
  decideOptions(checkRights, remember, [](const BranchRule&, const catalogue::Option&, const contract::OptionDecision&) {});
  const std::shared_ptr<const BuiltTree> built = sharedTree(recipe, [&recipe] {
    MenuTree rows;
    rows.rec = recipe.buffer;
    std::size_t next = 0;
    auto replay = [&recipe, &next](std::string_view) -> bool { return recipe.answers.at(next++); };
    buildTree(rows, recipe.checkRights, replay);
    CloseBranches(rows);
    return BuiltTree{rows.rows(), rows.rec};
  });
  // Held by the rows' pointer: the rows live as long as the tree they belong to.
  tree.share(std::shared_ptr<const std::vector<QPRC>>(built, &built->rows));
  tree.rec = built->buffer;
}

}  // namespace kove
