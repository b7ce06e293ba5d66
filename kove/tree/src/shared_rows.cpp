#include "shared_rows.hpp"

#include <mutex>
#include <tuple>
#include <utility>

namespace kove {
namespace {

// Every field, texts as they are stored (blanks included); a field added to the
// record and left out here fails to compile. Padding bytes differ from copy to copy.
auto fieldsOf(const QPRC& n) {
  const auto& [texto, normalFg, normalBg, selectedFg, selectedBg, icono, level, boton, orden, procedimiento,
               proceso, modulo] = n;
  return std::tuple(texto.view(), normalFg, normalBg, selectedFg, selectedBg, icono, level, boton, orden.view(),
                    procedimiento.view(), proceso.view(), modulo.view());
}

bool sameRecipe(const TreeRecipe& a, const TreeRecipe& b) {
  return a.checkRights == b.checkRights && a.answers == b.answers && fieldsOf(a.buffer) == fieldsOf(b.buffer);
}

struct Held {
  TreeRecipe recipe;
  std::weak_ptr<const BuiltTree> tree;
};

// A handful of entries at most: one for each set of rights the menus were opened under.
struct Pool {
  std::mutex mutex;
  std::vector<Held> trees;
};

}  // namespace

std::shared_ptr<const BuiltTree> sharedTree(const TreeRecipe& recipe, const std::function<BuiltTree()>& build) {
  static Pool pool;
  std::lock_guard lock(pool.mutex);
  std::erase_if(pool.trees, [](const Held& held) { return held.tree.expired(); });
  for (const Held& held : pool.trees) {
    if (!sameRecipe(held.recipe, recipe)) continue;
    if (auto tree = held.tree.lock()) return tree;
  }
  auto tree = std::make_shared<const BuiltTree>(build());
  pool.trees.push_back({recipe, tree});
  return tree;
}

}  // namespace kove
