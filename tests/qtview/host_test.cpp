// The host's configuration file and scripts.
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "denta/session.hpp"
#include "fixture.hpp"
#include "font_config_warmup.hpp"
#include "host_config.hpp"
#include "host_window.hpp"
#include "module_library.hpp"
#include "rt/journal.hpp"
#include "script.hpp"
#include "wek40/wek40.hpp"
#include "wl/ini_reader.hpp"

namespace {

// The stream is a temporary that closes at the end of its statement, so the file is complete when
// its path is returned. A second call with the same name replaces the text.
std::string writeConfig(const std::string& name, const std::string& text) {
  const std::string path = fixture::scratch(name);
  std::ofstream(path) << text;
  return path;
}

// Reads the bytes as UTF-8 and takes their number from the string, so a NUL inside a test text is
// kept.
QString text(const std::string& s) { return QString::fromStdString(s); }

// Turns the outcome into text that can be compared. Only a ConfigError is caught; another
// exception passes on and fails the case.
std::string errorOf(const std::string& path) {
  try {
    host::loadHostConfig(path);
  } catch (const host::ConfigError& e) {
    return e.what();
  }
  return "no error";
}

// Plays a script on the headless backend with the test's module; what it printed,
// and its error in *error ("" when none). The view's backend is back afterwards.
std::string play(const std::string& text, std::string* error) {
  const auto view = rt::backend();
  std::string printed;
  error->clear();
  {
    // The sink collects every printed line in one string, each followed by a line feed, which is
    // why the tests can look for a whole line between two of them.
    host::ScriptPlayer player(fixture::launcher(), [&printed](const std::string& s) { printed += s + "\n"; });
    try {
      // The second \"s\" stands in for the file name, so errors begin with s: and the number of
      // the script line.
      player.play(host::parseScriptText(text, "s"), "s");
    } catch (const host::ScriptError& e) {
      *error = e.what();
    }
    // Also done after a script that stopped half-way, which may have left windows open. It comes
    // while the player still exists, and the view's backend is put back only once the player is
    // gone.
    fixture::closeAll();
  }
  rt::setBackend(view);
  return printed;
}

// The test's rights file with lines added while it lives.
class RightsFor {
 public:
  // Writes just the given text to a file of its own and loads it, so a test has to name every
  // right it needs.
  explicit RightsFor(const std::string& text) {
    const std::string path = fixture::scratch("other-rights.ini");
    std::ofstream(path) << text;
    wek40::loadRightsFile(path);
  }
  // Loads the shared rights file again when the scope ends, even when a failed check leaves the
  // test early. A copy would do this too soon, so copying is ruled out.
  ~RightsFor() { wek40::loadRightsFile(fixture::scratch("rights.ini")); }
  RightsFor(const RightsFor&) = delete;
  RightsFor& operator=(const RightsFor&) = delete;
};

}  // namespace

class HostTest : public QObject {
  Q_OBJECT

 private slots:
  // Unlike the other test classes this one closes no windows here; the cases that open some see to
  // it themselves, mostly through play().
  void cleanup() { fixture::endOnFailure(); }

  // Loaded lazily, a library linked to bind at load is still refused whole when a
  // function it calls is missing, before any of its code can run.
  void aLibraryMissingAFunctionIsRefusedAtLoad() {
    try {
      const host::SharedLibrary library(KOVE_UNRESOLVED_LIBRARY);
      QFAIL("the library was loaded");
    } catch (const host::ModuleError& e) {
      const std::string what = e.what();
      QVERIFY2(what.find("cannot be loaded") != std::string::npos, e.what());
      // The message must name the missing function as well, since the failure alone would not tell
      // which one to look for.
      QVERIFY2(what.find("kove_nowhere_defined") != std::string::npos, e.what());
    }
  }

  // The fonts are read off the thread that loads Qt, and read once the warm-up is over.
  void theFontsAreReadOnAThreadOfTheirOwn() {
    { const host::FontConfigWarmup fonts(KOVE_FONT_CONFIG_FIXTURE); }
    // The warm-up lived only in the block above, so its destructor has run before the counts are
    // read through this second handle on the same library.
    const host::SharedLibrary library(KOVE_FONT_CONFIG_FIXTURE);
    QCOMPARE(library.symbol<int (*)()>("kove_fixture_reads")(), 1);
    QVERIFY(!library.symbol<bool (*)()>("kove_fixture_read_on_main_thread")());
  }

  // A system without the library still starts the window mode.
  void aMissingFontLibraryIsNoError_data() {
    QTest::addColumn<QString>("library");
    QTest::newRow("no such file") << QStringLiteral("/nonexistent/libfontconfig.so.1");
    // A library that loads but has no font functions, so the failure comes at looking up a
    // function and not at opening the file as in the row before.
    QTest::newRow("no font reading in it") << QStringLiteral("libm.so.6");
  }
  void aMissingFontLibraryIsNoError() {
    QFETCH(QString, library);
    QVERIFY_THROWS_NO_EXCEPTION(host::FontConfigWarmup{library.toStdString()});
  }

  void aGoodConfigurationNamesItsRightsBesideIt() {
    const std::string path = writeConfig("good.ini",
                                         "[glo]\nusuario = Ana Peña\nqvaria = -7\n"
                                         "[wek]\naplicacion = HOJASVIDA\nproceso = Rave:SlcEMP\n"
                                         "[menu]\nrequest = 2\n[rights]\nfile = sub/r.ini\n");
    const host::HostConfig c = host::loadHostConfig(path);
    // The literal is cut in two because a hexadecimal escape takes every hex digit that follows,
    // and the a would be read as part of it.
    QCOMPARE(c.session.usuario, std::string("Ana Pe\xF1" "a"));  // Windows-1252 once read
    QCOMPARE(c.session.qvaria, -7);
    QCOMPARE(c.request, BYTE{2});
    QCOMPARE(c.session.proceso, std::string("Rave:SlcEMP"));
    // A relative name is taken from the folder of the configuration file, not from the directory
    // the program was started in.
    QCOMPARE(c.rightsFile, (std::filesystem::path(path).parent_path() / "sub/r.ini").string());
  }

  // Each error gives the line where the trouble is, with blank lines and headers counted. Only the
  // last row has no number, since a missing setting belongs to no line.
  void aBadConfigurationSaysWhereAndWhat_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    QTest::newRow("unknown section") << "[rights]\nfile = r.ini\n[otra]\nx = 1\n" << ":3: unknown section [otra]";
    // The header alone is enough to be refused, so a misspelt section is found even before it has
    // any entry.
    QTest::newRow("empty unknown section") << "[rights]\nfile = r.ini\n[otra]\n" << ":3: unknown section [otra]";
    QTest::newRow("unknown key") << "[glo]\nusuario = a\nclave = b\n" << ":3: unknown key 'clave' in [glo]";
    QTest::newRow("key outside a section") << "usuario = a\n" << ":1: 'usuario' outside a section";
    // Thirteen letters, one more than fits. The two rows below are also one over their limits: 101
    // characters for 100 and five for four.
    QTest::newRow("too long") << "[wek]\naplicacion = TRECELETRASSS\n"
                              << ":2: [wek] aplicacion is longer than 12 characters";
    QTest::newRow("user name too long") << text("[wek]\nusuario = " + std::string(101, 'U') + "\n")
                                        << ":2: [wek] usuario is longer than 100 characters";
    QTest::newRow("group too long") << "[wek]\ngrupo = ADMIN\n" << ":2: [wek] grupo is longer than 4 characters";
    // The session keeps its texts in Windows-1252, which has no s with a comma below, so the name
    // is refused instead of being changed.
    QTest::newRow("letter Windows-1252 lacks") << text("[glo]\nusuario = an\u0219\n")
                                               << ":2: [glo] usuario is not UTF-8 or holds a character";
    QTest::newRow("set twice") << "[wek]\nusuario = ana\n[glo]\n[wek]\nUsuario = root\n"
                               << ":5: [wek] usuario is set twice (first at line 2)";
    QTest::newRow("request out of range") << "[menu]\n\nrequest = 300\n" << ":3: [menu] request: '300' is not a number";
    QTest::newRow("not a number") << "[glo]\nqvaria = doce\n" << ":2: [glo] qvaria: 'doce' is not a whole number";
    QTest::newRow("not a key line") << "[glo]\nusuario\n" << ":2: neither a [section] header nor a NAME = VALUE entry";
    // Some readers of such files take an indented line as the rest of the value above; here it is
    // an error, so nothing is joined to ana.
    QTest::newRow("indented line") << "[glo]\nusuario = ana\n    beto\n"
                                   << ":3: neither a [section] header nor a NAME = VALUE entry";
    QTest::newRow("colon separator") << "[glo]\nusuario : ana\n" << ":2: ':' does not separate a name from its value";
    QTest::newRow("comment after a value") << "[glo]\nusuario = ana ; touch x\n"
                                           << ":2: ';' or '#' after a blank (a comment takes a line of its own)";
    QTest::newRow("comment after a header") << "[glo] ; sesion\nusuario = ana\n" << ":1: ';' or '#' after a blank";
    // The length is given because a plain literal would end at the NUL: 6 for the header, 13 up to
    // ana, the NUL, 4 for root and the line feed make 25.
    QTest::newRow("NUL inside a value") << text(std::string("[glo]\nusuario = ana\0root\n", 25))
                                        << ":2: NUL character";
    QTest::newRow("carriage return inside a line") << "[glo]\nusuario = ana\rroot\n" << ":2: carriage return inside the line";
    // Two characters and 4095 more make 4097, one over the limit. The row below reaches the same
    // 4097 with 10 and 4087, so the CR LF after it is not what makes it too long.
    QTest::newRow("line too long") << text("; " + std::string(4095, 'c') + "\n") << ":1: line longer than 4096 bytes";
    QTest::newRow("line too long with CR LF") << text("[glo]\r\nusuario = " + std::string(4087, 'u') + "\r\n")
                                              << ":2: line longer than 4096 bytes";
    QTest::newRow("no rights file") << "[glo]\nusuario = a\n" << ": no rights file named";
  }
  void aBadConfigurationSaysWhereAndWhat() {
    // From here on the name text means the fetched column and hides the helper function of that
    // name.
    QFETCH(QString, text);
    QFETCH(QString, error);
    const std::string path = writeConfig("bad.ini", text.toStdString());
    const std::string got = errorOf(path);
    // Only the beginning is compared, so a row may leave out the rest of a long message. The path
    // in front shows that the error names its file.
    QVERIFY2(got.starts_with(path + error.toStdString()), got.c_str());
  }

  // Line ends, a byte order mark, letter case of the names and a long comment
  // change nothing; values exactly as wide as their variables are taken whole.
  void aConfigurationReadsWhateverItsLayout_data() {
    QTest::addColumn<QString>("text");
    // The n with a tilde takes two bytes in UTF-8 and one in Windows-1252, so this name fits its
    // 100 places only when it is measured after the conversion.
    const std::string user = "Pe\u00f1a" + std::string(96, 'u');  // 100 characters, 101 bytes
    const std::string lines = "[glo]\nusuario = " + user + "\n[wek]\naplicacion = DOCELETRASXX\ngrupo = ADMN\n"
                              "[rights]\nfile = r.ini\n";
    QTest::newRow("line feeds") << text(lines);
    QTest::newRow("CR LF") << text(lines).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    // Cuts off the last line feed, so the final entry ends with the file.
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
    // Declared outside the try so that the checks below can use it; QFAIL leaves the function when
    // the load throws.
    host::HostConfig c;
    try {
      c = host::loadHostConfig(path);
    } catch (const host::ConfigError& e) {
      QFAIL(e.what());
    }
    // Every layout has to give the same four values, with the converted letter now a single byte.
    QCOMPARE(c.session.usuario, std::string("Pe\xF1" "a") + std::string(96, 'u'));
    QCOMPARE(c.session.aplicacion, std::string("DOCELETRASXX"));
    QCOMPARE(c.session.wekGrupo, std::string("ADMN"));
    QCOMPARE(c.rightsFile, (std::filesystem::path(path).parent_path() / "r.ini").string());
  }

  // Only a regular file is read: anything else is refused at once, naming it.
  void aConfigurationThatIsNoFileIsRefused_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("error");
    // Opening a FIFO for reading waits until someone opens it for writing, so a loader that opened
    // it like a file would hang here. One left by an earlier run is removed first, as mkfifo fails
    // on a name that exists.
    const std::string fifo = fixture::scratch("config.fifo");
    ::unlink(fifo.c_str());
    QVERIFY(::mkfifo(fifo.c_str(), 0600) == 0);
    // Starts with valid entries and grows by comment lines of 1003 bytes until it passes the
    // limit, so its size is the only thing wrong with it.
    std::string large = "[glo]\nusuario = ana\n";
    while (large.size() <= wl::iniFileLimit) large += "; " + std::string(1000, 'c') + "\n";
    QTest::newRow("missing") << text(fixture::scratch("none.ini"))
                             << ": cannot be opened: No such file or directory";
    // An empty name gives the scratch folder itself.
    QTest::newRow("directory") << text(fixture::scratch("")) << ": is a directory, not a regular file";
    QTest::newRow("endless device") << "/dev/zero" << ": is a device, not a regular file";
    QTest::newRow("FIFO without writer") << text(fifo) << ": is a FIFO, not a regular file";
    QTest::newRow("too large") << text(writeConfig("large.ini", large))
                               << ": larger than 1048576 bytes";
  }
  void aConfigurationThatIsNoFileIsRefused() {
    QFETCH(QString, path);
    QFETCH(QString, error);
    // The whole message is compared here, not just its beginning, so nothing may follow the
    // reason.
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
    // The largest number allowed is that of a signed 32-bit integer. The value must be reported
    // and not cut down to one that fits; the hexadecimal row asks the same of the other notation.
    QTest::newRow("post too large") << "open\npost 99999999999\n"
                                    << "s:2: post: '99999999999' is not a number from 1 to 2147483647";
    QTest::newRow("post hex too large") << "post 0xFFFFFFFFFF\n" << "s:1: post: '0xFFFFFFFFFF' is not a number";
    QTest::newRow("resize too large") << "resize 99999999999 5\n" << "s:1: resize: '99999999999' is not a number";
    QTest::newRow("resize not a number") << "resize 10 diez\n" << "s:1: resize: 'diez' is not a number";
    QTest::newRow("key too large") << "key 99999999999\n" << "s:1: key: unknown key '99999999999'";
    QTest::newRow("nth not a number") << "choose ?List1 Registro #dos\n" << "s:1: choose: '#dos' is not a number";
    // The number after # counts from 1, so #0 names no window.
    QTest::newRow("nth zero") << "use P1$WINDOW #0\n" << "s:1: use: '#0' is not a number";
    QTest::newRow("timeout zero") << "timeout 0\n" << "s:1: timeout: '0' is not a number from 1 to 3600";
    QTest::newRow("open what") << "open maybe\n" << "s:1: open: open, or open refused";
    // The first variable is known and only the second is not, so the error must name the one that
    // failed.
    QTest::newRow("unknown variable") << "session WEK:PROCESO GLO:CLAVE\n" << "s:1: session: no session variable GLO:CLAVE";
    // The password is refused with the same words as a variable that does not exist.
    QTest::newRow("password not shown") << "session GLO:PASSWORD\n" << "s:1: session: no session variable";
    // The length of 12 keeps the NUL, which comes after clo on the second line, inside the text.
    QTest::newRow("NUL byte") << QString::fromLatin1("open\nclo\0se\n", 12) << "s:2: a NUL byte is not text";
  }
  void aBadScriptSaysWhereAndWhat() {
    QFETCH(QString, text);
    QFETCH(QString, error);
    try {
      host::parseScriptText(text.toStdString(), "s");
      QFAIL("no error");
    } catch (const host::ScriptError& e) {
      // A row gives only as much of the message as it needs, since the beginning is what is
      // compared.
      QVERIFY2(std::string(e.what()).starts_with(error.toStdString()), e.what());
    }
  }

  void aScriptReadsItsLinesAndNumbersOneWay() {
    const std::vector<host::ScriptStep> steps =
        host::parseScriptText("\xEF\xBB\xBFopen\r\n  # indented note\r\n\tresize 0x10 12\r\n", "s");
    QCOMPARE(steps.size(), std::size_t{2});
    QCOMPARE(steps[0].command, std::string("open"));
    // The comment makes no step but still counts as a line.
    QCOMPARE(steps[1].line, 3);
    // Asks for the first argument within 1 to 100; 0x10 is read as hexadecimal and gives 16.
    QCOMPARE(host::scriptNumber(steps[1], 0, 1, 100, "s:3"), 16LL);
    QCOMPARE(host::scriptNumber(steps[1], 1, 1, 100, "s:3"), 12LL);
    QCOMPARE(steps[1].args[1], std::string("12"));  // no carriage return left
  }

  void aScriptFileIsARegularFileOfBoundedSize_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("error");
    const std::string big = fixture::scratch("big.kvs");
    // One byte more than allowed, and all of it a comment, so only the length can be the reason
    // for the error.
    std::ofstream(big) << std::string(host::maxScriptBytes + 1, '#');
    QTest::newRow("folder") << QString::fromStdString(fixture::scratch("")) << "not a regular file";
    QTest::newRow("device") << "/dev/zero" << "not a regular file";
    // A missing file gets the same words as a folder or a device.
    QTest::newRow("missing") << QString::fromStdString(fixture::scratch("none.kvs")) << "not a regular file";
    QTest::newRow("too long") << QString::fromStdString(big) << "longer than 1048576 bytes";
  }
  void aScriptFileIsARegularFileOfBoundedSize() {
    QFETCH(QString, path);
    QFETCH(QString, error);
    try {
      host::parseScript(path.toStdString());
      QFAIL("no error");
    } catch (const host::ScriptError& e) {
      QCOMPARE(std::string(e.what()), path.toStdString() + ": " + error.toStdString());
    }
  }

  // These scripts read without error and fail only when a step is carried out, so the lines before
  // the failing one have already been played.
  void aScriptStepThatCannotRunSaysWhereAndWhat_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");   // how the error begins
    QTest::addColumn<QString>("detail");  // and what it says further on
    QTest::newRow("post with no menu") << "post 99999\n" << "s:1: no menu window is open" << "";
    QTest::newRow("no second menu") << "open\nuse P1$WINDOW #2\n" << "s:2: 1 windows P1$WINDOW are open, not 2" << "";
    QTest::newRow("a label not open") << "open\nuse Hup:BrwTHY\n" << "s:2: no open window Hup:BrwTHY" << "";
    QTest::newRow("press a list") << "open\npress ?List1\n" << "s:2: press: press on field" << "?List1 is a list";
    QTest::newRow("tick a button") << "open\ntick ?Button7 on\n" << "s:2: tick: tick on field"
                                   << "?Button7 is a button";
    // AltF12 brings up the version box, and a window waiting for an answer never turns idle; the
    // step must say so instead of running into its timeout.
    QTest::newRow("wait idle on a box") << "open\nkey AltF12\nwait idle\n" << "s:3: window "
                                        << "cannot become idle while its message box waits for an answer: "
                                           "message \"KOVE VERSION 4.0\"";
    // No step is at fault when the script ends with a box still open, so the error has no line
    // number.
    QTest::newRow("ends with a box") << "open\nkey AltF12\n" << "s: at the end: window "
                                     << "message \"KOVE VERSION 4.0\"";
    // The short timeout keeps the wait for the menu's end from holding up the tests.
    QTest::newRow("response of an open menu") << "timeout 1\nopen\nresponse\n" << "s:3: the menu has not ended"
                                              << "";
  }
  void aScriptStepThatCannotRunSaysWhereAndWhat() {
    QFETCH(QString, text);
    QFETCH(QString, error);
    QFETCH(QString, detail);
    std::string got;
    play(text.toStdString(), &got);
    QVERIFY2(got.starts_with(error.toStdString()), got.c_str());
    // The detail is looked for anywhere in the message, because the text before it holds numbers
    // that may vary. An empty detail is found in every string.
    QVERIFY2(got.find(detail.toStdString()) != std::string::npos, got.c_str());
  }

  void aRefusedMenuIsExpectedAndLeavesItsResponse() {
    // Allows the menu to a user other than the one in the session, which is what gets it refused.
    // The usual rights come back when this goes out of scope.
    RightsFor nobody("[user otro]\nallow = Kove:TreeApp\n");
    std::string error;
    const std::string printed = play("open refused\nsession WEK:PROCESO wek:a_adi\n", &error);
    // With refused in the script the refusal is the expected outcome, so there is no error and the
    // steps after it still run.
    QCOMPARE(error, std::string());
    QVERIFY2(printed.starts_with("GlobalResponse "), printed.c_str());
    QVERIFY2(printed.find("\nWEK:PROCESO = \"Kove:TreeApp\"\nWEK:A_ADI = \"0\"\n") != std::string::npos,
             printed.c_str());
    // The first printed line holds the response. The second script opens the menu without
    // expecting a refusal, and its error has to repeat that same response.
    const std::string response = printed.substr(0, printed.find('\n'));
    play("open\n", &error);
    QVERIFY2(error.starts_with("s:1: the menu was refused, " + response), error.c_str());
  }

  // The opposite case: under the usual rights the menu opens, and a script that expected a refusal
  // has to fail. play closes the menu it leaves behind.
  void aMenuThatOpensIsNotRefused() {
    std::string error;
    play("open refused\n", &error);
    QVERIFY2(error.starts_with("s:1: the menu was not refused"), error.c_str());
  }

  void aHiddenButtonCannotBePressed() {
    // The user may open the menu, but the rule for ?Button7 hides that one button, so the script
    // gets as far as its second line.
    RightsFor hidden("[user prueba]\nrights = Kove:TreeApp 1 1 1 0\n[procedure Kove:TreeApp]\noptions = 1\n"
                     "control = ?Button7, ADM, \"1 \"\n");
    std::string error;
    play("open\npress ?Button7\n", &error);
    QVERIFY2(error.starts_with("s:2: press: press on field") && error.find("?Button7 is hidden") != std::string::npos,
             error.c_str());
  }

  void enterOnASelectedTreeRowStartsItsOption() {
    // The journal is shared by all cases, and the count below must see only the entries of this
    // one.
    rt::journal().clear();
    std::string error;
    // select only marks the second row named Registro, and it is the Enter after it that starts
    // the option. After the option closes, use goes back to the menu, Home moves to the first row,
    // and the show that follows prints it with the mark.
    const std::string printed = play("open\npress ?Button7\nwait idle\n"
                                     "select ?List1 \"Registro\" #2\nwait idle\nkey Enter\n"
                                     "wait window Hup:BrwTHY\nclose\nwait closed\n"
                                     "use P1$WINDOW #1\nkey Home\nwait idle\nshow\nclose\nwait closed\nresponse\n",
                                     &error);
    QCOMPARE(error, std::string());
    QCOMPARE(fixture::journalCount("START", "Hup:BrwTHY"), 1);
    QVERIFY2(printed.find("> row 1 ") != std::string::npos, printed.c_str());
    // Printed by the last step, which can succeed only after the menu has closed.
    QVERIFY2(printed.find("\nGlobalResponse ") != std::string::npos, printed.c_str());
  }

  void everyShippedScriptReads() {
    // Counted so that an empty or wrong folder fails the test instead of passing with nothing
    // read.
    int scripts = 0;
    for (const auto& entry : std::filesystem::directory_iterator(KOVE_SCRIPTS_DIR)) {
      if (entry.path().extension() != ".kvs") continue;
      ++scripts;
      try {
        // The scripts are only read, not played, so this finds errors of form but none that show
        // up in a running menu.
        QVERIFY(!host::parseScript(entry.path().string()).empty());
      } catch (const host::ScriptError& e) {
        QFAIL(e.what());
      }
    }
    QVERIFY(scripts > 0);
  }

  void aScriptPlaysTheMenuHeadless() {
    // Kept so that the view's backend can be put back after the player, in its own block below,
    // has been destroyed.
    const auto view = rt::backend();
    rt::journal().clear();
    std::string printed;
    {
      host::ScriptPlayer player(fixture::launcher(), [&printed](const std::string& s) { printed += s + "\n"; });
      // choose starts the option in one step, where the earlier case uses select and Enter. The
      // box brought up by AltF12 has to be answered before the menu can be closed.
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
    // One entry for the request to start the option and, below, one for the procedure itself; a
    // second of either would mean that it was started twice.
    QCOMPARE(fixture::journalCount("START", "Hup:BrwTHY"), 1);
    QCOMPARE(fixture::journalCount("PROC", "Hup:BrwTHY"), 1);
    for (const rt::JournalEntry& e : rt::journal().entries()) {
      // Every line is searched, whichever call wrote it, because one entry holding this text is
      // enough to fail.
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
    // Attached before the frame is left, as the signal is expected during the action itself and
    // the checks below do not wait.
    QSignalSpy left(&frame, &host::HostWindow::left);
    if (how == QStringLiteral("Salir")) {
      const auto actions = frame.findChildren<QAction*>();
      // The text is compared with its & mark, as the action holds it.
      const auto salir = std::find_if(actions.begin(), actions.end(),
                                      [](QAction* a) { return a->text() == QStringLiteral("&Salir"); });
      QVERIFY(salir != actions.end());
      (*salir)->trigger();
    } else if (how == QStringLiteral("Ctrl+Q")) {
      QTest::keyClick(&frame, Qt::Key_Q, Qt::ControlModifier);
    } else {
      frame.close();
    }
    // Exactly one signal, whichever way was taken: an exit action that also closes the frame must
    // not announce it twice.
    QCOMPARE(left.count(), 1);
    QVERIFY(!frame.isVisible());
  }
};

// Starts only this class and returns how many of its cases failed.
int runHostTests(int argc, char** argv) {
  HostTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "host_test.moc"
