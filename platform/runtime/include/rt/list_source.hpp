#pragma once
// What a list control shows: rows read from a queue owned by the window's thread.
#include <cstddef>
#include <string>

#include "rt/export.hpp"
#include "rt/types.hpp"

namespace rt {

// One row as a list shows it. Colours are 0x00BBGGRR; -1 is the list's default.
struct ListRow {
  std::string text;  // Windows-1252, trailing blanks removed
  LONG normalFg = -1, normalBg = -1, selectedFg = -1, selectedBg = -1;
  LONG icon = 0;
  LONG level = 1;  // tree lists: depth = |level|, negative = collapsed branch
  bool operator==(const ListRow&) const = default;
};

class KOVE_API ListSource {
 public:
  virtual ~ListSource();
  virtual std::size_t rowCount() const = 0;
  // Row pos, 1-based, 1 <= pos <= rowCount().
  virtual ListRow row(std::size_t pos) const = 0;
  // The user opened or closed the branch at pos from the list itself.
  virtual void setRowLevel(std::size_t pos, LONG level) = 0;
};

}  // namespace rt
