#include "banded_tab_frame.hpp"

#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabWidget>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace qtview {
namespace {

// Rows of device pixels in a band: both sides of the frame together stay below
// the 96 rows from which Qt spreads a blend over its threads.
constexpr int bandRows = 32;

class BandedTabFrame final : public QProxyStyle {
 public:
  explicit BandedTabFrame(QStyle* base) : QProxyStyle(base) {}

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element != PE_FrameTabWidget) {
      QProxyStyle::drawPrimitive(element, option, painter, widget);
      return;
    }
    // Where a band's edge would fall inside a row of pixels, two bands could both
    // blend that row: such a frame is drawn whole.
    const QTransform toDevice = painter->deviceTransform();
    const qreal scale = toDevice.m22();
    if (toDevice.type() > QTransform::TxScale || scale < 1 || scale != std::floor(scale) ||
        toDevice.dy() != std::floor(toDevice.dy())) {
      QProxyStyle::drawPrimitive(element, option, painter, widget);
      return;
    }
    const int band = std::max(1, bandRows / static_cast<int>(scale));
    // A style may draw a little past its rect, and at a scale past its rows.
    const QRect area = option->rect.adjusted(-band, -band, band, band);
    for (int top = area.top(); top <= area.bottom(); top += band) {
      painter->save();
      painter->setClipRect(QRect(area.left(), top, area.width(), band), Qt::IntersectClip);
      QProxyStyle::drawPrimitive(element, option, painter, widget);
      painter->restore();
    }
  }
};

}  // namespace

void drawFrameInBands(QTabWidget& tabs) {
  // Over a style of the widget's own kind: a style with no name to make it by is
  // left as it is.
  QStyle* base = QStyleFactory::create(tabs.style()->name());
  if (!base) return;
  auto* style = new BandedTabFrame(base);
  style->setParent(&tabs);
  tabs.setStyle(style);
}

}  // namespace qtview
