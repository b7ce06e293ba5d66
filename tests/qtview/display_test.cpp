// The menu on a real X server with a window manager: focus, the window on the
// screen, and leaving the frame. Run by tests/qtview/on-display under Xvfb.
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeView>

#include "fixture.hpp"
#include "host_window.hpp"
#include "menu_launcher.hpp"
#include "rt/journal.hpp"
#include "rt/window.hpp"

namespace {

// Milliseconds, for the frame and for each wait on the focus or a popup.
constexpr int bound = 10000;

// The window manager's frame is known once it has framed the window.
bool framed(QWidget* window) {
  // geometry() leaves the window manager's border out and frameGeometry() takes it in, so the two
  // are equal until the border is there. qWait turns the loop between looks, which lets the news
  // from the X server in. Under a manager that adds no border this gives up and returns false.
  QDeadlineTimer deadline(bound);
  while (window->frameGeometry() == window->geometry()) {
    if (deadline.hasExpired()) return false;
    QTest::qWait(20);
  }
  return true;
}

// Asks the window manager to move and size a window, as a user's drag does: the
// program itself never moves it. The window manager counts device pixels.
bool xdotool(const QStringList& arguments) { return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0; }

bool windowManagerMoves(QWidget* window, QPoint frameAt, QSize size) {
  const QString id = QString::number(window->winId());
  const qreal ratio = window->devicePixelRatioF();
  auto pixels = [ratio](int n) { return QString::number(qRound(n * ratio)); };
  return xdotool({QStringLiteral("windowsize"), id, pixels(size.width()), pixels(size.height()),
                  QStringLiteral("windowmove"), id, pixels(frameAt.x()), pixels(frameAt.y())});
}

// The rows of a tree that report the focused state to assistive technology.
QStringList focusedRows(QTreeView* tree) {
  QStringList focused;
  QAccessibleInterface* view = QAccessible::queryAccessibleInterface(tree);
  for (int i = 0; view && i < view->childCount(); ++i) {
    QAccessibleInterface* cell = view->child(i);
    if (cell && cell->role() == QAccessible::TreeItem && cell->state().focused) focused << cell->text(QAccessible::Name);
  }
  return focused;
}

}  // namespace

class DisplayTest : public QObject {
  Q_OBJECT

 private:
  // The window id of the menu opened last by openActiveMenu; control() looks in that window, so it
  // is of use only after a successful open.
  int menu_ = 0;

  // Finds a control by its object name, which is its name in the window definition. Null when the
  // name is missing or belongs to a widget of another class.
  template <class W>
  W* control(const char* use) const {
    return fixture::viewOf(menu_)->findChild<W*>(QString::fromLatin1(use));
  }
  // False when the menu did not open or its view did not become the active window. Focus checks
  // need the second as well, since focusWidget() stays null while no window of the application is
  // active.
  bool openActiveMenu() {
    menu_ = fixture::openMenu();
    if (menu_ == 0) return false;
    QWidget* view = fixture::viewOf(menu_);
    view->activateWindow();
    return QTest::qWaitForWindowActive(view);
  }

 private slots:
  void initTestCase() {
    // A skip here leaves out every case of the class, so on another platform none of them fails.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X server");
  }
  // The search case expects exactly one START entry, so entries of earlier rounds must be gone.
  void init() { rt::journal().clear(); }
  void cleanup() {
    fixture::endOnFailure();
    QVERIFY(fixture::closeAll());
  }

  void theMenuOpensWithAMarkedFocusOnItsFirstField() {
    QVERIFY(openActiveMenu());
    auto* first = control<QPushButton>("?Button1");
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget*>(first), bound);
    // Drawn with its focus mark, as after a Tab.
    QVERIFY(fixture::viewOf(menu_)->testAttribute(Qt::WA_KeyboardFocusChange));
  }

  void aSearchHitTakesTheFocusToTheTreeEveryTime_data() {
    // The column is never fetched: the five rows repeat one case, each with a newly opened menu,
    // since where the focus ends may depend on timing.
    QTest::addColumn<int>("round");
    for (int round = 1; round <= 5; ++round) QTest::addRow("round %d", round) << round;
  }
  void aSearchHitTakesTheFocusToTheTreeEveryTime() {
    QVERIFY(openActiveMenu());
    auto* find = control<QLineEdit>("?loc:find");
    QTreeView* tree = fixture::treeOf(menu_);
    // Where the user last was in the tree must not matter.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(tree->model()->index(0, 0)).center());
    // Lets the menu take in the click on the tree before the search field is clicked, so that its
    // answer to the first cannot arrive after the second.
    SETTLE(menu_);
    QTest::mouseClick(find, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget*>(find), bound);
    // The selected row's text is there: typing replaces it.
    QTest::keyClick(find, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(find, QStringLiteral("Estudios"));
    QTest::keyClick(find, Qt::Key_Return);
    SETTLE(menu_);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget*>(tree), bound);
    QCOMPARE(tree->currentIndex().data().toString(), QStringLiteral("Estudios"));
    // So the next Enter starts the option found rather than searching again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The entries handed in are not used; journalCount looks at the journal itself for a START
    // whose first argument is the option's name.
    QVERIFY(rt::journal().waitFor([](const auto&) { return fixture::journalCount("START", "Pek4:BrwTET") == 1; },
                                  std::chrono::seconds(10)));
  }

  void theDropDownOpensToItsRowsAndClosesToNone() {
    QVERIFY(openActiveMenu());
    auto* list2 = control<QComboBox>("?List2");
    QAbstractItemView* rows = list2->view();
    QVERIFY(rows->size().isEmpty());  // closed: no row lies on the screen
    list2->showPopup();
    QTRY_VERIFY_WITH_TIMEOUT(rows->isVisible(), bound);
    // Over ten times the height of the first row, so a popup that opens only one or two rows high
    // fails even though it is visible.
    QVERIFY(rows->height() > 10 * rows->sizeHintForRow(0));
    QVERIFY(rows->viewport()->rect().intersects(rows->visualRect(list2->model()->index(0, 0))));
    list2->hidePopup();
    QTRY_VERIFY_WITH_TIMEOUT(!rows->isVisible(), bound);
    QVERIFY(rows->size().isEmpty());
  }

  void windowsFitTheScreenAndEachIsSeen() {
    QVERIFY(openActiveMenu());
    QWidget* first = fixture::viewOf(menu_);
    QVERIFY(framed(first));
    // The second window is held against this same area, so both are expected on one screen.
    const QRect area = first->screen()->availableGeometry();
    QVERIFY2(area.contains(first->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                                                                   .arg(first->frameGeometry().x())
                                                                   .arg(first->frameGeometry().y())
                                                                   .arg(first->frameGeometry().width())
                                                                   .arg(first->frameGeometry().height())
                                                                   .arg(area.width())
                                                                   .arg(area.height())));
    const int second = fixture::openMenu();
    QVERIFY(second != 0);
    QWidget* next = fixture::viewOf(second);
    QVERIFY(QTest::qWaitForWindowExposed(next));
    QVERIFY(framed(next));
    QVERIFY(area.contains(next->frameGeometry()));
    // A second menu at the very same place would hide the first one.
    QVERIFY(next->frameGeometry().topLeft() != first->frameGeometry().topLeft());
  }

  void onlyTheControlWithTheFocusReportsItAsFocused() {
    QVERIFY(openActiveMenu());
    QTreeView* tree = fixture::treeOf(menu_);
    const QModelIndex row = tree->model()->index(1, 0);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(row).center());
    SETTLE(menu_);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget*>(tree), bound);
    QCOMPARE(focusedRows(tree), QStringList{row.data().toString()});
    // The focus moves on: the row stays selected but is no longer focused.
    QTest::keyClick(tree, Qt::Key_Tab);
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::focusWidget() != tree, bound);
    QCOMPARE(focusedRows(tree), QStringList());
    QVERIFY(tree->selectionModel()->isSelected(row));
    // And back, on the same row.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget*>(tree), bound);
    QCOMPARE(focusedRows(tree), QStringList{row.data().toString()});
    // The menu hides: nothing in it is focused.
    QTest::mouseClick(control<QPushButton>("?Button4"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!fixture::viewOf(menu_)->isVisible(), bound);
    QCOMPARE(focusedRows(tree), QStringList());
  }

  void aMenuShownAgainKeepsThePlaceAndSizeTheUserGaveIt() {
    QVERIFY(openActiveMenu());
    QWidget* view = fixture::viewOf(menu_);
    QVERIFY(framed(view));
    // Moved and sized through the window manager, as the user drags its frame.
    const QRect area = view->screen()->availableGeometry();
    const QPoint movedTo = area.topLeft() + QPoint(area.width() / 3, area.height() / 5);
    const QSize sizedTo = view->size() + QSize(40, 30);
    QVERIFY(windowManagerMoves(view, movedTo, sizedTo));
    QTRY_COMPARE_WITH_TIMEOUT(view->size(), sizedTo, bound);
    QTRY_VERIFY_WITH_TIMEOUT(view->frameGeometry().topLeft() != area.topLeft(), bound);
    SETTLE(menu_);
    const QRect before = view->frameGeometry();
    QTest::mouseClick(control<QPushButton>("?Button4"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!view->isVisible(), bound);
    SETTLE(menu_);
    QCOMPARE(host::postToMenus(99999), 1);
    QTRY_VERIFY_WITH_TIMEOUT(view->isVisible(), bound);
    QVERIFY(framed(view));
    QTRY_COMPARE_WITH_TIMEOUT(view->frameGeometry(), before, bound);
  }

  void theFrameMarksItsFocusAndItsShortcutsWorkFromAMenu() {
    host::HostWindow frame(fixture::launcher());
    frame.show();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    auto* log = frame.findChild<QPlainTextEdit*>();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget*>(log), bound);
    // Marked: drawn as after a Tab, with the cursor that reads it.
    QVERIFY(frame.testAttribute(Qt::WA_KeyboardFocusChange));
    QVERIFY(log->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard));
    // The keys as the X server sends them, to the menu the user is in.
    QVERIFY(openActiveMenu());
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+e")}));
    QTRY_VERIFY_WITH_TIMEOUT(log->toPlainText().contains(QStringLiteral("Evento 1024 enviado a 1 menú")), bound);
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+o")}));
    QTRY_COMPARE_WITH_TIMEOUT(rt::openWindows("P1$WINDOW").size(), std::size_t{2}, bound);
  }

  void theFrameIsLeftFromTheKeyboard() {
    host::HostWindow frame(fixture::launcher());
    frame.show();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    QVERIFY(framed(&frame));
    QVERIFY(frame.screen()->availableGeometry().contains(frame.frameGeometry()));
    // The menu bar's File menu, then its Exit entry, by their letters.
    QTest::keyClick(&frame, Qt::Key_A, Qt::AltModifier);
    // The popup has to be up before the next key, which is sent straight to it.
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activePopupWidget() != nullptr, bound);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_S);
    QTRY_VERIFY_WITH_TIMEOUT(!frame.isVisible(), bound);
  }
};

// Starts only this class; the result counts its failed cases.
int runDisplayTests(int argc, char** argv) {
  DisplayTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "display_test.moc"
