// The host's frame: its keyboard, and the log lines of what the menus start and end.
#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <chrono>

#include "activity_log.hpp"
#include "fixture.hpp"
#include "host_window.hpp"
#include "sign_on_box.hpp"
#include "rt/thread.hpp"
#include "rt/window.hpp"
#include "wek40/wek40.hpp"

namespace {

// Milliseconds, the limit of every timed wait below. A wait ends as soon as its condition holds,
// so only a case that fails spends the full ten seconds.
constexpr int bound = 10000;

// Sets only the call and its arguments; whatever else an entry holds keeps its default, so the
// expected lines must follow from these two.
rt::JournalEntry entry(std::string call, std::vector<std::string> args) {
  rt::JournalEntry e;
  e.call = std::move(call);
  e.args = std::move(args);
  return e;
}

// Null when nothing modal is open or when the modal widget is not a message box, so callers poll
// it. Fetch it anew for each box: a pointer kept past a click may belong to a box that is gone.
QMessageBox* openBox() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }

// The security definition's fields for the menu's five controls, and the rows
// of a right's choices.
constexpr int firstRight = 6;
// The final check of the leaving cases looks for 1D, so another row here needs another answer
// there.
constexpr LONG disabledRow = 3;  // Deshabilitado, saved as 1D

// Posts a new selection and then its acceptance, with the same field and row, to the window's own
// event queue rather than through its widgets. It returns without waiting for either to be
// handled; the caller has to watch for the effect.
void chooseFirstRight(int window, LONG row) {
  rt::Event e;
  e.field = firstRight;
  e.position = row;
  e.code = rt::event::NewSelection;
  rt::postEvent(window, e);
  e.code = rt::event::Accepted;
  rt::postEvent(window, e);
}

}  // namespace

// Drives the host's frame through its shortcuts, actions and close request, and judges it mainly
// by the Spanish lines in its log and by the message boxes it raises. Each case gets a new frame
// from init(), connected to the runtime's notifications, journal and windows, and cleanup() closes
// the windows before taking that apart. The work happens in other windows and threads, so a case
// acts, waits with a bound for the visible result, and only then takes its next step.
class HostFrameTest : public QObject {
  Q_OBJECT

 private:
  // Lives for one case. The notification listener holds a plain pointer to it, so it must outlive
  // that listener.
  std::unique_ptr<host::HostWindow> frame_;

  // The whole text at this moment, not just what is new: a wait on a line that was already logged
  // in the same case succeeds at once, so each step needs a wording of its own.
  QString logged() const { return frame_->findChild<QPlainTextEdit*>()->toPlainText(); }

  // Tries one of three ways out; any text other than the two named means closing the window. True
  // says only that the attempt was made, not that the frame was left. The attempt has to return
  // while a question is still open, because the caller answers the box afterwards.
  bool leave(const QString& how) {
    frame_->activateWindow();
    // A shortcut reaches the active window only.
    if (!QTest::qWaitForWindowActive(frame_.get())) return false;
    if (how == QStringLiteral("Salir")) {
      // The action is found by its full text, ampersand included, so changing its mnemonic letter
      // means changing this text too.
      for (QAction* action : frame_->findChildren<QAction*>()) {
        if (action->text() == QStringLiteral("&Salir")) action->trigger();
      }
    } else if (how == QStringLiteral("Ctrl+Q")) {
      QTest::keyClick(frame_.get(), Qt::Key_Q, Qt::ControlModifier);
    } else {
      frame_->close();
    }
    return true;
  }
  // The security definition opened from a menu, with the right of ?Button1 for
  // the group shown (no group's answer is 1D) changed and not saved.
  int securityDefinitionWithAChange() {
    // Every step waits for the one before it, and 0 stands for a failure at any of them; otherwise
    // the result is the id of the definition's window.
    const int menu = fixture::openMenu();
    if (menu == 0) return 0;
    fixture::treeOf(menu)->setFocus();
    // Alt+F12 on the tree raises a question first; the definition opens only once Yes is clicked.
    QTest::keyClick(fixture::treeOf(menu), Qt::Key_F12, Qt::AltModifier);
    if (!QTest::qWaitFor([] { return openBox() != nullptr; }, bound)) return 0;
    openBox()->button(QMessageBox::Yes)->click();
    if (!QTest::qWaitFor([] { return !rt::openWindows("WEK045").empty(); }, bound)) return 0;
    const int window = rt::openWindows("WEK045").front();
    if (!fixture::settle(window)) return 0;
    chooseFirstRight(window, disabledRow);
    // Without this wait the frame could be left before the posted events are handled, and there
    // would be no unsaved change to ask about.
    if (!QTest::qWaitFor([] { return !rt::unsavedWindows().empty(); }, bound)) return 0;
    return window;
  }

 private slots:
  void init() {
    frame_ = std::make_unique<host::HostWindow>(fixture::launcher());
    // The capture is a raw pointer and owns nothing, which is why cleanup() removes this listener
    // before it destroys the frame.
    rt::setNotifyListener(1, [frame = frame_.get()] { frame->ring(); });
    frame_->followJournal(false);
    frame_->followWindows(fixture::backend());
    frame_->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
  }
  void cleanup() {
    fixture::endOnFailure();
    // Comes before the listeners are removed: threads that end here can still report to the frame,
    // which therefore has to exist until they are finished.
    QVERIFY(fixture::closeAll());
    // Both listeners are emptied before the reset, so that nothing calls into a destroyed frame
    // between two cases.
    rt::setNotifyListener(1, {});
    rt::journal().setListener({});
    frame_.reset();
  }

  // A store that cannot answer the sign-on: a Spanish sentence, and the store's
  // own words as the box's detail.
  void aSignOnTheStoreCannotAnswerIsToldWithItsWords() {
    // Queued beforehand because the call below does not return until its box is closed. The timer
    // fires inside the box's own event loop, checks it and clicks OK, which lets the call return.
    QTimer::singleShot(0, [] {
      QMessageBox* box = openBox();
      if (!box) return;
      QCOMPARE(box->windowTitle(), QStringLiteral("Sistema de Hojas de Vida"));
      QCOMPARE(box->text(), QStringLiteral("No se pudo comprobar el usuario y la contraseña en el almacén de derechos."));
      QCOMPARE(box->detailedText(), QStringLiteral("rights server: authentication failed for ana: no such role"));
      QCOMPARE(box->icon(), QMessageBox::Critical);
      box->button(QMessageBox::Ok)->click();
    });
    host::showSignOnFailed("rights server: authentication failed for ana: no such role");
    QVERIFY(openBox() == nullptr);
  }

  void everyActionIsInTheMenuBarAndTheToolbarWithItsShortcut() {
    auto* bar = frame_->findChild<QToolBar*>();
    QVERIFY(bar);
    QStringList menus;
    int actions = 0;
    for (QAction* top : frame_->menuBar()->actions()) {
      menus << top->text();
      for (QAction* action : top->menu()->actions()) {
        // Counted because the checks in this loop would pass without a word if the menus held no
        // actions.
        ++actions;
        QVERIFY2(action->text().contains(QLatin1Char('&')), qPrintable(action->text()));
        QVERIFY2(!action->shortcut().isEmpty(), qPrintable(action->text()));
        QVERIFY(bar->actions().contains(action));
        QWidget* button = bar->widgetForAction(action);
        // Qt takes the focus away from buttons it makes for a tool bar, so the frame has to give
        // it back for Tab to reach them.
        QVERIFY(button && (button->focusPolicy() & Qt::TabFocus));
      }
    }
    QCOMPARE(menus, (QStringList{QStringLiteral("&Archivo"), QStringLiteral("&Menús")}));
    QCOMPARE(actions, 4);
  }

  void theKeyboardOpensAMenuAndBringsItBack() {
    // Pressed while no menu is open, so the event has no receiver and the log must say so. The
    // later line for the same event is worded differently, so this one cannot satisfy that wait.
    QTest::keyClick(frame_.get(), Qt::Key_M, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(logged().contains(QStringLiteral("Evento 99999: no hay ningún menú abierto")), bound);
    QTest::keyClick(frame_.get(), Qt::Key_O, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(logged().contains(QStringLiteral("Menú abierto")), bound);
    QTRY_VERIFY_WITH_TIMEOUT(!rt::openWindows("P1$WINDOW").empty(), bound);
    // The window is listed before its view is sure to exist, so the view is fetched only after
    // this.
    QVERIFY(fixture::drawn(rt::openWindows("P1$WINDOW").front()));
    // The menu took the keyboard; the frame's shortcuts work from there too.
    QWidget* menu = fixture::viewOf(rt::openWindows("P1$WINDOW").front());
    menu->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(menu));
    QTest::keyClick(menu, Qt::Key_M, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(logged().contains(QStringLiteral("Evento 99999 enviado a 1 menú")), bound);
    QTest::keyClick(menu, Qt::Key_E, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(logged().contains(QStringLiteral("Evento 1024 enviado a 1 menú")), bound);
    QTest::keyClick(menu, Qt::Key_O, Qt::ControlModifier);
    // The first menu is still open, so a second one makes two.
    QTRY_COMPARE_WITH_TIMEOUT(rt::openWindows("P1$WINDOW").size(), std::size_t{2}, bound);
  }

  void aNotificationBecomesASpanishLine_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("parameter");
    QTest::addColumn<QString>("line");
    QTest::newRow("a menu opened") << 1 << 0 << QStringLiteral("Menú abierto (hilo 3)");
    QTest::newRow("hidden after starting a procedure")
        << 2 << 7 << QStringLiteral("Menú oculto (hilo 3); último procedimiento en el hilo 7");
    QTest::newRow("hidden having started nothing")
        << 2 << 0 << QStringLiteral("Menú oculto (hilo 3); no ha iniciado ningún procedimiento");
    QTest::newRow("another code") << 9 << 4 << QStringLiteral("Notificación 9 del hilo 3, parámetro 4");
  }
  void aNotificationBecomesASpanishLine() {
    QFETCH(int, code);
    QFETCH(int, parameter);
    QFETCH(QString, line);
    // The thread is fixed at 3, hence "hilo 3" in each expected line. With code 2 the parameter is
    // the last thread started: 7 gives "en el hilo 7", and 0 gives the line saying that nothing
    // was started.
    QCOMPARE(host::describeNotification(static_cast<unsigned long>(code), 3, parameter), line);
  }

  void aStartedOptionAndItsEndAreLogged() {
    const int menu = fixture::openMenu();
    QVERIFY(menu != 0);
    QTreeView* tree = fixture::treeOf(menu);
    tree->expandAll();
    SETTLE(menu);
    // Searches from the first row down through all branches and stops at the first exact hit.
    const QModelIndexList hits = tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole,
                                                      QStringLiteral("Estudios"), 1,
                                                      Qt::MatchExactly | Qt::MatchRecursive);
    QVERIFY(!hits.isEmpty());
    tree->setFocus();
    tree->setCurrentIndex(hits.first());
    // Lets the menu take in the new current row before Return is pressed, since Return is meant to
    // start that option.
    SETTLE(menu);
    QTest::keyClick(tree, Qt::Key_Return);
    // The text stops before the thread's number, which is not known in advance.
    QTRY_VERIFY_WITH_TIMEOUT(logged().contains(QStringLiteral("Se inició el procedimiento «Pek4:BrwTET» (hilo ")),
                             bound);
    QTRY_VERIFY_WITH_TIMEOUT(!rt::openWindows("Pek4:BrwTET").empty(), bound);
    const int option = rt::openWindows("Pek4:BrwTET").front();
    QVERIFY(fixture::drawn(option));
    // Escape closes the option's window as it closes a dialog; not the menu's.
    QTest::keyClick(fixture::viewOf(option), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(logged().contains(QStringLiteral("Se cerró la ventana «Pek4:BrwTET")), bound);
    QTest::keyClick(fixture::viewOf(menu), Qt::Key_Escape);
    // Gives the Escape time to be handled; without it the two checks that nothing closed could
    // pass simply by running too early.
    SETTLE(menu);
    QVERIFY(fixture::viewOf(menu) != nullptr);
    QVERIFY(!logged().contains(QStringLiteral("«Sistema de Hojas de Vida»")));
  }

  // Leaving the frame with unsaved changes in the security definition asks
  // first, as closing that window does: Sí saves, No drops, and Cancelar or a
  // save that fails keeps the window, the frame and the session.
  void leavingWithUnsavedRightsAsksFirst_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("saveFails");
    QTest::addColumn<bool>("leaves");
    QTest::addColumn<bool>("saved");  // the group's answer for ?Button1 is the change
    // Three ways of leaving times four outcomes make twelve rows, so every way out has to ask the
    // same question.
    for (const char* how : {"Salir", "Ctrl+Q", "close"}) {
      QTest::addRow("%s, Si saves", how) << how << QMessageBox::Yes << false << true << true;
      QTest::addRow("%s, No drops", how) << how << QMessageBox::No << false << true << false;
      QTest::addRow("%s, Cancelar stays", how) << how << QMessageBox::Cancel << false << false << false;
      QTest::addRow("%s, a failed save stays", how) << how << QMessageBox::Yes << true << false << false;
    }
  }
  void leavingWithUnsavedRightsAsksFirst() {
    using namespace std::chrono_literals;
    QFETCH(QString, how);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, saveFails);
    QFETCH(bool, leaves);
    QFETCH(bool, saved);
    const int window = securityDefinitionWithAChange();
    QVERIFY(window != 0);
    // Set up before leaving, so that a signal sent at once is counted too.
    QSignalSpy left(frame_.get(), &host::HostWindow::left);
    // Unloaded only now, after the definition was opened and changed, so that it is the save that
    // fails.
    if (saveFails) wek40::unloadRights();
    QVERIFY(leave(how));
    QTRY_VERIFY_WITH_TIMEOUT(openBox() != nullptr, bound);
    const QString asked = openBox()->text();
    const QString before = QStringLiteral("Hay cambios sin guardar en los derechos del grupo ");
    const QString after = QStringLiteral(".\n¿Desea guardarlos antes de cerrar?");
    QVERIFY2(asked.startsWith(before) && asked.endsWith(after), qPrintable(asked));
    // The group's name is whatever stands between the two fixed parts. For a group VENTAS the text
    // is six characters longer than both together, and mid() takes those six from the end of the
    // first part.
    const std::string group = asked.mid(before.size(), asked.size() - before.size() - after.size()).toStdString();
    openBox()->button(answer)->click();
    if (saveFails) {
      QTRY_VERIFY_WITH_TIMEOUT(openBox() && openBox()->text().startsWith(QStringLiteral("No se pudieron guardar")),
                               bound);
      openBox()->button(QMessageBox::Ok)->click();
    }
    if (leaves) {
      QTRY_COMPARE_WITH_TIMEOUT(left.count(), 1, bound);
      QVERIFY(rt::openWindows("WEK045").empty());
      QVERIFY(!frame_->isVisible());
    } else {
      QTRY_VERIFY_WITH_TIMEOUT(logged().contains(QStringLiteral("No se salió: una ventana sigue con cambios sin guardar")),
                               bound);
      // A zero wait asks whether the window is idle right now: it must be back to waiting for
      // events, not stuck in the refused close.
      QVERIFY(rt::waitWindowIdle(window, 0ms));
      QCOMPARE(left.count(), 0);
      QVERIFY(frame_->isVisible());
      // Asked again at the next leave, which No then ends.
      QVERIFY(leave(how));
      QTRY_VERIFY_WITH_TIMEOUT(openBox() != nullptr, bound);
      // No writes nothing, so this second leave succeeds even while the rights are still unloaded.
      openBox()->button(QMessageBox::No)->click();
      QTRY_COMPARE_WITH_TIMEOUT(left.count(), 1, bound);
    }
    // The rights must be loaded again before the answer is read below. After a failed save the
    // file still gives the old answer, which is what the row expects.
    if (saveFails) wek40::loadRightsFile(fixture::scratch("rights.ini"));
    // No group starts with 1D, so finding it proves the save, and not finding it proves that the
    // change was dropped or never written.
    QCOMPARE(wek40::controlAnswer("Kove:TreeApp", "?Button1", group) == "1D", saved);
    // What was saved holds for the run: the next case starts from the file again.
    wek40::loadRightsFile(fixture::scratch("rights.ini"));
  }

  void journalEntriesBecomeSpanishLines_data() {
    QTest::addColumn<QByteArray>("call");
    QTest::addColumn<QByteArray>("args");  // separated by |
    QTest::addColumn<QString>("line");
    QTest::newRow("a procedure started") << QByteArray("START") << QByteArray("Rave:BrwOFI|25000|7")
                                         << QStringLiteral("Se inició el procedimiento «Rave:BrwOFI» (hilo 7)");
    // For START the third argument is the thread, and 0 means that none was started.
    QTest::newRow("a procedure not started") << QByteArray("START") << QByteArray("Rave:BrwOFI|25000|0")
                                             << QStringLiteral("No se pudo iniciar el procedimiento «Rave:BrwOFI»");
    QTest::newRow("a help option") << QByteArray("START") << QByteArray("Hup:BrwTHY|25000|8|Kove:TreeApp")
                                   << QStringLiteral("Se abrió la ayuda «Hup:BrwTHY» (hilo 8)");
    QTest::newRow("a help option not opened") << QByteArray("START") << QByteArray("Hup:BrwTHY|25000|0|Kove:TreeApp")
                                              << QStringLiteral("No se pudo abrir la ayuda «Hup:BrwTHY»");
    QTest::newRow("the help generated")
        << QByteArray("Hup:GenAyuda") << QByteArray("Kove:TreeApp|Sistema|30|/tmp/a.txt")
        << QStringLiteral("Se generó la ayuda de «Kove:TreeApp» en /tmp/a.txt");
    QTest::newRow("the administration program")
        << QByteArray("RUN") << QByteArray("ZaPLO.exe|demo,***,1,ADM,S.A.|nowait|0")
        << QStringLiteral("Se inició el programa de administración «ZaPLO.exe»");
    // RUN counts differently from START: its last argument is 0 for a program that started and -1
    // for one that did not.
    QTest::newRow("the administration program missing")
        << QByteArray("RUN") << QByteArray("ZaPLO.exe|demo,***|nowait|-1")
        << QStringLiteral("No se pudo iniciar el programa de administración «ZaPLO.exe»");
    QTest::newRow("a thread ended by an error") << QByteArray("THREADERROR") << QByteArray("5|sin memoria")
                                                << QStringLiteral("El hilo 5 terminó por un error: sin memoria");
    // A null line stands for an entry that the log passes over.
    QTest::newRow("the menu itself is told by its notification")
        << QByteArray("START") << QByteArray("Kove:TreeApp|65536|2") << QString();
    QTest::newRow("a rights question is not followed")
        << QByteArray("O_VERIFI") << QByteArray("demo|HV|Kove:TreeApp|1") << QString();
  }
  void journalEntriesBecomeSpanishLines() {
    QFETCH(QByteArray, call);
    QFETCH(QByteArray, args);
    QFETCH(QString, line);
    std::vector<std::string> values;
    // "5|sin memoria" becomes the two arguments "5" and "sin memoria"; an argument in these rows
    // can therefore not contain the separator itself.
    for (const QByteArray& a : args.split('|')) values.push_back(a.toStdString());
    const std::optional<QString> got = host::describeJournalEntry(entry(call.toStdString(), values));
    // An entry without a description comes back as an empty optional, turned here into the null
    // string that its row expects.
    QCOMPARE(got.value_or(QString()), line);
  }
};

// Returns what qExec returns, which is 0 only when no case failed.
int runHostFrameTests(int argc, char** argv) {
  HostFrameTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "host_frame_test.moc"
