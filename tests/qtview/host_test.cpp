// The host's configuration file and scripts.
#include <QAction>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "denta/session.hpp"
#include "fixture.hpp"
#include "host_config.hpp"
#include "host_window.hpp"
#include "rt/journal.hpp"
#include "script.hpp"

namespace {

std::string writeConfig(const std::string& name, const std::string& text) {
  const std::string path = fixture::scratch(name);
  std::ofstream(path) << text;
  return path;
}

std::string errorOf(const std::string& path) {
  try {
    host::loadHostConfig(path);
  } catch (const host::ConfigError& e) {
    return e.what();
  }
  return "no error";
}

}  // namespace

class HostTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { fixture::endOnFailure(); }

  void aGoodConfigurationNamesItsRightsBesideIt() {
    const std::string path = writeConfig("good.ini",
                                         "[glo]\nusuario = Ana Peña\nqvaria = -7\n"
                                         "[wek]\naplicacion = HOJASVIDA\nproceso = Rave:SlcEMP\n"
                                         "[menu]\nrequest = 2\n[rights]\nfile = sub/r.ini\n");
    const host::HostConfig c = host::loadHostConfig(path);
    QCOMPARE(c.usuario, std::string("Ana Pe\xF1" "a"));  // Windows-1252 once read
    QCOMPARE(c.qvaria, -7);
    QCOMPARE(c.request, BYTE{2});
    QCOMPARE(c.proceso, std::string("Rave:SlcEMP"));
    QCOMPARE(c.rightsFile, (std::filesystem::path(path).parent_path() / "sub/r.ini").string());
  }

  void aBadConfigurationSaysWhereAndWhat_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    QTest::newRow("unknown section") << "[rights]\nfile = r.ini\n[otra]\nx = 1\n" << ":4: unknown section [otra]";
    QTest::newRow("unknown key") << "[glo]\nusuario = a\nclave = b\n" << ":3: unknown key 'clave' in [glo]";
    QTest::newRow("too long") << "[wek]\naplicacion = TRECELETRASSS\n"
                              << ":2: [wek] aplicacion is longer than 12 characters";
    QTest::newRow("request out of range") << "[menu]\n\nrequest = 300\n" << ":3: [menu] request: '300' is not a number";
    QTest::newRow("not a number") << "[glo]\nqvaria = doce\n" << ":2: [glo] qvaria: 'doce' is not a whole number";
    QTest::newRow("not a key line") << "[glo]\nusuario\n" << ":2: not a '[section]' or 'key = value' line";
    QTest::newRow("no rights file") << "[glo]\nusuario = a\n" << ": no rights file named";
  }
  void aBadConfigurationSaysWhereAndWhat() {
    QFETCH(QString, text);
    QFETCH(QString, error);
    const std::string path = writeConfig("bad.ini", text.toStdString());
    const std::string got = errorOf(path);
    QVERIFY2(got.starts_with(path + error.toStdString()), got.c_str());
  }

  void aMissingConfigurationIsNamed() {
    const std::string path = fixture::scratch("none.ini");
    QCOMPARE(errorOf(path), path + ": cannot be read");
  }

  void aBadScriptSaysWhereAndWhat_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    QTest::newRow("unknown action") << "open\n# comment\nfly away\n" << "s:3: unknown action 'fly'";
    QTest::newRow("missing words") << "press\n" << "s:1: press: wrong number of words";
    QTest::newRow("open quote") << "type ?loc:find \"abc\n" << "s:1: a quote is not closed";
    QTest::newRow("unknown key") << "key AltF13\n" << "s:1: key: unknown key 'AltF13'";
    QTest::newRow("unknown button") << "answer maybe\n" << "s:1: answer: unknown button 'maybe'";
    QTest::newRow("bad wait") << "wait forever\n" << "s:1: wait: wait for";
  }
  void aBadScriptSaysWhereAndWhat() {
    QFETCH(QString, text);
    QFETCH(QString, error);
    try {
      host::parseScriptText(text.toStdString(), "s");
      QFAIL("no error");
    } catch (const host::ScriptError& e) {
      QVERIFY2(std::string(e.what()).starts_with(error.toStdString()), e.what());
    }
  }

  void everyShippedScriptReads() {
    int scripts = 0;
    for (const auto& entry : std::filesystem::directory_iterator(KOVE_SCRIPTS_DIR)) {
      if (entry.path().extension() != ".kvs") continue;
      ++scripts;
      try {
        QVERIFY(!host::parseScript(entry.path().string()).empty());
      } catch (const host::ScriptError& e) {
        QFAIL(e.what());
      }
    }
    QVERIFY(scripts > 0);
  }

  void aScriptPlaysTheMenuHeadless() {
    const auto view = rt::backend();
    rt::journal().clear();
    std::string printed;
    {
      host::ScriptPlayer player(fixture::launcher(), [&printed](const std::string& s) { printed += s + "\n"; });
      player.play(host::parseScriptText("open\n"
                                        "press ?Button7\n"
                                        "wait idle\n"
                                        "choose ?List1 \"Registro\" #2\n"
                                        "wait window Hup:BrwTHY\n"
                                        "show\n"
                                        "close\n"
                                        "wait closed\n"
                                        "use P1$WINDOW\n"
                                        "key AltF12\n"
                                        "answer cancel\n"
                                        "close\n"
                                        "wait closed\n",
                                        "s"),
                  "s");
    }
    rt::setBackend(view);
    QVERIFY2(printed.find("Hup:BrwTHY") != std::string::npos, printed.c_str());
    QVERIFY2(printed.find("KOVE VERSION 4.0") != std::string::npos, printed.c_str());
    QCOMPARE(fixture::journalCount("START", "Hup:BrwTHY"), 1);
    QCOMPARE(fixture::journalCount("PROC", "Hup:BrwTHY"), 1);
    for (const rt::JournalEntry& e : rt::journal().entries()) {
      QVERIFY(e.line().find("clave-de-prueba") == std::string::npos);
    }
    QVERIFY(fixture::closeAll());
  }

  // "Salir", Ctrl+Q and the frame's own close each end the session.
  void leavingTheFrameEndsTheSession_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Salir") << "Salir";
    QTest::newRow("Ctrl+Q") << "Ctrl+Q";
    QTest::newRow("close") << "close";
  }
  void leavingTheFrameEndsTheSession() {
    QFETCH(QString, how);
    host::HostWindow frame(fixture::launcher());
    frame.show();
    frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    QSignalSpy left(&frame, &host::HostWindow::left);
    if (how == QStringLiteral("Salir")) {
      const auto actions = frame.findChildren<QAction*>();
      const auto salir = std::find_if(actions.begin(), actions.end(),
                                      [](QAction* a) { return a->text() == QStringLiteral("&Salir"); });
      QVERIFY(salir != actions.end());
      (*salir)->trigger();
    } else if (how == QStringLiteral("Ctrl+Q")) {
      QTest::keyClick(&frame, Qt::Key_Q, Qt::ControlModifier);
    } else {
      frame.close();
    }
    QCOMPARE(left.count(), 1);
    QVERIFY(!frame.isVisible());
  }
};

int runHostTests(int argc, char** argv) {
  HostTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "host_test.moc"
