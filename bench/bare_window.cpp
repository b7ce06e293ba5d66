/*
 * Builds the window without showing it; the caller's pointer owns everything inside through Qt
 * parents.
 */
#include "bare_window.hpp"

#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace bench {

std::unique_ptr<QWidget> makeBareWindow() {
  auto window = std::make_unique<QWidget>();
  window->resize(314, 576);
  auto* layout = new QVBoxLayout(window.get());
  auto* view = new QTreeView(window.get());
  // setModel takes no ownership, so the view is made the model's parent and deletes it.
  auto* model = new QStandardItemModel(view);
  for (int i = 1; i <= 30; ++i) model->appendRow(new QStandardItem(QStringLiteral("Opcion %1").arg(i)));
  view->setModel(model);
  layout->addWidget(view);
  return window;
}

}  // namespace bench
