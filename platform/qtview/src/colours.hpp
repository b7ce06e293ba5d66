#pragma once
// The suite's colours are 0x00BBGGRR; -1 leaves the control's default.
#include <QColor>
#include <optional>

#include "rt/types.hpp"

namespace qtview {

inline std::optional<QColor> colourOf(LONG value) {
  if (value < 0) return std::nullopt;
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

}  // namespace qtview
