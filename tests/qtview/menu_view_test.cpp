// The real menu drawn by the Qt view: real clicks and keys on real widgets.
#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <cmath>

#include "denta/session.hpp"
#include "fixture.hpp"
#include "rt/journal.hpp"
#include "rt/window.hpp"

namespace {

constexpr int bound = 10000;

bool shownInTree(QTreeView* tree, const QModelIndex& index) {
  for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) {
    if (!tree->isExpanded(up)) return false;
  }
  return index.isValid();
}

// Counts the paints of every scroll bar while it is installed on the application.
class ScrollBarPaints : public QObject {
 public:
  int count = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && qobject_cast<QScrollBar*>(watched)) ++count;
    return false;
  }
};

QMessageBox* openBox() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }

// Dialog units of the window font, by their definition.
struct Units {
  double charWidth, height;
  explicit Units(const QFont& font) {
    const QFontMetricsF m(font);
    charWidth = m.averageCharWidth();
    height = m.height();
  }
  int x(int u) const { return static_cast<int>(std::lround(u * charWidth / 4.0)); }
  int y(int u) const { return static_cast<int>(std::lround(u * height / 8.0)); }
  int ux(int px) const { return static_cast<int>(std::lround(px * 4.0 / charWidth)); }
  int uy(int px) const { return static_cast<int>(std::lround(px * 8.0 / height)); }
};

}  // namespace

class MenuViewTest : public QObject {
  Q_OBJECT

 private:
  int menu_ = 0;
  QTreeView* tree_ = nullptr;
  std::unique_ptr<QAbstractItemModelTester> tester_;

  template <class W>
  W* control(const char* use) const {
    return fixture::viewOf(menu_)->findChild<W*>(QString::fromLatin1(use));
  }

  void expandAll() {
    QTest::mouseClick(control<QPushButton>("?Button7"), Qt::LeftButton);
    SETTLE(menu_);
    QTRY_VERIFY_WITH_TIMEOUT(
        shownInTree(tree_, fixture::rowNamed(tree_, QStringLiteral("Generar Ayuda sobre..."))), bound);
  }

 private slots:
  void init() {
    rt::journal().clear();
    menu_ = fixture::openMenu();
    QVERIFY(menu_ != 0);
    tree_ = fixture::treeOf(menu_);
    QVERIFY(tree_);
    // Kept attached while the rows change under the test.
    tester_ = std::make_unique<QAbstractItemModelTester>(tree_->model(),
                                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(QTest::qWaitForWindowExposed(fixture::viewOf(menu_)));
  }

  void cleanup() {
    fixture::endOnFailure();
    tester_.reset();
    WEK::GRUPO = "ADM";
    QVERIFY(fixture::closeAll());
  }

  void firstOpenShowsTheCollapsedTree() {
    QCOMPARE(fixture::viewOf(menu_)->windowTitle(), QStringLiteral("Sistema de Hojas de Vida"));
    QCOMPARE(tree_->model()->rowCount(), 2);  // Administracion, Hojas de Vida
    const QModelIndex top = fixture::rowNamed(tree_, QStringLiteral("Hojas de Vida"));
    QVERIFY(top.isValid());
    QVERIFY(!tree_->isExpanded(top));
    QCOMPARE(tree_->model()->rowCount(top), 5);  // Transacciones ... Ayuda
    auto* list2 = control<QComboBox>("?List2");
    QVERIFY(list2);
    QCOMPARE(list2->count(), 30);  // every node, also those inside closed branches
    QCOMPARE(list2->maxVisibleItems(), 35);
    QCOMPARE(tree_->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(control<QPushButton>("?Button7")->text(), QStringLiteral("&Expandir Todo"));
    QVERIFY(!control<QPushButton>("?Button4")->icon().isNull());
    QCOMPARE(control<QPushButton>("?Button4")->iconSize(), QSize(20, 17));  // as subir1.ico is drawn
    // The tree's hand, drawn from mano.cur with the hot spot the file names.
    QCOMPARE(tree_->cursor().shape(), Qt::BitmapCursor);
    QCOMPARE(tree_->cursor().hotSpot(), QPoint(6, 0));
    QCOMPARE(tree_->cursor().pixmap().size(), QSize(32, 32));
    QCOMPARE(control<QCheckBox>("?loc:exact")->toolTip(), QStringLiteral("Buscar Exactamente"));
    QCOMPARE(control<QLineEdit>("?loc:find")->accessibleName(), QStringLiteral("Buscar"));
    QCOMPARE(control<QLineEdit>("?loc:find")->maxLength(), 255);
    // The model's first field has the focus, marked as after a Tab.
    QCOMPARE(fixture::viewOf(menu_)->focusWidget(), static_cast<QWidget*>(control<QPushButton>("?Button1")));
    QVERIFY(fixture::viewOf(menu_)->testAttribute(Qt::WA_KeyboardFocusChange));
  }

  void theFirstFrameHasNoScrollBarTheRowsDoNotNeed() {
    ScrollBarPaints paints;
    qApp->installEventFilter(&paints);
    const int second = fixture::openMenu();
    QVERIFY(second != 0);
    QVERIFY(QTest::qWaitForWindowExposed(fixture::viewOf(second)));
    qApp->removeEventFilter(&paints);
    QVERIFY(!fixture::treeOf(second)->verticalScrollBar()->isVisible());
    QCOMPARE(paints.count, 0);
  }

  // The window's colour fills what no control covers, and stays out of the
  // controls' palettes: a palette set on the window would be copied into each of
  // them, and the style's drawings cached once more for every menu.
  void theWindowsColourIsPaintedAndLeftOutOfTheControls() {
    QWidget* view = fixture::viewOf(menu_);
    const QImage shown = view->grab().toImage();
    const QColor menuColour(200, 222, 227);
    QCOMPARE(shown.pixelColor(shown.width() - 1, shown.height() - 1), menuColour);
    QCOMPARE(shown.pixelColor(shown.width() - 1, 0), menuColour);
    for (QWidget* widget : view->findChildren<QWidget*>()) {
      QVERIFY2(widget->palette().color(QPalette::Window) != menuColour, qPrintable(widget->objectName()));
    }
    // The lists' white is the style's own Base: nothing to set.
    QCOMPARE(tree_->palette().color(QPalette::Base), QColor(Qt::white));
    QVERIFY(!tree_->testAttribute(Qt::WA_SetPalette));
    QVERIFY(!control<QLineEdit>("?loc:find")->testAttribute(Qt::WA_SetPalette));
  }

  void doubleClickOnARowStartsItsOption() {
    expandAll();
    const QModelIndex row = fixture::rowNamed(tree_, QStringLiteral("Oficios, Puestos o Cargos"));
    QVERIFY(row.isValid());
    tree_->scrollTo(row);
    const QPoint at = tree_->visualRect(row).center();
    QTest::mouseClick(tree_->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree_->viewport(), Qt::LeftButton, {}, at);
    QVERIFY(rt::journal().waitFor(
        [](const auto&) { return fixture::journalCount("START", "Rave:BrwOFI") == 1; }, std::chrono::seconds(10)));
    const auto started = rt::journal().entries("START");
    QCOMPARE(started.back().args.at(1), std::string("25000"));
    // The option's own window opens on its thread; closing it ends that thread.
    QTRY_VERIFY_WITH_TIMEOUT(!rt::openWindows("Rave:BrwOFI").empty(), bound);
  }

  void enterOnARowStartsItsOption() {
    expandAll();
    const QModelIndex row = fixture::rowNamed(tree_, QStringLiteral("Estudios"));
    tree_->setFocus();
    tree_->setCurrentIndex(row);
    SETTLE(menu_);
    QTest::keyClick(tree_, Qt::Key_Return);
    QVERIFY(rt::journal().waitFor([](const auto&) { return fixture::journalCount("START", "Pek4:BrwTET") == 1; },
                                  std::chrono::seconds(10)));
  }

  // From the event to START the menu's thread wakes once. The double click's first
  // click selects the row and is handled before the second, as a user's is.
  void aChoiceWakesTheMenusThreadOnce_data() {
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("procedure");
    QTest::newRow("Enter") << false << QStringLiteral("Estudios") << QStringLiteral("Pek4:BrwTET");
    QTest::newRow("double click") << true << QStringLiteral("Oficios, Puestos o Cargos")
                                  << QStringLiteral("Rave:BrwOFI");
  }
  void aChoiceWakesTheMenusThreadOnce() {
    QFETCH(bool, doubleClick);
    QFETCH(QString, text);
    QFETCH(QString, procedure);
    expandAll();
    const QModelIndex row = fixture::rowNamed(tree_, text);
    QVERIFY(row.isValid());
    tree_->scrollTo(row);
    const QPoint at = tree_->visualRect(row).center();
    if (doubleClick) {
      QTest::mouseClick(tree_->viewport(), Qt::LeftButton, {}, at);
    } else {
      tree_->setFocus();
      tree_->setCurrentIndex(row);
    }
    SETTLE(menu_);
    const std::uint64_t before = rt::ownerWakes(menu_);
    if (doubleClick) {
      QTest::mouseDClick(tree_->viewport(), Qt::LeftButton, {}, at);
    } else {
      QTest::keyClick(tree_, Qt::Key_Return);
    }
    const std::string name = procedure.toStdString();
    QVERIFY(rt::journal().waitFor([&](const auto&) { return fixture::journalCount("START", name) == 1; },
                                  std::chrono::seconds(10)));
    QTRY_VERIFY_WITH_TIMEOUT(!rt::openWindows(name).empty(), bound);
    SETTLE(menu_);
    QCOMPARE(rt::ownerWakes(menu_) - before, std::uint64_t{1});
  }

  void selectingARowFillsTheFindField() {
    expandAll();
    tree_->setFocus();
    tree_->setCurrentIndex(fixture::rowNamed(tree_, QStringLiteral("Parentescos")));
    QTRY_COMPARE_WITH_TIMEOUT(control<QLineEdit>("?loc:find")->text(), QStringLiteral("Parentescos"), bound);
    QTest::keyClick(tree_, Qt::Key_Down);
    QTRY_COMPARE_WITH_TIMEOUT(control<QLineEdit>("?loc:find")->text(), QStringLiteral("Motivos de Retiro"), bound);
  }

  void altF12AsksTheSecurityQuestion_data() {
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<int>("rightQuestions");
    QTest::newRow("Cancel asks nothing more") << QMessageBox::Cancel << 0;
    QTest::newRow("Yes asks the right to WEK045") << QMessageBox::Yes << 1;
  }
  void altF12AsksTheSecurityQuestion() {
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(int, rightQuestions);
    tree_->setFocus();
    QTest::keyClick(tree_, Qt::Key_F12, Qt::AltModifier);
    QTRY_VERIFY_WITH_TIMEOUT(openBox() != nullptr, bound);
    QMessageBox* box = openBox();
    QCOMPARE(box->windowTitle(), QStringLiteral("KOVE VERSION 4.0"));
    QCOMPARE(box->text(), QStringLiteral("Define Seguridad en KOVE\n para el Procedimiento :\n ? Kove:TreeApp"));
    QCOMPARE(box->icon(), QMessageBox::Information);
    QCOMPARE(box->standardButtons(), QMessageBox::Yes | QMessageBox::Cancel);
    QCOMPARE(box->defaultButton(), box->button(QMessageBox::Cancel));
    // The answers read in the suite's language.
    QCOMPARE(box->button(QMessageBox::Yes)->text(), QStringLiteral("&Sí"));
    QCOMPARE(box->button(QMessageBox::Cancel)->text(), QStringLiteral("&Cancelar"));
    QCOMPARE(box->textFormat(), Qt::PlainText);
    QTest::mouseClick(box->button(answer), Qt::LeftButton);
    if (answer == QMessageBox::Yes) {
      // The security definition runs its own window on the menu's thread.
      QTRY_VERIFY_WITH_TIMEOUT(!rt::openWindows("WEK045").empty(), bound);
    } else {
      SETTLE(menu_);
    }
    QCOMPARE(fixture::journalCount("O_VERIFI", "WEK045", 2), rightQuestions);
  }

  // Faces this system lacks give way to the desktop's font, the tree's to its
  // window's, in the sizes and weights the menu asks for.
  void missingFacesGiveWayToTheDesktopsFont() {
    if (QFontDatabase::hasFamily(QStringLiteral("MS Sans Serif"))) QSKIP("this system has the menu's face");
    const QFont window = fixture::viewOf(menu_)->font();
    QCOMPARE(window.families(), QApplication::font().families());
    QCOMPARE(window.pointSize(), 8);
    const QFont tree = tree_->font();
    if (!QFontDatabase::hasFamily(QStringLiteral("Arial"))) QCOMPARE(tree.families(), window.families());
    QCOMPARE(tree.pointSize(), 8);
    QCOMPARE(tree.weight(), QFont::Bold);
  }
  void resizingKeepsTheTreeMargins_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("wider and taller") << QSize(520, 760);
    QTest::newRow("narrower and shorter") << QSize(340, 430);
    QTest::newRow("below the smallest size") << QSize(120, 90);
  }
  void resizingKeepsTheTreeMargins() {
    QFETCH(QSize, size);
    QWidget* view = fixture::viewOf(menu_);
    const Units u(view->font());
    const QPoint corner = tree_->pos();
    view->resize(size);
    // Never so small that the search row and the button are cut.
    QVERIFY(view->width() >= u.x(225));
    QVERIFY(view->height() >= u.y(61 + 8));
    const QSize got = view->size();
    const QSize expected(u.x(u.ux(got.width()) - 9), u.y(u.uy(got.height()) - 89));
    QTRY_COMPARE_WITH_TIMEOUT(tree_->size(), expected, bound);
    QCOMPARE(tree_->pos(), corner);
  }

  void findFieldSelectsTheHit_data() {
    QTest::addColumn<bool>("exact");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("hit");
    QTest::newRow("part of a text, inside a closed branch") << false << QStringLiteral("capacit")
                                                            << QStringLiteral("Programas de Capacitacion");
    QTest::newRow("exactly, any letter case") << true << QStringLiteral("consultas") << QStringLiteral("Consultas");
  }
  void findFieldSelectsTheHit() {
    QFETCH(bool, exact);
    QFETCH(QString, typed);
    QFETCH(QString, hit);
    if (exact) {
      QTest::mouseClick(control<QCheckBox>("?loc:exact"), Qt::LeftButton);
      SETTLE(menu_);
    }
    auto* find = control<QLineEdit>("?loc:find");
    find->setFocus();
    QTest::keyClicks(find, typed);
    QTest::keyClick(find, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(tree_->currentIndex().data().toString(), hit, bound);
    QVERIFY(shownInTree(tree_, tree_->currentIndex()));
    QVERIFY(tree_->selectionModel()->isSelected(tree_->currentIndex()));
    QTRY_COMPARE_WITH_TIMEOUT(find->text(), hit, bound);
    // The hit's row has the focus, so the next Enter starts it.
    QCOMPARE(fixture::viewOf(menu_)->focusWidget(), static_cast<QWidget*>(tree_));
  }

  void findingNothingAsksToStartAgain() {
    auto* find = control<QLineEdit>("?loc:find");
    find->setFocus();
    QTest::keyClicks(find, QStringLiteral("<b>zz</b>"));
    QTest::keyClick(find, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(openBox() != nullptr, bound);
    QCOMPARE(openBox()->windowTitle(), QStringLiteral("Search results"));
    QCOMPARE(openBox()->text(), QStringLiteral("'<b>zz</b>' not found.\n\nContinue search from beginning?"));
    QCOMPARE(openBox()->icon(), QMessageBox::Warning);
    QTest::mouseClick(openBox()->button(QMessageBox::No), Qt::LeftButton);
    SETTLE(menu_);
    QVERIFY(!tree_->currentIndex().isValid());
  }

  void controlRightsHideAndDisable() {
    tester_.reset();
    QVERIFY(fixture::closeAll());
    WEK::GRUPO = "OPE";
    menu_ = fixture::openMenu();
    QVERIFY(menu_ != 0);
    tree_ = fixture::treeOf(menu_);
    QVERIFY(control<QPushButton>("?Button1")->isHidden());     // "1 "
    QVERIFY(control<QLineEdit>("?loc:find")->isHidden());       // "1N"
    QVERIFY(!control<QPushButton>("?Button7")->isEnabled());    // "1D"
    QVERIFY(!control<QPushButton>("?Button8")->isEnabled());    // "1d"
    QVERIFY(control<QPushButton>("?Button4")->isEnabled());
    QVERIFY(!control<QPushButton>("?Button4")->isHidden());
    // A disabled button's shortcut does nothing.
    QTest::keyClick(fixture::viewOf(menu_), Qt::Key_E, Qt::AltModifier);
    SETTLE(menu_);
    QVERIFY(!tree_->isExpanded(fixture::rowNamed(tree_, QStringLiteral("Hojas de Vida"))));
  }

  void unchangedDisplayKeepsSelectionAndScroll() {
    fixture::viewOf(menu_)->resize(320, 420);  // short enough that the expanded tree scrolls
    SETTLE(menu_);
    expandAll();
    tree_->setFocus();
    tree_->setCurrentIndex(fixture::rowNamed(tree_, QStringLiteral("Agrupaciones")));
    SETTLE(menu_);
    QScrollBar* bar = tree_->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum() / 2);
    SETTLE(menu_);
    const int scrolled = bar->value();
    const QModelIndex selected = tree_->currentIndex();
    QSignalSpy resets(tree_->model(), &QAbstractItemModel::modelReset);
    QSignalSpy layouts(tree_->model(), &QAbstractItemModel::layoutChanged);
    // 99999 shows the menu again and redraws it, its rows unchanged.
    rt::Event e;
    e.code = 99999;
    QVERIFY(rt::postEvent(menu_, e));
    SETTLE(menu_);
    QCOMPARE(resets.count(), 0);
    QCOMPARE(layouts.count(), 0);
    QCOMPARE(tree_->currentIndex(), selected);
    QCOMPARE(tree_->currentIndex().data().toString(), QStringLiteral("Agrupaciones"));
    QCOMPARE(bar->value(), scrolled);
  }

  void aChoiceInTheDropDownWithExactlyStartsTheOption() {
    QTest::mouseClick(control<QCheckBox>("?loc:exact"), Qt::LeftButton);
    SETTLE(menu_);
    auto* list2 = control<QComboBox>("?List2");
    const int row = list2->findText(QStringLiteral("Competencias"));
    QVERIFY(row >= 0);
    // What the drop-down emits when the user picks a row from its popup.
    emit list2->activated(row);
    QVERIFY(rt::journal().waitFor([](const auto&) { return fixture::journalCount("START", "Pek4:BrwHAB") == 1; },
                                  std::chrono::seconds(10)));
    SETTLE(menu_);
    QCOMPARE(fixture::journalCount("START", "Pek4:BrwHAB"), 1);
    // Selected; the menu hid on starting it, so the row holds no focus.
    QCOMPARE(tree_->selectionModel()->selectedIndexes().value(0).data().toString(), QStringLiteral("Competencias"));
  }
};

int runMenuViewTests(int argc, char** argv) {
  MenuViewTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "menu_view_test.moc"
