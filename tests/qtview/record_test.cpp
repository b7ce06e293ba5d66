// kove-host --record: a session driven through the real widgets is written as a
// script, and that script replayed on the headless backend gives the same journal.
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <cerrno>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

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
  std::optional<std::string> edit = std::nullopt;
};
Q_DECLARE_METATYPE(std::vector<Posted>)

namespace {

constexpr int bound = 10000;

QMessageBox* openBox() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }

std::string readAll(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The journal without its sequence and thread numbers: each thread's calls in
// order, the threads in the order they first wrote, and every argument that is a
// thread number of the journal written as the place of that thread.
std::vector<std::vector<std::string>> byThread(const std::vector<rt::JournalEntry>& entries) {
  std::map<LONG, std::size_t> place;
  for (const rt::JournalEntry& e : entries) place.emplace(e.thread, place.size());
  std::map<std::string, std::string> asPlace;
  for (const auto& [thread, at] : place) asPlace[std::to_string(thread)] = "thread#" + std::to_string(at);
  std::vector<std::vector<std::string>> out(place.size());
  for (const rt::JournalEntry& e : entries) {
    std::string line = e.call;
    for (const std::string& a : e.args) {
      auto it = asPlace.find(a);
      line += "\t" + (it == asPlace.end() ? a : it->second);
    }
    out[place[e.thread]].push_back(line);
  }
  return out;
}

// A window shown to a tap: a button, a list, an entry and a check box.
rt::WindowDef definition() {
  rt::WindowDef w;
  w.label = "W1";
  w.controls = {rt::makeControl(rt::ControlKind::Button, "?Ok", "Aceptar", {}),
                rt::makeControl(rt::ControlKind::List, "?List1", "", {}),
                rt::makeControl(rt::ControlKind::Entry, "?Name", "", {}),
                rt::makeControl(rt::ControlKind::Check, "?Flag", "", {})};
  w.controls[3].trueValue = "S";
  return w;
}

rt::WindowSnapshot shownAs(int id) {
  rt::WindowSnapshot s;
  s.id = id;
  s.label = "W1";
  s.controls.resize(4);
  std::vector<rt::ListRow> rows;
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

rt::Event withValue(rt::Event e, std::string value) {
  e.value = std::move(value);
  return e;
}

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

  void aRecordedSessionReplaysHeadlessToTheSameJournal() {
    const std::string path = fixture::scratch("recorded.kvs");
    rt::journal().clear();
    {
      host::Recording recording(path);
      const int menu = fixture::openMenu();
      QVERIFY(menu != 0);
      QWidget* view = fixture::viewOf(menu);
      QTreeView* tree = fixture::treeOf(menu);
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
      find->selectAll();
      QTest::keyClicks(find, QStringLiteral("Estud"));  // left without Enter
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
      const int option = rt::openWindows("Pek4:BrwTET").front();
      QVERIFY(fixture::drawn(option));
      SETTLE(option);
      fixture::viewOf(option)->close();
      QTRY_VERIFY_WITH_TIMEOUT(rt::openWindows("Pek4:BrwTET").empty(), bound);
      SETTLE(menu);
      view->close();
      QTRY_VERIFY_WITH_TIMEOUT(rt::openWindows().empty(), bound);
      QVERIFY(fixture::closeAll());
    }
    const std::vector<rt::JournalEntry> recorded = rt::journal().entries();
    QCOMPARE(fixture::journalCount("START", "Pek4:BrwTET"), 1);
    const std::string script = readAll(path);
    for (const char* line : {"\nopen\n", "\npress ?Button7\n", "\nselect ?List1 \"Parentescos\"\n",
                             "\ntick ?loc:exact on\n", "\nedit ?loc:find \"Estud\"\nwait idle\ntick ?loc:exact on\n", "\ntick ?loc:exact off\n", "\ntype ?loc:find \"capacit\"\n",
                             "\nkey AltF12\nanswer cancel\n", "\nresize ", "\npost 1024\n",
                             "\naccept ?List1 \"Estudios\"\nwait window Pek4:BrwTET\n", "\nclose\nwait closed\n"}) {
      QVERIFY2(script.find(line) != std::string::npos, (std::string("no ") + line + " in:\n" + script).c_str());
    }

    rt::journal().clear();
    const auto view = rt::backend();
    {
      host::ScriptPlayer player(fixture::launcher(), [](const std::string&) {});
      try {
        player.play(host::parseScript(path), path);
      } catch (const host::ScriptError& e) {
        QFAIL(e.what());
      }
      QVERIFY(fixture::closeAll());
    }
    rt::setBackend(view);
    const auto replayed = byThread(rt::journal().entries());
    const auto wanted = byThread(recorded);
    QCOMPARE(replayed.size(), wanted.size());
    for (std::size_t t = 0; t < wanted.size(); ++t) QCOMPARE(replayed[t], wanted[t]);
  }
};

int runRecordTests(int argc, char** argv) {
  RecordTest test;
  return QTest::qExec(&test, argc, argv);
}

int runTestClasses(std::string_view only, int argc, char** argv) {
  return only.empty() || only == "record" ? runRecordTests(argc, argv) : -1;
}

#include "record_test.moc"
