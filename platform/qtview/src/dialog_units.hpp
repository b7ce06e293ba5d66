#pragma once
// Dialog units of a font: a quarter of its average character width across, an
// eighth of its height down, measured on the font as it is really drawn.
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>

#include "rt/definition.hpp"
#include "rt/events.hpp"

namespace qtview {

// The font a definition asks for, over base: a face this system lacks gives way
// to base's (for a window, the desktop's font), in the size and weight asked for.
QFont fontFor(const rt::FontSpec& wanted, const QFont& base);

class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font);
  int x(int units) const;
  int y(int units) const;
  int unitsX(int pixels) const;
  int unitsY(int pixels) const;
  QSize size(int widthUnits, int heightUnits) const { return {x(widthUnits), y(heightUnits)}; }
  rt::Size unitsOf(QSize pixels) const { return {unitsX(pixels.width()), unitsY(pixels.height())}; }

 private:
  double charWidth_;
  double height_;
};

}  // namespace qtview
