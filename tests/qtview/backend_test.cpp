// The backend against a window definition of the test's own: the tree built from
// levels, the hand-offs between an owner thread and the GUI thread, nested loops on
// the GUI thread, and message boxes from either side.
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

#include "fixture.hpp"
#include "rt/thread.hpp"
#include "qtview/translations.hpp"
#include "rt/window.hpp"

namespace {

// Milliseconds a QTRY check waits at the longest, here 10 seconds; it goes on as soon as its
// condition holds.
constexpr int bound = 10000;

// A list source whose rows a test edits directly, followed by display() to show them. Positions
// count from 1, so position 1 is rows[0], and position 0 makes at() throw. Through setRowLevel a
// branch opened in the view writes its new sign back.
class Rows : public rt::ListSource {
 public:
  std::vector<rt::ListRow> rows;
  std::size_t rowCount() const override { return rows.size(); }
  rt::SourceRow row(std::size_t pos) const override { return rows.at(pos - 1).view(); }
  void setRowLevel(std::size_t pos, LONG level) override { rows.at(pos - 1).level = level; }
};

// Builds rows from text and level. The size of a level is the row's depth and a negative sign
// closes its branch: -1 is a closed row of the first depth.
std::vector<rt::ListRow> rowsOf(std::initializer_list<std::pair<const char*, LONG>> list) {
  std::vector<rt::ListRow> out;
  for (auto [text, level] : list) {
    rt::ListRow r;
    r.text = text;
    r.level = level;
    out.push_back(r);
  }
  return out;
}

// Fields are numbered from 1 in the order of tree.controls: the list is field 1, which the
// bindings name, and the button is field 2, which the events report.
void registerTestWindows() {
  rt::WindowDef tree;
  tree.label = "TREE";
  tree.at = {-1, -1, 200, 160};
  rt::ControlDef list = rt::makeControl(rt::ControlKind::List, "?Tree", "", {4, 4, 192, 130});
  list.format = "100L(2)T";
  tree.controls = {list, rt::makeControl(rt::ControlKind::Button, "?Ok", "&Aceptar", {4, 140, 60, 14})};
  rt::registerDefinition("TEST$view", tree);
}

// A thread that owns windows: runs what it is given, in order, one at a time.
class Owner {
 public:
  Owner() : thread_([this] { loop(); }) {}
  // The flag is set by a task, so tasks queued earlier still run, and the loop sees it when that
  // task returns. Joining before that would never end.
  ~Owner() {
    run([this] { done_ = true; });
    thread_.join();
  }
  // Runs f on the owner thread and returns its result, or rethrows what it threw. Call it from the
  // GUI thread: a plain blocking wait there would leave the owner stuck whenever its work needs
  // the GUI.
  template <class F>
  auto run(F f) -> decltype(f()) {
    std::packaged_task<decltype(f())()> task(std::move(f));
    auto result = task.get_future();
    {
      std::lock_guard lock(mutex_);
      // A std::function must be copyable and a packaged_task is not, so the queue gets a lambda
      // that refers to the task.
      tasks_.emplace_back([&task] { task(); });
    }
    ready_.notify_one();
    // The GUI keeps drawing while the owner works.
    while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
      // Handles what is waiting for up to about 20 ms, then the result is looked at again.
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return result.get();
  }

 private:
  void loop() {
    while (!done_) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex_);
        // The condition is checked before sleeping, so a task queued before the thread got here is
        // not missed.
        ready_.wait(lock, [this] { return !tasks_.empty(); });
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      // Outside the lock: a task may take long or wait for the GUI thread, which needs the mutex
      // to queue another one.
      task();
    }
  }
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> tasks_;
  bool done_ = false;  // written and read on the owner thread only
  // Declared last, because the loop starts in the constructor and uses the mutex, the queue and
  // the flag at once.
  std::thread thread_;
};

// Null while no modal widget is open or the one open is not a message box. For the GUI thread, as
// it touches widgets.
QMessageBox* openBox() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }

// The procedures' questions of the test of the runtime's end, and what each was answered.
std::mutex endAnswersMutex;
std::vector<int> endAnswers;

// Asks twice so that the test sees both cases: a box already open when the runtime ends, and one
// asked for afterwards.
void askAtTheEnd() {
  for (const char* question : {"Primera", "Segunda"}) {
    const int answer = rt::MESSAGE(question, "Fin", rt::icon::Question, rt::button::Yes | rt::button::No);
    // Taken after the box has been answered, so the mutex is not held while the question is open.
    std::lock_guard lock(endAnswersMutex);
    endAnswers.push_back(answer);
  }
}

}  // namespace

// Qt Test runs the private slots on the GUI thread: initTestCase once at the start, cleanup after
// a test function, and a slot ending in _data to supply the rows of its namesake.
class BackendTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { registerTestWindows(); }
  void cleanup() {
    fixture::endOnFailure();
    QVERIFY(fixture::closeAll());
  }

  void qtsOwnTextsSpeakSpanish() {
    QVERIFY(qtview::loadQtTranslations(*qApp));
    // The password dialog's buttons, as QInputDialog makes them.
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // The ampersand that marks the shortcut letter is taken out, so the words alone are compared.
    QCOMPARE(buttons.button(QDialogButtonBox::Ok)->text().remove(QLatin1Char('&')), QStringLiteral("Aceptar"));
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Cancelar"));
  }

  // Depths here are 2, 1, 3, 2, 1. The first row has nothing above it and becomes a top row;
  // "hondo" and "hijo" both hang under "raiz", since 3 is not shallower than 2; "otra raiz" is a
  // top row again. That makes three top rows.
  void treeParentsFollowTheLevels() {
    Owner owner;
    Rows rows;
    rows.rows = rowsOf({{"sin padre", 2}, {"raiz", -1}, {"hondo", 3}, {"hijo", 2}, {"otra raiz", 1}});
    auto window = owner.run([&] {
      auto w = rt::Window::create("TEST$view", "TREE", {rt::listBinding(1, rows)});
      w->open();
      return w;
    });
    QVERIFY(fixture::drawn(window->id()));
    auto* tree = fixture::viewOf(window->id())->findChild<QTreeView*>(QStringLiteral("?Tree"));
    QVERIFY(tree);
    // Stays alive through the test and checks the model's own consistency as it changes, reporting
    // a breach as a test failure.
    QAbstractItemModelTester tester(tree->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModel* m = tree->model();
    QCOMPARE(m->rowCount(), 3);
    QCOMPARE(m->index(0, 0).data().toString(), QStringLiteral("sin padre"));
    const QModelIndex root = m->index(1, 0);
    QCOMPARE(m->rowCount(root), 2);  // a row two levels deeper still hangs under the nearest shallower row
    QCOMPARE(m->index(0, 0, root).data().toString(), QStringLiteral("hondo"));
    QCOMPARE(m->index(1, 0, root).data().toString(), QStringLiteral("hijo"));
    QVERIFY(!tree->isExpanded(root));  // a negative level is a closed branch

    // A new sign only: the branch opens without the model being reset.
    QSignalSpy resets(m, &QAbstractItemModel::modelReset);
    owner.run([&] {
      // From -1 to 1 the depth stays the same, so no row changes its parent.
      rows.rows[1].level = 1;
      window->display();
    });
    QVERIFY(fixture::drawn(window->id()));
    QVERIFY(tree->isExpanded(m->index(1, 0)));
    QCOMPARE(resets.count(), 0);

    // New rows rebuild it.
    owner.run([&] {
      rows.rows = rowsOf({{"uno", 1}, {"dos", 2}});
      window->display();
    });
    QVERIFY(fixture::drawn(window->id()));
    // The spy has counted since before the sign change, so this one reset belongs to the new rows.
    QCOMPARE(resets.count(), 1);
    QCOMPARE(m->rowCount(), 1);
    QCOMPARE(m->rowCount(m->index(0, 0)), 1);
    owner.run([&] { window.reset(); });
  }

  // Growing or shrinking at the end must reach the view as row insertions and removals. A reset
  // would drop the view's current index, and with it the selection of "dos".
  void rowsAtTheEndAreInsertedAndRemovedWithoutAReset() {
    Owner owner;
    Rows rows;
    rows.rows = rowsOf({{"uno", 1}, {"dos", 1}, {"tres", 1}});
    auto window = owner.run([&] {
      auto w = rt::Window::create("TEST$view", "TREE", {rt::listBinding(1, rows)});
      w->open();
      w->select(1, 2);
      return w;
    });
    QVERIFY(fixture::drawn(window->id()));
    auto* tree = fixture::viewOf(window->id())->findChild<QTreeView*>(QStringLiteral("?Tree"));
    QVERIFY(tree);
    QAbstractItemModel* m = tree->model();
    QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy resets(m, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(m, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(m, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(m, &QAbstractItemModel::dataChanged);

    owner.run([&] {
      // One display carries two changes, a new last row and a new text in the first, and each must
      // arrive as a single signal of its own kind.
      rows.rows.push_back(rowsOf({{"cuatro", 1}}).front());
      rows.rows[0].text = "primero";
      window->display();
    });
    QVERIFY(fixture::drawn(window->id()));
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m->rowCount(), 4);
    QCOMPARE(m->index(0, 0).data().toString(), QStringLiteral("primero"));
    QCOMPARE(m->index(3, 0).data().toString(), QStringLiteral("cuatro"));
    QCOMPARE(tree->currentIndex().data().toString(), QStringLiteral("dos"));  // the selection stays

    owner.run([&] {
      // Cuts "tres" and "cuatro" together, reported as one removal; "dos" is the last row left and
      // remains current.
      rows.rows.resize(2);
      window->display();
    });
    QVERIFY(fixture::drawn(window->id()));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(m->rowCount(), 2);
    QCOMPARE(resets.count(), 0);
    QCOMPARE(tree->currentIndex().data().toString(), QStringLiteral("dos"));
    owner.run([&] { window.reset(); });
  }

  void branchMarksAndButtonsBecomeEvents() {
    Owner owner;
    Rows rows;
    rows.rows = rowsOf({{"raiz", -1}, {"hijo", 2}});
    auto window = owner.run([&] {
      auto w = rt::Window::create("TEST$view", "TREE", {rt::listBinding(1, rows)});
      w->open();
      return w;
    });
    QVERIFY(fixture::drawn(window->id()));
    QWidget* view = fixture::viewOf(window->id());
    auto* tree = view->findChild<QTreeView*>(QStringLiteral("?Tree"));
    // Opened from the view's side this time: the sign travels back into the rows and the owner
    // gets an event with the row's position, counted from 1.
    tree->expand(tree->model()->index(0, 0));
    rt::Event e = owner.run([&] { return window->nextEvent(); });
    QCOMPARE(e.code, rt::event::Expanded);
    QCOMPARE(e.position, 1);
    QCOMPARE(rows.rows[0].level, 1);  // the model stored the sign
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("?Ok")), Qt::LeftButton);
    // The click moves the focus first, and the model is told so.
    e = owner.run([&] { return window->nextEvent(); });
    QCOMPARE(e.code, rt::event::Selected);
    QCOMPARE(e.field, 2);
    QCOMPARE(window->focus(), 2);
    e = owner.run([&] { return window->nextEvent(); });
    QCOMPARE(e.code, rt::event::Accepted);
    QCOMPARE(e.field, 2);
    // The key is sent straight to the tree without moving the focus off the button, so no Selected
    // event comes before it.
    QTest::keyClick(tree, Qt::Key_F11, Qt::AltModifier);
    e = owner.run([&] { return window->nextEvent(); });
    QCOMPARE(e.keycode, rt::key::AltF11);
    view->close();  // only asks: the model closes the window
    e = owner.run([&] { return window->nextEvent(); });
    QCOMPARE(e.code, rt::event::CloseWindow);
    QVERIFY(fixture::viewOf(window->id()) != nullptr);
    owner.run([&] { window.reset(); });
    QTRY_VERIFY_WITH_TIMEOUT(!fixture::backend().pending(), bound);
  }

  void nestedLoopsOnTheGuiThreadEndInEitherOrder_data() {
    QTest::addColumn<bool>("outerFirst");
    QTest::newRow("outer ready first") << true;
    QTest::newRow("inner ready first") << false;
  }
  // The inner wait runs on top of the outer one in the same call stack. Even if the outer window's
  // event arrives first, its nextEvent cannot return until the inner one has, so both data rows
  // expect "inner" before "outer".
  void nestedLoopsOnTheGuiThreadEndInEitherOrder() {
    QFETCH(bool, outerFirst);
    Rows none;
    auto outer = rt::Window::create("TEST$view", "TREE", {rt::listBinding(1, none)});
    auto inner = rt::Window::create("TEST$view", "TREE", {rt::listBinding(1, none)});
    outer->open();
    inner->open();
    std::vector<std::string> order;
    std::thread poster;
    // Inside the outer wait, a turn of the loop starts the inner wait; the events
    // come from another thread.
    QTimer::singleShot(0, [&] {
      poster = std::thread([&, outerFirst] {
        rt::Event e;
        e.code = rt::event::User;
        const int first = outerFirst ? outer->id() : inner->id();
        const int second = outerFirst ? inner->id() : outer->id();
        rt::postEvent(first, e);
        rt::postEvent(second, e);
      });
      inner->nextEvent();
      order.push_back("inner");
    });
    outer->nextEvent();
    order.push_back("outer");
    // The outer wait was ended by an event this thread posted, so the thread has certainly been
    // started and can be joined.
    poster.join();
    QCOMPARE(order, (std::vector<std::string>{"inner", "outer"}));
  }

  void aBoxOnTheGuiThreadIsShownAtOnce() {
    // Set up before the question, because MESSAGE does not return until answered; the timer then
    // fires in the box's own loop. It clicks No while Yes is the default, so the answer can come
    // only from the click.
    QTimer::singleShot(0, [] {
      if (QMessageBox* box = openBox()) QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
    });
    const int answer = rt::MESSAGE("Primera|Segunda", "Pregunta", rt::icon::Question, rt::button::Yes | rt::button::No,
                                   rt::button::Yes);
    QCOMPARE(answer, rt::button::No);
  }

  void aBoxFromAnotherThreadAnswersThatThread() {
    std::future<int> answer = std::async(std::launch::async, [] {
      return rt::MESSAGE("Texto", "Titulo", rt::icon::Hand, rt::button::Ok | rt::button::Retry, rt::button::Retry);
    });
    QTRY_VERIFY_WITH_TIMEOUT(openBox() != nullptr, bound);
    QCOMPARE(openBox()->icon(), QMessageBox::Critical);
    QCOMPARE(openBox()->defaultButton(), openBox()->button(QMessageBox::Retry));
    // Return presses the default button, Retry. It must come before answer.get(), which blocks the
    // GUI thread the box lives on.
    QTest::keyClick(openBox(), Qt::Key_Return);
    QCOMPARE(answer.get(), rt::button::Retry);
  }

  // The sentence is the box's text; the store's words wait behind the details
  // button, and a screen reader hears both.
  void anErrorBoxCarriesTheOriginalWordsAsItsDetail() {
    std::future<int> answer = std::async(std::launch::async, [] {
      // The runtime's texts are single-byte: \xFA is the ú that the view must turn into Unicode,
      // and the bar becomes a line break.
      return rt::ERRORMESSAGE("No se pudieron guardar los derechos del grupo ADM.|Ning\xFAn derecho ha cambiado.",
                              "rights store /x/r.db: attempt to write a readonly database", "Seguridad");
    });
    QTRY_VERIFY_WITH_TIMEOUT(openBox() != nullptr, bound);
    QMessageBox* box = openBox();
    QCOMPARE(box->text(), QStringLiteral("No se pudieron guardar los derechos del grupo ADM.\nNingún derecho ha cambiado."));
    QCOMPARE(box->detailedText(), QStringLiteral("rights store /x/r.db: attempt to write a readonly database"));
    QCOMPARE(box->icon(), QMessageBox::Critical);
    QVERIFY(box->accessibleDescription().endsWith(box->detailedText()));
    QVERIFY(box->accessibleDescription().startsWith(box->text()));
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(answer.get(), rt::button::Ok);
  }

  void shutdownAnswersTheBoxesStillOpen() {
    // A backend of the test's own, so that the one the other tests use is not shut down; it is put
    // back at the end.
    auto own = std::make_shared<qtview::QtBackend>();
    const auto previous = rt::backend();
    rt::setBackend(own);
    std::future<int> answer = std::async(std::launch::async, [] { return rt::MESSAGE("Salir", "Fin"); });
    QTRY_VERIFY_WITH_TIMEOUT(openBox() != nullptr, bound);
    own->shutdown();
    // 0 stands for no answer, as no button was pressed.
    QCOMPARE(answer.get(), 0);
    // Asked on the GUI thread with nobody to press a button: a box shown here would hold up the
    // test.
    QCOMPARE(rt::MESSAGE("Despues", "Fin"), 0);  // asked after the end: answered at once
    rt::setBackend(previous);
  }

  // The runtime's end, with the view still running: the box a procedure waits on
  // returns with no answer and goes away, and its next box is never shown.
  void theEndOfTheRuntimeClosesTheBoxesItsThreadsWaitOn() {
    endAnswers.clear();
    QVERIFY(rt::START("asks", &askAtTheEnd, 64 * 1024) > 0);
    QTRY_VERIFY_WITH_TIMEOUT(openBox() != nullptr, bound);
    QCOMPARE(openBox()->text(), QStringLiteral("Primera"));
    // Must report that the procedures ended within 10 seconds; their two answers are then complete
    // and can be compared.
    QVERIFY(rt::shutdown(std::chrono::seconds(10)));
    {
      std::lock_guard lock(endAnswersMutex);
      QCOMPARE(endAnswers, (std::vector<int>{0, 0}));
    }
    // The waiting thread is released before the widget has to be gone, so the GUI thread gets
    // turns of its loop to close it.
    QTRY_VERIFY_WITH_TIMEOUT(openBox() == nullptr, bound);
  }
};

// The way in from outside, since the class is local to this source; for the same reason the moc
// output is included below. A QApplication must already exist, and the result is 0 when no test
// failed.
int runBackendTests(int argc, char** argv) {
  BackendTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "backend_test.moc"
