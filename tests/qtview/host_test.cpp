// The host's configuration file and scripts.
#include <sys/stat.h>
#include <unistd.h>

#include <QTest>
#include <filesystem>
#include <fstream>

#include "denta/session.hpp"
#include "fixture.hpp"
#include "host_config.hpp"
#include "rt/journal.hpp"
#include "script.hpp"
#include "wl/ini_reader.hpp"

namespace {

std::string writeConfig(const std::string& name, const std::string& text) {
  const std::string path = fixture::scratch(name);
  std::ofstream(path) << text;
  return path;
}

QString text(const std::string& s) { return QString::fromStdString(s); }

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
    QTest::newRow("unknown section") << "[rights]\nfile = r.ini\n[otra]\nx = 1\n" << ":3: unknown section [otra]";
    QTest::newRow("empty unknown section") << "[rights]\nfile = r.ini\n[otra]\n" << ":3: unknown section [otra]";
    QTest::newRow("unknown key") << "[glo]\nusuario = a\nclave = b\n" << ":3: unknown key 'clave' in [glo]";
    QTest::newRow("key outside a section") << "usuario = a\n" << ":1: 'usuario' outside a section";
    QTest::newRow("too long") << "[wek]\naplicacion = TRECELETRASSS\n"
                              << ":2: [wek] aplicacion is longer than 12 characters";
    QTest::newRow("user name too long") << text("[wek]\nusuario = " + std::string(101, 'U') + "\n")
                                        << ":2: [wek] usuario is longer than 100 characters";
    QTest::newRow("group too long") << "[wek]\ngrupo = ADMIN\n" << ":2: [wek] grupo is longer than 4 characters";
    QTest::newRow("letter Windows-1252 lacks") << text("[glo]\nusuario = an\u0219\n")
                                               << ":2: [glo] usuario is not UTF-8 or holds a character";
    QTest::newRow("set twice") << "[wek]\nusuario = ana\n[glo]\n[wek]\nUsuario = root\n"
                               << ":5: [wek] usuario is set twice (first at line 2)";
    QTest::newRow("request out of range") << "[menu]\n\nrequest = 300\n" << ":3: [menu] request: '300' is not a number";
    QTest::newRow("not a number") << "[glo]\nqvaria = doce\n" << ":2: [glo] qvaria: 'doce' is not a whole number";
    QTest::newRow("not a key line") << "[glo]\nusuario\n" << ":2: neither a [section] header nor a NAME = VALUE entry";
    QTest::newRow("indented line") << "[glo]\nusuario = ana\n    beto\n"
                                   << ":3: neither a [section] header nor a NAME = VALUE entry";
    QTest::newRow("colon separator") << "[glo]\nusuario : ana\n" << ":2: ':' does not separate a name from its value";
    QTest::newRow("comment after a value") << "[glo]\nusuario = ana ; touch x\n"
                                           << ":2: ';' or '#' after a blank (a comment takes a line of its own)";
    QTest::newRow("comment after a header") << "[glo] ; sesion\nusuario = ana\n" << ":1: ';' or '#' after a blank";
    QTest::newRow("NUL inside a value") << text(std::string("[glo]\nusuario = ana\0root\n", 25))
                                        << ":2: NUL character";
    QTest::newRow("carriage return inside a line") << "[glo]\nusuario = ana\rroot\n" << ":2: carriage return inside the line";
    QTest::newRow("line too long") << text("; " + std::string(4095, 'c') + "\n") << ":1: line longer than 4096 bytes";
    QTest::newRow("line too long with CR LF") << text("[glo]\r\nusuario = " + std::string(4087, 'u') + "\r\n")
                                              << ":2: line longer than 4096 bytes";
    QTest::newRow("no rights file") << "[glo]\nusuario = a\n" << ": no rights file named";
  }
  void aBadConfigurationSaysWhereAndWhat() {
    QFETCH(QString, text);
    QFETCH(QString, error);
    const std::string path = writeConfig("bad.ini", text.toStdString());
    const std::string got = errorOf(path);
    QVERIFY2(got.starts_with(path + error.toStdString()), got.c_str());
  }

  // Line ends, a byte order mark, letter case of the names and a long comment
  // change nothing; values exactly as wide as their variables are taken whole.
  void aConfigurationReadsWhateverItsLayout_data() {
    QTest::addColumn<QString>("text");
    const std::string user = "Pe\u00f1a" + std::string(96, 'u');  // 100 characters, 101 bytes
    const std::string lines = "[glo]\nusuario = " + user + "\n[wek]\naplicacion = DOCELETRASXX\ngrupo = ADMN\n"
                              "[rights]\nfile = r.ini\n";
    QTest::newRow("line feeds") << text(lines);
    QTest::newRow("CR LF") << text(lines).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    QTest::newRow("no line end at the end") << text(lines).chopped(1);
    QTest::newRow("byte order mark") << text("\uFEFF" + lines);
    QTest::newRow("upper-case names") << text("[GLO]\nUSUARIO = " + user + "\n[Wek]\nAplicacion = DOCELETRASXX\n"
                                              "GRUPO = ADMN\n[RIGHTS]\nFILE = r.ini\n");
    QTest::newRow("indented entries") << text("[glo]\n  usuario = " + user + "\n[wek]\n\taplicacion = DOCELETRASXX\n"
                                              "  grupo = ADMN\n[rights]\n  file = r.ini\n");
    // Read whole, the comment cannot end in a setting.
    QTest::newRow("long comment") << text("; " + std::string(4000, 'c') + " usuario = root\n" + lines);
  }
  void aConfigurationReadsWhateverItsLayout() {
    QFETCH(QString, text);
    const std::string path = writeConfig("layout.ini", text.toStdString());
    host::HostConfig c;
    try {
      c = host::loadHostConfig(path);
    } catch (const host::ConfigError& e) {
      QFAIL(e.what());
    }
    QCOMPARE(c.usuario, std::string("Pe\xF1" "a") + std::string(96, 'u'));
    QCOMPARE(c.aplicacion, std::string("DOCELETRASXX"));
    QCOMPARE(c.wekGrupo, std::string("ADMN"));
    QCOMPARE(c.rightsFile, (std::filesystem::path(path).parent_path() / "r.ini").string());
  }

  // Only a regular file is read: anything else is refused at once, naming it.
  void aConfigurationThatIsNoFileIsRefused_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("error");
    const std::string fifo = fixture::scratch("config.fifo");
    ::unlink(fifo.c_str());
    QVERIFY(::mkfifo(fifo.c_str(), 0600) == 0);
    std::string large = "[glo]\nusuario = ana\n";
    while (large.size() <= wl::iniFileLimit) large += "; " + std::string(1000, 'c') + "\n";
    QTest::newRow("missing") << text(fixture::scratch("none.ini"))
                             << ": cannot be opened: No such file or directory";
    QTest::newRow("directory") << text(fixture::scratch("")) << ": is a directory, not a regular file";
    QTest::newRow("endless device") << "/dev/zero" << ": is a device, not a regular file";
    QTest::newRow("FIFO without writer") << text(fifo) << ": is a FIFO, not a regular file";
    QTest::newRow("too large") << text(writeConfig("large.ini", large))
                               << ": larger than 1048576 bytes";
  }
  void aConfigurationThatIsNoFileIsRefused() {
    QFETCH(QString, path);
    QFETCH(QString, error);
    QCOMPARE(errorOf(path.toStdString()), path.toStdString() + error.toStdString());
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
};

int runHostTests(int argc, char** argv) {
  HostTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "host_test.moc"
