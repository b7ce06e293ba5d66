// One program runs every test class of the view on the offscreen platform.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <fstream>
#include <set>

#include "denta/session.hpp"
#include "fixture.hpp"
#include "host_config.hpp"
#include "module_library.hpp"
#include "rt/journal.hpp"
#include "rt/thread.hpp"
#include "rt/window.hpp"
#include "screenshot.hpp"
#include "test_classes.hpp"
#include "wl/error_class.hpp"
#include "wl/ini_class.hpp"

namespace {

using namespace std::chrono_literals;

// State that main fills and the fixture functions read. Members are destroyed in reverse order:
// launcher, module, backend and last the folder, whose removal deletes the scratch files.
struct Shared {
  QTemporaryDir folder;
  std::shared_ptr<qtview::QtBackend> backend;
  std::unique_ptr<host::ModuleLibrary> module;
  std::unique_ptr<host::MenuLauncher> launcher;
};
// Points to a local of main, so the fixture functions work only once main has set it, and each
// needs its own member filled: scratch() already works while the backend is still null.
Shared* shared = nullptr;

// The temporary stream closes at the end of the statement, so the text is written out before the
// next call reads the file.
void writeFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

}  // namespace

namespace fixture {

qtview::QtBackend& backend() { return *shared->backend; }
const host::MenuLauncher& launcher() { return *shared->launcher; }
std::string scratch(const std::string& name) { return shared->folder.filePath(QString::fromStdString(name)).toStdString(); }

bool settle(int windowId) { return host::settle(backend(), windowId); }

// Returns the id of the new menu window once it has settled and has a view, or 0 on failure or
// after ten seconds.
int openMenu() {
  const std::vector<int> before = rt::openWindows("P1$WINDOW");
  if (launcher().open() == 0) return 0;
  int id = 0;
  QDeadlineTimer deadline(10s);
  while (id == 0 && !deadline.hasExpired()) {
    for (int candidate : rt::openWindows("P1$WINDOW")) {
      // Menus already open are told apart by id: with 3 open before and 3 and 5 now, the result is
      // 5.
      if (std::find(before.begin(), before.end(), candidate) == before.end()) id = candidate;
    }
    if (id == 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  if (id == 0 || !settle(id)) return 0;
  return viewOf(id) ? id : 0;
}

bool drawn(int windowId) {
  QDeadlineTimer deadline(10s);
  // The view is made by the backend on the Qt side, so events have to run here for it to appear.
  while (backend().pending() || !viewOf(windowId)) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  return true;
}

bool closeAll() {
  // A procedure started just before may open its window while the others close.
  std::set<int> asked;
  QDeadlineTimer deadline(10s);
  // Windows, threads and queued drawing must all be finished in the same check, since a live
  // thread can still open a window.
  while (!(rt::openWindows().empty() && rt::liveThreads() == 0 && !backend().pending())) {
    if (deadline.hasExpired()) return false;
    for (int id : rt::openWindows()) {
      // A window stays in the list for several passes while it closes; insert() fails for an id
      // already seen, so each gets one CloseWindow.
      if (!asked.insert(id).second) continue;
      rt::Event e;
      e.code = rt::event::CloseWindow;
      rt::postEvent(id, e);
    }
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  QCoreApplication::processEvents();
  return true;
}

void endOnFailure() {
  if (!QTest::currentTestFailed()) return;
  // _Exit flushes no streams and runs no destructors, so the test output has to be pushed out
  // first.
  std::fflush(nullptr);
  std::_Exit(1);
}

QWidget* viewOf(int windowId) { return backend().view(windowId); }

QTreeView* treeOf(int windowId) {
  QWidget* view = viewOf(windowId);
  return view ? view->findChild<QTreeView*>(QStringLiteral("?List1")) : nullptr;
}

// Searches closed branches too, so a caller that clicks the row must have its branch open. The
// first of several equal texts wins; no match gives an invalid index.
QModelIndex rowNamed(QTreeView* tree, const QString& text) {
  const QModelIndexList hits = tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole, text, 1,
                                                    Qt::MatchExactly | Qt::MatchRecursive);
  return hits.isEmpty() ? QModelIndex() : hits.first();
}

int field(const char* use) { return host::menuField(use); }

int journalCount(const std::string& call, const std::string& value, std::size_t arg) {
  int n = 0;
  for (const rt::JournalEntry& e : rt::journal().entries(call)) {
    // An empty value counts every entry of the call; an entry with too few arguments for arg does
    // not count.
    if (value.empty() || (arg < e.args.size() && e.args[arg] == value)) ++n;
  }
  return n;
}

}  // namespace fixture

int main(int argc, char** argv) {
  // A class name first (test_classes.hpp) runs that class alone; the rest is Qt Test's.
  std::string_view only;
  if (argc > 1 && argv[1][0] != '-') {
    only = argv[1];
    // The program name moves over the class name: "prog menu -v2" with argc 3 becomes "prog -v2"
    // with argc 2.
    argv[1] = argv[0];
    ++argv;
    --argc;
  }
  rt::THREAD();  // this thread is thread 1, as in the host
  // Qt picks its platform while QApplication is constructed, so this comes before it; a value
  // already set is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  Shared s;
  // Set before the first writeFile, because scratch() goes through this pointer.
  shared = &s;
  // A user of the test's own: every right, and control rights for the group OPE.
  writeFile(fixture::scratch("rights.ini"),
            "[user prueba]\n"
            "rights = Kove:TreeApp 1 1 1 0\n"
            "allow = ZAPLO, AYUDASDELSISTEMA, HUP:BRWTHY, HUP:TREEAYUDA, HUP:GENAYUDA, WEK045\n"
            "[procedure Kove:TreeApp]\n"
            "options = 1\n"
            "control = ?Button1, OPE, \"1 \"\n"
            "control = ?loc:find, OPE, 1N\n"
            "control = ?Button7, OPE, 1D\n"
            "control = ?Button8, OPE, 1d\n");
  writeFile(fixture::scratch("session.ini"),
            "[glo]\nusuario = prueba\ngrupo = ADM\ncompania = Prueba\nboton = N\n"
            "[wek]\naplicacion = HV\nusuario = prueba\ngrupo = ADM\npaso = 1\nocultaarbol = 0\ncnfopcion = 4.0\n"
            "[rights]\nfile = rights.ini\n");
  const host::HostConfig config = host::loadHostConfig(fixture::scratch("session.ini"));
  host::applySession(config);
  denta::setPassword("clave-de-prueba");

  s.backend = std::make_shared<qtview::QtBackend>();
  rt::setBackend(s.backend);
  wl::ErrorStatusClass status;
  wl::ErrorClass errors;
  errors.Init(status);
  wl::INIClass settings;
  s.module = std::make_unique<host::ModuleLibrary>(host::ModuleLibrary::module());
  s.module->init(errors, settings);
  s.launcher = std::make_unique<host::MenuLauncher>(s.module->treeApp(), config.request);

  const int failed = runTestClasses(only, argc, argv);
  if (failed != 0) {
    // A failed case may leave a menu waiting on a box or a thread that never ends:
    // the program ends now rather than at the test's timeout.
    std::fflush(nullptr);
    // An unknown class name, -1, exits with 2; any number of failures exits with 1.
    std::_Exit(failed < 0 ? 2 : 1);
  }

  // Threads are ended before the module they may be running is killed, and the launcher, built
  // from the module's treeApp(), goes before the module.
  s.backend->shutdown();
  if (!rt::shutdown(10s)) return 1;
  s.module->kill();
  s.launcher.reset();
  s.module.reset();
  rt::setBackend(nullptr);
  s.backend.reset();
  return failed;
}
