#pragma once
// The floor of the Qt figures: a window of the menu's size holding a tree view of
// 30 rows, as a program without the runtime would show it.
#include <QWidget>
#include <memory>

namespace bench {

std::unique_ptr<QWidget> makeBareWindow();

}  // namespace bench
