// kove-host --record: a session driven through the real widgets is written as a
// script, and that script replayed on the headless backend gives the same journal.
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QDeadlineTimer>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>

#include "denta/session.hpp"
#include "fixture.hpp"
#include "headless/headless.hpp"
#include "recorder.hpp"
#include "rt/file_write.hpp"
#include "rt/journal.hpp"
#include "rt/window.hpp"
#include "script.hpp"
#include "test_classes.hpp"

// One input as a view hands it in, to window 1 or 2: an event posted, or, when
// edit is set, that text reported as typed into the event's field.
struct Posted {
  int window;
  rt::Event event;
  // Left unset, the event goes to the recorder's posted(). When set, only the event's field number
  // is read and its code may stay 0.
  std::optional<std::string> edit = std::nullopt;
};
// A test table column holds its values as QVariant, which needs the type declared here, outside
// any namespace.
Q_DECLARE_METATYPE(std::vector<Posted>)

namespace {

// Milliseconds, for the QTRY waits on windows and boxes.
constexpr int bound = 10000;

// Null while no modal widget is up or when it is not a message box, so a QTRY wait can poll it.
QMessageBox* openBox() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }

// A file that cannot be opened reads as empty text.
std::string readAll(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The journal without its sequence and thread numbers: each thread's calls in
// order, the threads in the order they first wrote, and every argument that is a
// thread number of the journal (NOTIFY's code apart) written as the place of that
// thread.
std::vector<std::vector<std::string>> byThread(const std::vector<rt::JournalEntry>& entries) {
  std::map<LONG, std::size_t> place;
  for (const rt::JournalEntry& e : entries) place.emplace(e.thread, place.size());
  std::map<std::string, std::string> asPlace;
  for (const auto& [thread, at] : place) asPlace[std::to_string(thread)] = "thread#" + std::to_string(at);
  std::vector<std::vector<std::string>> out(place.size());
  for (const rt::JournalEntry& e : entries) {
    std::string line = e.call;
    for (std::size_t i = 0; i < e.args.size(); ++i) {
      const std::string& a = e.args[i];
      // NOTIFY's first argument is its code, whatever thread shares its number.
      auto it = e.call == "NOTIFY" && i == 0 ? asPlace.end() : asPlace.find(a);
      line += "\t" + (it == asPlace.end() ? a : it->second);
    }
    out[place[e.thread]].push_back(line);
  }
  return out;
}

// A window shown to a tap: a button, a list, an entry and a check box.
std::shared_ptr<const rt::WindowDef> definition() {
  rt::WindowDef w;
  w.label = "W1";
  w.controls = {rt::makeControl(rt::ControlKind::Button, "?Ok", "Aceptar", {}),
                rt::makeControl(rt::ControlKind::List, "?List1", "", {}),
                rt::makeControl(rt::ControlKind::Entry, "?Name", "", {}),
                rt::makeControl(rt::ControlKind::Check, "?Flag", "", {})};
  w.controls[3].trueValue = "S";
  return std::make_shared<const rt::WindowDef>(std::move(w));
}

// Only the id differs between calls, so two windows can share the label W1 and need a number to be
// told apart.
rt::WindowSnapshot shownAs(int id) {
  rt::WindowSnapshot s;
  s.id = id;
  s.label = "W1";
  // One state for each control of definition(), in the same order; index 1 is the list.
  s.controls.resize(4);
  std::vector<rt::ListRow> rows;
  // The repeated text and the one that starts with digits each serve a case below; positions count
  // from 1, so the second "Registro" is position 3.
  for (const char* text : {"Registro", "Otro", "Registro", "2024 Informe"}) rows.push_back({.text = text});
  s.controls[1].rows = std::move(rows);
  return s;
}

rt::Event input(int code, int field = 0, LONG position = 0) {
  rt::Event e;
  e.code = code;
  e.field = field;
  e.position = position;
  return e;
}

// Works on a copy and returns it, so a table row can be built in one expression.
rt::Event withValue(rt::Event e, std::string value) {
  e.value = std::move(value);
  return e;
}

// Where two journals by thread first differ, as text; empty when they are alike.
std::string firstDifference(const std::vector<std::vector<std::string>>& wanted,
                            const std::vector<std::vector<std::string>>& got) {
  if (wanted.size() != got.size()) {
    return std::to_string(wanted.size()) + " threads wrote, not " + std::to_string(got.size());
  }
  for (std::size_t t = 0; t < wanted.size(); ++t) {
    for (std::size_t i = 0; i < std::max(wanted[t].size(), got[t].size()); ++i) {
      const std::string w = i < wanted[t].size() ? wanted[t][i] : "(nothing)";
      const std::string g = i < got[t].size() ? got[t][i] : "(nothing)";
      if (w != g) return "thread#" + std::to_string(t) + " call " + std::to_string(i + 1) + ": " + w + " | replayed: " + g;
    }
  }
  return {};
}

unsigned numberFromEnvironment(const char* name, unsigned otherwise) {
  const char* text = std::getenv(name);
  return text && *text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : otherwise;
}

// The rows of a tree a user can see: the top level and inside every open branch.
void shownRows(QTreeView* tree, const QModelIndex& parent, std::vector<QModelIndex>& out) {
  for (int r = 0; r < tree->model()->rowCount(parent); ++r) {
    const QModelIndex row = tree->model()->index(r, 0, parent);
    out.push_back(row);
    if (tree->isExpanded(row)) shownRows(tree, row, out);
  }
}

// One random session of a user at the real widgets of one menu.
class RandomUser {
 public:
  RandomUser(unsigned seed, int menu) : random_(seed), menu_(menu) {}

  // Takes one random action and waits until the menu has handled it, answering
  // the boxes it brings up at random. False when the menu did not settle.
  bool act() {
    QWidget* view = fixture::viewOf(menu_);
    if (!view || !view->isVisible()) {  // hidden by the arrow button or by an option
      host::postToMenus(99999);
      return settle();
    }
    switch (pick(12)) {
      case 0: return clickRow();
      case 1: return clickRow() && key(pick(2) == 0 ? Qt::Key_Down : Qt::Key_Up);
      case 2: return clickRow() && key(pick(2) == 0 ? Qt::Key_Right : Qt::Key_Left);
      case 3: return click("?Button7");
      case 4: return click("?Button8");
      case 5: return click("?loc:exact");
      case 6: return search();
      case 7: {
        view->resize(view->size() + QSize(pick(60) - 20, pick(60) - 20));
        return settle();
      }
      case 8: host::postToMenus(1024); return settle();
      case 9: return click("?Button4");
      case 10: return clickRow() && key(Qt::Key_F12, Qt::AltModifier);  // the security definition's question
      default: return startAnOption();
    }
  }

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  QWidget* control(const char* use) const {
    return fixture::viewOf(menu_)->findChild<QWidget*>(QString::fromLatin1(use));
  }
  QTreeView* tree() const { return fixture::treeOf(menu_); }

  // Runs the Qt loop until the menu is idle with everything drawn; a box that
  // comes up meanwhile is answered with one of its buttons.
  bool settle() {
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      if (QMessageBox* box = openBox()) {
        const QList<QAbstractButton*> buttons = box->buttons();
        // The security definition stays shut: its question gets its last button.
        const bool security = box->text().contains(QStringLiteral("Seguridad"));
        QAbstractButton* answer = security ? box->button(QMessageBox::Cancel) : buttons.at(pick(buttons.size()));
        QTest::mouseClick(answer ? answer : buttons.back(), Qt::LeftButton);
        continue;
      }
      if (rt::waitWindowIdle(menu_, std::chrono::milliseconds(5)) && !fixture::backend().pending() && !openBox())
        return true;
    }
    return false;
  }
  bool click(const char* use) {
    QTest::mouseClick(control(use), Qt::LeftButton);
    return settle();
  }
  bool key(Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(tree(), k, modifiers);
    return settle();
  }
  // A click on a row the user sees: the keys then go to the tree.
  bool clickRow() {
    std::vector<QModelIndex> rows;
    shownRows(tree(), QModelIndex(), rows);
    if (rows.empty()) return settle();
    const QModelIndex row = rows[static_cast<std::size_t>(pick(static_cast<int>(rows.size())))];
    tree()->scrollTo(row);
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualRect(row).center());
    return settle();
  }
  // Types part of a row's text, or a text no row holds, and searches with Enter.
  bool search() {
    std::vector<QModelIndex> rows;
    shownRows(tree(), QModelIndex(), rows);
    QString text = QStringLiteral("zzq");
    if (!rows.empty() && pick(4) != 0) {
      text = rows[static_cast<std::size_t>(pick(static_cast<int>(rows.size())))].data().toString();
      text.truncate(3 + pick(6));
    }
    auto* find = qobject_cast<QLineEdit*>(control("?loc:find"));
    QTest::mouseClick(find, Qt::LeftButton);
    find->selectAll();
    QTest::keyClicks(find, text);
    if (pick(3) != 0) QTest::keyClick(find, Qt::Key_Return);
    return settle();
  }
  // Starts "Estudios" from the tree, closes its window, and leaves the menu as the
  // option left it (hidden when the option hides the tree).
  bool startAnOption() {
    if (!click("?Button7")) return false;
    const QModelIndex row = fixture::rowNamed(tree(), QStringLiteral("Estudios"));
    tree()->scrollTo(row);
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualRect(row).center());
    if (!settle()) return false;
    QTest::keyClick(tree(), Qt::Key_Return);
    QDeadlineTimer deadline(10000);
    while (rt::openWindows("Pek4:BrwTET").empty() && !deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    if (rt::openWindows("Pek4:BrwTET").empty()) return false;
    const int option = rt::openWindows("Pek4:BrwTET").front();
    if (!fixture::drawn(option) || !fixture::settle(option)) return false;
    fixture::viewOf(option)->close();
    while (!rt::openWindows("Pek4:BrwTET").empty() && !deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return rt::openWindows("Pek4:BrwTET").empty() && settle();
  }

  std::mt19937 random_;
  int menu_;
};

}  // namespace

class RecordTest : public QObject {
  Q_OBJECT

 private slots:
  void inputIsWrittenAsTheScriptLineThatReplaysIt_data() {
    QTest::addColumn<std::vector<Posted>>("posted");
    QTest::addColumn<QString>("lines");
    // Two windows of one label; the second opened last and is current.
    const int a = 2, b = 1;
    QTest::newRow("a row by its text") << std::vector<Posted>{{a, input(rt::event::NewSelection, 2, 2)}}
                                       << "select ?List1 \"Otro\"\n";
    QTest::newRow("the second row of a text") << std::vector<Posted>{{a, input(rt::event::Accepted, 2, 3)}}
                                              << "accept ?List1 \"Registro\" #2\n";
    QTest::newRow("a text that reads as a number") << std::vector<Posted>{{a, input(rt::event::Expanded, 2, 4)}}
                                                   << "expand ?List1 4\n";
    QTest::newRow("no row") << std::vector<Posted>{{a, input(rt::event::NewSelection, 2, 0)}} << "clear ?List1\n";
    QTest::newRow("a tick by the box's own values")
        << std::vector<Posted>{{a, withValue(input(rt::event::Accepted, 4), "S")},
                               {a, withValue(input(rt::event::Accepted, 4), "N")}}
        << "tick ?Flag on\nwait idle\ntick ?Flag off\n";
    QTest::newRow("a typed text") << std::vector<Posted>{{a, withValue(input(rt::event::Accepted, 3), "Ana Ruiz")}}
                                  << "type ?Name \"Ana Ruiz\"\n";
    QTest::newRow("a text typed and accepted")
        << std::vector<Posted>{{a, input(0, 3), "An"}, {a, input(0, 3), "Ana"},
                               {a, withValue(input(rt::event::Accepted, 3), "Ana")}}
        << "type ?Name \"Ana\"\n";
    QTest::newRow("a text typed and left")
        << std::vector<Posted>{{a, input(0, 3), "An"}, {a, input(0, 3), "Ana"}, {a, input(rt::event::Accepted, 1)}}
        << "edit ?Name \"Ana\"\nwait idle\npress ?Ok\n";
    QTest::newRow("a typed quote") << std::vector<Posted>{{a, withValue(input(rt::event::Accepted, 3), "a\"b")}}
                                   << "# not recordable: a typed text with a quote\n";
    QTest::newRow("a key by its name") << std::vector<Posted>{{a, [] {
                                            rt::Event e = input(rt::event::PressedKey, 2);
                                            e.keycode = rt::key::AltF12;
                                            return e;
                                          }()}}
                                       << "key AltF12\n";
    QTest::newRow("a post to every menu is one post")
        << std::vector<Posted>{{a, input(99999)}, {b, input(99999)}, {a, input(1024)}}
        << "post 99999\nwait idle\npost 1024\n";
    // The window used next may not have taken the post yet (a hidden menu shown again).
    QTest::newRow("the window after a post") << std::vector<Posted>{{a, input(99999)}, {b, input(99999)},
                                                                    {b, input(rt::event::Accepted, 1)}}
                                             << "post 99999\nwait idle\nuse W1 #1\nwait idle\npress ?Ok\n";
    QTest::newRow("a second close of a window")
        << std::vector<Posted>{{a, input(rt::event::CloseWindow)}, {a, input(rt::event::CloseWindow)}} << "close\n";
    QTest::newRow("the older window")
        << std::vector<Posted>{{b, input(rt::event::Accepted, 1)}, {b, input(rt::event::Accepted, 1)},
                               {a, input(rt::event::CloseWindow)}}
        << "use W1 #1\npress ?Ok\nwait idle\npress ?Ok\nwait idle\nuse W1 #2\nclose\n";
  }
  void inputIsWrittenAsTheScriptLineThatReplaysIt() {
    QFETCH(std::vector<Posted>, posted);
    QFETCH(QString, lines);
    auto tap = std::make_shared<host::WindowTap>(std::make_shared<headless::HeadlessBackend>());
    std::string written;
    const auto recorder =
        std::make_shared<host::ScriptRecorder>([&written](const std::string& line) { written += line; }, tap);
    tap->setObserver(recorder);
    tap->opened(definition(), shownAs(1));
    tap->opened(definition(), shownAs(2));
    const std::size_t opening = written.size();
    for (const Posted& p : posted) {
      if (p.edit) {
        recorder->edited(p.window, p.event.field, *p.edit);
      } else {
        recorder->posted(p.window, p.event);
      }
    }
    QCOMPARE(written.substr(0, opening), std::string("wait window W1\nwait window W1\n"));
    QCOMPARE(written.substr(opening), lines.toStdString());
    tap->setObserver(nullptr);
  }

  // A line the file cannot take ends the recording: nothing after it is written,
  // so the script never replays less than the user did without saying so.
  void aLineThatCannotBeWrittenEndsTheRecording() {
    auto tap = std::make_shared<host::WindowTap>(std::make_shared<headless::HeadlessBackend>());
    std::string written;
    int lines = 0;
    const auto recorder = std::make_shared<host::ScriptRecorder>(
        [&](const std::string& line) {
          if (++lines == 2) throw rt::FileWriteError("r.kvs", "No space left on device", ENOSPC);
          written += line;
        },
        tap);
    tap->setObserver(recorder);
    tap->opened(definition(), shownAs(1));
    QVERIFY(!recorder->failed());
    tap->opened(definition(), shownAs(2));
    recorder->posted(2, input(rt::event::CloseWindow));
    QVERIFY(recorder->failed());
    QCOMPARE(written, std::string("wait window W1\n"));
    QCOMPARE(lines, 2);
    tap->setObserver(nullptr);
  }

  // A hidden window is sized by the window system (a window manager placing it as
  // it hides), never by the user: a script could not replay it.
  void aHiddenWindowsSizeIsNotWritten() {
    auto tap = std::make_shared<host::WindowTap>(std::make_shared<headless::HeadlessBackend>());
    std::string written;
    const auto recorder =
        std::make_shared<host::ScriptRecorder>([&written](const std::string& line) { written += line; }, tap);
    tap->setObserver(recorder);
    rt::WindowSnapshot hidden = shownAs(1);
    hidden.hidden = true;
    tap->opened(definition(), hidden);
    rt::Event sized = input(rt::event::Sized);
    sized.size = rt::Size{200, 300};
    recorder->posted(1, sized);
    QCOMPARE(written, std::string("wait window W1\n"));
    tap->setObserver(nullptr);
  }

  // What the user does while a box waits is queued behind the answer: no wait for
  // the window to become idle comes between, since it cannot.
  void inputWhileABoxWaitsIsWrittenWithoutAWait() {
    auto tap = std::make_shared<host::WindowTap>(std::make_shared<headless::HeadlessBackend>());
    std::string written;
    const auto recorder =
        std::make_shared<host::ScriptRecorder>([&written](const std::string& line) { written += line; }, tap);
    tap->setObserver(recorder);
    tap->opened(definition(), shownAs(1));
    recorder->posted(1, withValue(input(rt::event::Accepted, 3), "zzq"));
    const rt::MessageRequest box{.text = "No hay", .caption = "Buscar", .buttons = rt::button::Yes | rt::button::No};
    recorder->asking(box);
    rt::Event sized = input(rt::event::Sized);
    sized.size = rt::Size{200, 300};
    recorder->posted(1, sized);
    recorder->answered(box, rt::button::Yes);
    recorder->posted(1, input(rt::event::Accepted, 1));
    QCOMPARE(written, std::string("wait window W1\ntype ?Name \"zzq\"\nresize 200 300\nanswer yes\n"
                                        "wait idle\npress ?Ok\n"));
    tap->setObserver(nullptr);
  }

  void aRecordedSessionReplaysHeadlessToTheSameJournal() {
    const std::string path = fixture::scratch("recorded.kvs");
    // Entries of earlier tests would otherwise be compared as part of this session.
    rt::journal().clear();
    {
      // The script file is read only after this scope has ended the recording.
      host::Recording recording(path);
      const int menu = fixture::openMenu();
      QVERIFY(menu != 0);
      QWidget* view = fixture::viewOf(menu);
      QTreeView* tree = fixture::treeOf(menu);
      // Controls are found by object name, which is the use name; an absent one gives null.
      auto control = [view](const char* use) { return view->findChild<QWidget*>(QString::fromLatin1(use)); };

      auto* find = qobject_cast<QLineEdit*>(control("?loc:find"));
      find->setFocus();
      QTest::keyClicks(find, QStringLiteral("capacit"));
      QTest::keyClick(find, Qt::Key_Return);
      SETTLE(menu);
      QTest::mouseClick(control("?Button7"), Qt::LeftButton);  // every branch open
      SETTLE(menu);
      tree->setFocus();
      const QModelIndex parentescos = fixture::rowNamed(tree, QStringLiteral("Parentescos"));
      // visualRect gives a point inside the viewport only for a row scrolled into sight, so the
      // click depends on this.
      tree->scrollTo(parentescos);
      QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(parentescos).center());
      SETTLE(menu);
      QTest::keyClick(tree, Qt::Key_Down);
      SETTLE(menu);
      QTest::keyClick(tree, Qt::Key_Left);  // the row's branch, or the row above it
      SETTLE(menu);
      QTest::mouseClick(control("?loc:exact"), Qt::LeftButton);
      SETTLE(menu);
      QTest::mouseClick(control("?loc:exact"), Qt::LeftButton);
      SETTLE(menu);
      tree->setFocus();
      QTest::keyClick(tree, Qt::Key_F12, Qt::AltModifier);
      QTRY_VERIFY_WITH_TIMEOUT(openBox() != nullptr, bound);
      QTest::mouseClick(openBox()->button(QMessageBox::Cancel), Qt::LeftButton);
      SETTLE(menu);
      view->resize(view->size() + QSize(40, 60));
      SETTLE(menu);
      host::postToMenus(1024);  // as the host frame does
      SETTLE(menu);
      find->setFocus();
      // The field still holds "capacit"; selecting it makes the new keys replace it, so the script
      // has "Estud" alone.
      find->selectAll();
      QTest::keyClicks(find, QStringLiteral("Estud"));  // left without Enter
      // Moves on from the field without Enter, the live counterpart of the typed and left case in
      // the table.
      QTest::mouseClick(control("?loc:exact"), Qt::LeftButton);
      SETTLE(menu);
      QTest::mouseClick(control("?loc:exact"), Qt::LeftButton);
      SETTLE(menu);
      const QModelIndex estudios = fixture::rowNamed(tree, QStringLiteral("Estudios"));
      tree->scrollTo(estudios);
      QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(estudios).center());
      SETTLE(menu);
      QTest::keyClick(tree, Qt::Key_Return);
      QTRY_VERIFY_WITH_TIMEOUT(!rt::openWindows("Pek4:BrwTET").empty(), bound);
      // front() is valid because the wait above returns from the test when no such window opens.
      const int option = rt::openWindows("Pek4:BrwTET").front();
      QVERIFY(fixture::drawn(option));
      SETTLE(option);
      fixture::viewOf(option)->close();
      QTRY_VERIFY_WITH_TIMEOUT(rt::openWindows("Pek4:BrwTET").empty(), bound);
      SETTLE(menu);
      view->close();
      QTRY_VERIFY_WITH_TIMEOUT(rt::openWindows().empty(), bound);
      // Also waits for the threads to end, so no late entry is missing from the journal taken
      // below.
      QVERIFY(fixture::closeAll());
    }
    // A copy, since the journal is cleared before the replay.
    const std::vector<rt::JournalEntry> recorded = rt::journal().entries();
    QCOMPARE(fixture::journalCount("START", "Pek4:BrwTET"), 1);
    const std::string script = readAll(path);
    // Each text begins with a line break so that it matches a command from the start of its line.
    // Those of several lines also fix what must follow directly. The resize is looked for without
    // its size.
    for (const char* line : {"\nopen\n", "\npress ?Button7\n", "\nselect ?List1 \"Parentescos\"\n",
                             "\ntick ?loc:exact on\n", "\nedit ?loc:find \"Estud\"\nwait idle\ntick ?loc:exact on\n", "\ntick ?loc:exact off\n", "\ntype ?loc:find \"capacit\"\n",
                             "\nkey AltF12\nanswer cancel\n", "\nresize ", "\npost 1024\n",
                             "\naccept ?List1 \"Estudios\"\nwait window Pek4:BrwTET\n", "\nclose\nwait closed\n"}) {
      QVERIFY2(script.find(line) != std::string::npos, (std::string("no ") + line + " in:\n" + script).c_str());
    }

    rt::journal().clear();
    // Kept so the same backend can be put back once the player is gone.
    const auto view = rt::backend();
    {
      host::ScriptPlayer player(fixture::launcher(), [](const std::string&) {});
      // Turns a script error into a test failure that shows its message.
      try {
        player.play(host::parseScript(path), path);
      } catch (const host::ScriptError& e) {
        QFAIL(e.what());
      }
      QVERIFY(fixture::closeAll());
    }
    rt::setBackend(view);
    // Thread numbers and the interleaving of threads may differ between the two runs, so both
    // journals are compared thread by thread.
    const auto replayed = byThread(rt::journal().entries());
    const auto wanted = byThread(recorded);
    // Checked first, because the loop below indexes replayed with the places of wanted.
    QCOMPARE(replayed.size(), wanted.size());
    for (std::size_t t = 0; t < wanted.size(); ++t) QCOMPARE(replayed[t], wanted[t]);
  }

  void randomSessionsReplayToTheSameJournal();
};

// Random sessions through the real widgets, each recorded and replayed headless
// to the same journal: whatever the recorder writes reaches the same state.
// KOVE_RECORD_SEED picks other sessions and KOVE_RECORD_SESSIONS how many, for
// longer runs; make test runs the fixed seed.
void RecordTest::randomSessionsReplayToTheSameJournal() {
  const unsigned seed = numberFromEnvironment("KOVE_RECORD_SEED", 20261229);
  const unsigned sessions = numberFromEnvironment("KOVE_RECORD_SESSIONS", 4);
  constexpr int actions = 30;
  for (unsigned s = 0; s < sessions; ++s) {
    const std::string path = fixture::scratch("random-" + std::to_string(seed + s) + ".kvs");
    const std::string session = "session of seed " + std::to_string(seed + s);
    // Every other session an option started hides the menu until 99999 shows it.
    WEK::OCULTAARBOL = (seed + s) % 2 == 0 ? "1" : "0";
    rt::journal().clear();
    {
      host::Recording recording(path);
      const int menu = fixture::openMenu();
      QVERIFY(menu != 0);
      RandomUser user(seed + s, menu);
      for (int a = 0; a < actions; ++a) {
        QVERIFY2(user.act(), (session + ": the menu did not settle at action " + std::to_string(a)).c_str());
      }
      if (!fixture::viewOf(menu)->isVisible()) {
        host::postToMenus(99999);
        SETTLE(menu);
      }
      fixture::viewOf(menu)->close();
      QTRY_VERIFY_WITH_TIMEOUT(rt::openWindows().empty(), bound);
      QVERIFY(fixture::closeAll());
    }
    const auto wanted = byThread(rt::journal().entries());
    const std::string script = readAll(path);

    rt::journal().clear();
    const auto view = rt::backend();
    {
      host::ScriptPlayer player(fixture::launcher(), [](const std::string&) {});
      try {
        player.play(host::parseScript(path), path);
      } catch (const host::ScriptError& e) {
        rt::setBackend(view);
        QFAIL((session + ": " + e.what() + "\n" + script).c_str());
      }
      QVERIFY(fixture::closeAll());
    }
    rt::setBackend(view);
    const auto replayed = byThread(rt::journal().entries());
    WEK::OCULTAARBOL = "0";
    const std::string difference = firstDifference(wanted, replayed);
    QVERIFY2(difference.empty(), (session + ": " + difference + "\n" + script).c_str());
  }
}

int runRecordTests(int argc, char** argv) {
  RecordTest test;
  return QTest::qExec(&test, argc, argv);
}

int runTestClasses(std::string_view only, int argc, char** argv) {
  return only.empty() || only == "record" ? runRecordTests(argc, argv) : -1;
}

#include "record_test.moc"
