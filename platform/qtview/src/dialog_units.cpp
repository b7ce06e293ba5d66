#include "dialog_units.hpp"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QStringList>
#include <cmath>

#include "text_edge.hpp"

namespace qtview {

QFont fontFor(const rt::FontSpec& wanted, const QFont& base) {
  QFont font(base);
  // A face this system lacks keeps the base's: naming a generic family instead
  // would have Qt ask fontconfig for that family's fallbacks all over again. The
  // installed families are looked through, not hasFamily(): that first has
  // fontconfig rewrite the name, some million instructions a face.
  if (!wanted.face.empty()) {
    const QString face = toQt(wanted.face);
    if (QFontDatabase::families().contains(face, Qt::CaseInsensitive)) font.setFamilies({face});
  }
  if (wanted.size > 0) font.setPointSize(wanted.size);
  if (wanted.weight > 0) font.setWeight(static_cast<QFont::Weight>(wanted.weight));
  return font;
}

DialogUnits::DialogUnits(const QFont& font) {
  const QFontMetricsF metrics(font);
  charWidth_ = metrics.averageCharWidth() > 0 ? metrics.averageCharWidth() : metrics.horizontalAdvance(QLatin1Char('x'));
  height_ = metrics.height();
}

int DialogUnits::x(int units) const { return static_cast<int>(std::lround(units * charWidth_ / 4.0)); }
int DialogUnits::y(int units) const { return static_cast<int>(std::lround(units * height_ / 8.0)); }
int DialogUnits::unitsX(int pixels) const { return static_cast<int>(std::lround(pixels * 4.0 / charWidth_)); }
int DialogUnits::unitsY(int pixels) const { return static_cast<int>(std::lround(pixels * 8.0 / height_)); }

}  // namespace qtview
