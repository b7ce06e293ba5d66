#include "shared_rows.hpp"

#include <algorithm>
#include <mutex>
#include <tuple>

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

bool sameRows(const std::vector<QPRC>& a, const std::vector<QPRC>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const QPRC& x, const QPRC& y) { return fieldsOf(x) == fieldsOf(y); });
}

// A handful of entries at most: one for each set of rights the menus were opened under.
struct Pool {
  std::mutex mutex;
  std::vector<std::weak_ptr<const std::vector<QPRC>>> rows;
};

}  // namespace

std::shared_ptr<const std::vector<QPRC>> sharedRows(const std::vector<QPRC>& built) {
  static Pool pool;
  std::lock_guard lock(pool.mutex);
  std::erase_if(pool.rows, [](const auto& held) { return held.expired(); });
  for (const auto& held : pool.rows) {
    if (auto rows = held.lock(); rows && sameRows(*rows, built)) return rows;
  }
  auto rows = std::make_shared<const std::vector<QPRC>>(built);
  pool.rows.push_back(rows);
  return rows;
}

}  // namespace kove
