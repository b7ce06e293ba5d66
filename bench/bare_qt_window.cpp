// The floor of the start-up figure: a bare Qt program that shows a window of the
// menu's size holding a tree view of 30 rows, paints it once and ends.
#include <QApplication>
#include <QPixmap>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) return 2;
  QWidget window;
  window.resize(314, 576);
  auto* layout = new QVBoxLayout(&window);
  auto* view = new QTreeView(&window);
  auto* model = new QStandardItemModel(view);
  for (int i = 1; i <= 30; ++i) model->appendRow(new QStandardItem(QStringLiteral("Opcion %1").arg(i)));
  view->setModel(model);
  layout->addWidget(view);
  window.show();
  return window.grab().save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
