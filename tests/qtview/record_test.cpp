// kove-host --record: a session driven through the real widgets is written as a
// script, and that script replayed on the headless backend gives the same journal.
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <fstream>
#include <map>
#include <sstream>

#include "fixture.hpp"
#include "recorder.hpp"
#include "rt/journal.hpp"
#include "rt/window.hpp"
#include "script.hpp"
#include "test_classes.hpp"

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

}  // namespace

class RecordTest : public QObject {
  Q_OBJECT

 private slots:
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
                             "\ntick ?loc:exact on\n", "\ntick ?loc:exact off\n", "\ntype ?loc:find \"capacit\"\n",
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

int runTestClasses(int argc, char** argv) { return runRecordTests(argc, argv); }

#include "record_test.moc"
