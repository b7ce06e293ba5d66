#include "kove/tree_building.hpp"

#include <string>
#include <vector>

#include "kove/rights.hpp"
#include "kove/tree_navigation.hpp"
#include "option_catalogue.hpp"
#include "rt/text.hpp"
#include "shared_rows.hpp"

namespace kove {

namespace {

// The branches are built into a Tree (MenuTree, or a tally that keeps no rows:
// anything with the node buffer rec and add()); ask(key) decides whether a key is
// permitted.

// Builds each node of a branch in the node buffer and hands it to append. Fields
// that no branch assigns keep whatever the buffer last held.
template <class Tree, class Append>
void addBranch(Tree& tree, const catalogue::Branch& branch, Append append) {
  tree.rec.MODULO = branch.module;
  for (const catalogue::Option& option : branch.options) {
    tree.rec.TEXTO = option.text;
    tree.rec.LEVEL = option.level;
    tree.rec.PROCEDIMIENTO = rt::upper(option.key);
    tree.rec.PROCESO = branch.process;
    append();
  }
}

template <class Tree, class Ask>
void addIfPermitted(Tree& tree, char checkRights, Ask& ask) {
  if (checkRights == '1' && !ask(tree.rec.PROCEDIMIENTO.clipped())) return;
  tree.add();
}

template <class Tree, class Ask>
void addAdministration(Tree& tree, char checkRights, Ask& ask) {
  tree.rec.PROCEDIMIENTO = catalogue::administrationKey;
  if (!ask(tree.rec.PROCEDIMIENTO.clipped())) return;
  addBranch(tree, catalogue::administrationBranch, [&] { addIfPermitted(tree, checkRights, ask); });
}

template <class Tree>
void addModule(Tree& tree) {
  addBranch(tree, catalogue::moduleBranch, [&] { tree.add(); });
}

template <class Tree, class Ask>
void addHelp(Tree& tree, char checkRights, Ask& ask) {
  addBranch(tree, catalogue::helpBranch, [&] { addIfPermitted(tree, checkRights, ask); });
}

template <class Tree, class Ask>
void addBranches(Tree& tree, char checkRights, Ask& ask) {
  addAdministration(tree, checkRights, ask);
  addModule(tree);
  addHelp(tree, checkRights, ask);
}

bool askRights(std::string_view key) { return rights::userMayUse(key); }

// The position as QPRC:ORDEN holds it: "001", "002" ...
std::string threeDigits(std::size_t n) {
  return {static_cast<char>('0' + n / 100 % 10), static_cast<char>('0' + n / 10 % 10),
          static_cast<char>('0' + n % 10)};
}

void numberAndColour(MenuTree& tree) {
  const std::size_t count = tree.records();
  for (std::size_t i = 1; i <= count; ++i) {
    tree.get(i);
    tree.rec.ORDEN = threeDigits(i);
    ColourNode(tree.rec);
    tree.put();
  }
}

// The questions of a build and their answers, without its rows.
struct Tally {
  QPRC rec;
  void add() {}
};

}  // namespace

void AddNodeIfPermitted(MenuTree& tree, char checkRights) { addIfPermitted(tree, checkRights, askRights); }

void AddAdministrationBranch(MenuTree& tree, char checkRights) { addAdministration(tree, checkRights, askRights); }

void AddModuleBranch(MenuTree& tree) { addModule(tree); }

void AddHelpBranch(MenuTree& tree, char checkRights) { addHelp(tree, checkRights, askRights); }

void ColourNode(QPRC& node) {
  node.NORMALBG = -1;
  node.SELECTEDBG = 3123963;  // 0x2FAAFB: amber, red in the lowest byte
  node.NORMALFG = 0;
  node.SELECTEDFG = 16777215;
}

void BuildMenuTree(MenuTree& tree, char checkRights) {
  addBranches(tree, checkRights, askRights);
  numberAndColour(tree);
}

void BuildClosedMenuTree(MenuTree& tree, char checkRights) {
  // The rights are asked as BuildMenuTree asks them; what they answer, with the
  // buffer the build starts from, makes the rows, which are built only when no
  // tree holds such rows already.
  TreeRecipe recipe{tree.rec, checkRights, {}};
  Tally tally{tree.rec};
  auto remember = [&recipe](std::string_view key) {
    const bool permitted = askRights(key);
    recipe.answers.push_back(permitted);
    return permitted;
  };
  addBranches(tally, checkRights, remember);
  const std::shared_ptr<const BuiltTree> built = sharedTree(recipe, [&recipe] {
    MenuTree rows;
    rows.rec = recipe.buffer;
    std::size_t next = 0;
    auto replay = [&recipe, &next](std::string_view) -> bool { return recipe.answers.at(next++); };
    addBranches(rows, recipe.checkRights, replay);
    numberAndColour(rows);
    CloseBranches(rows);
    return BuiltTree{rows.rows(), rows.rec};
  });
  // Held by the rows' pointer: the rows live as long as the tree they belong to.
  tree.share(std::shared_ptr<const std::vector<QPRC>>(built, &built->rows));
  tree.rec = built->buffer;
}

}  // namespace kove
