#include "wl/ini_class.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>

#include "temp_folder.hpp"
#include "wl/ini_reader.hpp"

namespace {

using testing_support::readFile;

class INIClassTest : public ::testing::Test {
 protected:
  std::string write(const std::string& text) { return folder.write("KOVE.INI", text).string(); }

  testing_support::TempFolder folder;
  wl::INIClass ini;
};

TEST_F(INIClassTest, ReadsSettingsWhateverTheLetterCase) {
  const std::string file = write(
      "; ajustes del menu\n"
      "[Menu]\n"
      "  Ancho = 320\n"
      "  Alto = 200\n"
      "Titulo=Sistema de Hojas de Vida\n"
      "\n"
      "[Otro]\n"
      "ancho=10\n");
  ASSERT_TRUE(ini.Init(file, 0, 0)) << ini.LastError();

  EXPECT_EQ(ini.FileName(), file);
  EXPECT_EQ(ini.LastError(), "");
  EXPECT_EQ(ini.Fetch("menu", "ANCHO"), "320");
  EXPECT_EQ(ini.Fetch("Menu", "Titulo"), "Sistema de Hojas de Vida");
  EXPECT_EQ(ini.Fetch("Otro", "Ancho"), "10");
  EXPECT_EQ(ini.Fetch("Menu", "alto"), "200");  // an indented line is a setting of its own
  EXPECT_EQ(ini.Fetch("Menu", "Fondo", "-1"), "-1");
  EXPECT_EQ(ini.Fetch("Nada", "Ancho"), "");
}

TEST_F(INIClassTest, MissingFileIsFineAndHoldsNoSettings) {
  const std::string file = (folder.path() / "NOEXISTE.INI").string();
  EXPECT_TRUE(ini.Init(file));
  EXPECT_EQ(ini.LastError(), "");
  EXPECT_EQ(ini.FileName(), file);
  EXPECT_EQ(ini.Fetch("Menu", "Ancho", "x"), "x");
}

struct Malformed {
  const char* name;
  std::string text;
  int line;
  const char* what;
};

void PrintTo(const Malformed& c, std::ostream* os) { *os << c.name; }

class INIClassMalformed : public INIClassTest, public ::testing::WithParamInterface<Malformed> {};

TEST_P(INIClassMalformed, InitFailsNamingFileLineAndFault) {
  const Malformed& c = GetParam();
  const std::string file = write(c.text);

  EXPECT_FALSE(ini.Init(file));
  EXPECT_EQ(ini.LastError(), file + ":" + std::to_string(c.line) + ": " + c.what);
  // Nothing half-read is kept.
  EXPECT_EQ(ini.Fetch("Menu", "Ancho", "none"), "none");
}

INSTANTIATE_TEST_SUITE_P(
    Files, INIClassMalformed,
    ::testing::Values(
        Malformed{"UnclosedSection", "[Menu]\nAncho=1\n[Otro\nx=2\n", 3, "section header without ']'"},
        Malformed{"NoSeparator", "[Menu]\nAncho=1\nsolo texto\n", 3,
                  "neither a [section] header nor a NAME = VALUE entry (no line continues another)"},
        Malformed{"IndentedLineDoesNotContinue", "[Menu]\nAncho=1\n   2\n", 3,
                  "neither a [section] header nor a NAME = VALUE entry (no line continues another)"},
        Malformed{"ColonIsNoSeparator", "[Menu]\nAncho: 1\n", 2,
                  "':' does not separate a name from its value: write NAME = VALUE"},
        Malformed{"NoName", "[Menu]\nAncho=1\n  = 5\n", 3, "entry without a name"},
        Malformed{"CommentAfterValue", "[Menu]\nAncho=1 ;ancho\n", 2,
                  "';' or '#' after a blank (a comment takes a line of its own)"},
        Malformed{"NulInsideLine", std::string("[Menu]\nAncho=1\0 9\n", 17), 2, "NUL character"},
        Malformed{"SetTwice", "[Menu]\nAncho=1\n[Otro]\nx=1\n[MENU]\nancho=2\n", 6,
                  "'ancho' is set twice in [MENU]"},
        Malformed{"LineTooLong", "[Menu]\nAncho=" + std::string(4091, 'x') + "\nmal\n", 2,
                  "line longer than 4096 bytes"},
        Malformed{"FirstFaultCounts", "[Menu]\nAncho=1\nmal\n[peor\n", 3,
                  "neither a [section] header nor a NAME = VALUE entry (no line continues another)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(INIClassTest, LongestLineIsReadWhole) {
  const std::string longest(4096 - 6, 'x');
  ASSERT_TRUE(ini.Init(write("[Menu]\r\nAncho=" + longest + "\r\nAlto=2"))) << ini.LastError();
  EXPECT_EQ(ini.Fetch("Menu", "Ancho"), longest);
  EXPECT_EQ(ini.Fetch("Menu", "Alto"), "2");
}

TEST_F(INIClassTest, OnlyARegularFileIsRead) {
  EXPECT_FALSE(ini.Init(folder.path().string()));
  EXPECT_EQ(ini.LastError(), folder.path().string() + ": is a directory, not a regular file");
  EXPECT_FALSE(ini.Init("/dev/zero"));
  EXPECT_EQ(ini.LastError(), "/dev/zero: is a device, not a regular file");
}

TEST_F(INIClassTest, UpdateIsWrittenBackAndReadAgain) {
  const std::string file = write("[Menu]\nAncho=320\n");
  ASSERT_TRUE(ini.Init(file));
  ini.Update("Menu", "Alto", "200");
  ini.Update("Vista", "Modo", "arbol");
  EXPECT_EQ(ini.Fetch("menu", "alto"), "200");

  wl::INIClass again;
  ASSERT_TRUE(again.Init(file)) << again.LastError();
  EXPECT_EQ(again.Fetch("Menu", "Ancho"), "320");
  EXPECT_EQ(again.Fetch("Menu", "Alto"), "200");
  EXPECT_EQ(again.Fetch("Vista", "Modo"), "arbol");
}

TEST_F(INIClassTest, UpdateCreatesAMissingFile) {
  const std::string file = (folder.path() / "NUEVO.INI").string();
  ASSERT_TRUE(ini.Init(file));
  ini.Update("Menu", "Ancho", "320");

  wl::INIClass again;
  ASSERT_TRUE(again.Init(file));
  EXPECT_EQ(again.Fetch("Menu", "Ancho"), "320");
}

// A settings file is written as every file is: never through a link (read
// through one, it is still not written), and a failure says why.
TEST_F(INIClassTest, UpdateNeitherFollowsNorReplacesALink) {
  const auto target = folder.write("target.ini", "[Menu]\nAncho=320\n");
  const auto link = folder.path() / "KOVE.INI";
  std::filesystem::create_symlink(target, link);
  ASSERT_TRUE(ini.Init(link.string())) << ini.LastError();
  ini.Update("Menu", "Alto", "200");
  EXPECT_EQ(ini.LastError(), link.string() + ": cannot be written: it is a symbolic link, not a regular file");
  EXPECT_EQ(readFile(target), "[Menu]\nAncho=320\n");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
}

TEST_F(INIClassTest, UpdateInAMissingFolderSaysWhy) {
  const std::string file = (folder.path() / "none" / "KOVE.INI").string();
  ASSERT_TRUE(ini.Init(file));
  ini.Update("Menu", "Ancho", "320");
  EXPECT_EQ(ini.LastError(), file + ": cannot be written: " + std::strerror(ENOENT));
  EXPECT_EQ(ini.Fetch("Menu", "Ancho"), "320");
}

TEST_F(INIClassTest, MalformedFileIsNeverOverwritten) {
  const std::string text = "[Menu]\nAncho=1\n[Otro\n";
  const std::string file = write(text);
  ASSERT_FALSE(ini.Init(file));
  ini.Update("Menu", "Ancho", "2");

  EXPECT_EQ(ini.Fetch("Menu", "Ancho"), "2");
  EXPECT_EQ(readFile(file), text);
}

// What Update stores reads back from the file exactly as it was given.
struct Setting {
  const char* name;
  std::string section, key, value;
};
void PrintTo(const Setting& c, std::ostream* os) { *os << c.name; }

class INIClassRoundTrip : public INIClassTest, public ::testing::WithParamInterface<Setting> {};

TEST_P(INIClassRoundTrip, ReadsBackAsWritten) {
  const Setting& c = GetParam();
  const std::string file = write("[Menu]\nAncho=320\n");
  ASSERT_TRUE(ini.Init(file));
  ini.Update(c.section, c.key, c.value);
  ASSERT_EQ(ini.LastError(), "");

  wl::INIClass again;
  ASSERT_TRUE(again.Init(file)) << again.LastError();
  EXPECT_EQ(again.Fetch(c.section, c.key, "none"), c.value);
  EXPECT_EQ(again.Fetch("Menu", "Ancho"), "320");
}

INSTANTIATE_TEST_SUITE_P(
    Settings, INIClassRoundTrip,
    ::testing::Values(
        Setting{"Plain", "Vista", "Modo", "arbol"},
        Setting{"BlanksInside", "Vista", "Titulo", "Sistema de Hojas  de Vida"},
        Setting{"EqualsAndColonInValue", "Vista", "Filtro", "a=b: c"},
        Setting{"SemicolonNotAfterBlank", "Vista", "Lista", "uno;dos#tres"},
        Setting{"QuotesKept", "Vista", "Texto", "\"1 \""},
        Setting{"EmptyValue", "Vista", "Nada", ""},
        Setting{"OutsideAnySection", "", "Suelto", "1"},
        Setting{"BlankInsideSectionName", "Mi Vista", "Modo", "lista"},
        Setting{"LongSectionName", std::string(60, 'S'), "Modo", "lista"},
        Setting{"LongestSectionName", std::string(4094, 'S'), "Modo", "lista"},
        Setting{"LongestLine", "Vista", "Largo", std::string(4096 - 6, 'v')},
        Setting{"Windows1252Letters", "Vista", "Titulo", "Pe\xF1" "a"}),
    [](const auto& info) { return std::string(info.param.name); });

// A setting that would not read back as given is refused and leaves the file alone.
class INIClassRefusal : public INIClassTest, public ::testing::WithParamInterface<Setting> {};

TEST_P(INIClassRefusal, LeavesFileAndSettingsAlone) {
  const Setting& c = GetParam();
  const std::string text = "[Menu]\nAncho=320\n";
  const std::string file = write(text);
  ASSERT_TRUE(ini.Init(file));
  const std::string before = ini.Fetch(c.section, c.key, "none");
  ini.Update(c.section, c.key, c.value);

  EXPECT_NE(ini.LastError().find(" not stored: "), std::string::npos) << ini.LastError();
  EXPECT_EQ(ini.Fetch(c.section, c.key, "none"), before);
  EXPECT_EQ(readFile(file), text);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, INIClassRefusal,
    ::testing::Values(
        Setting{"BlankName", "Menu", "", "1"},
        Setting{"NameOfBlanks", "Menu", "  ", "1"},
        Setting{"NameStartingWithSemicolon", "Menu", ";Alto", "1"},
        Setting{"NameStartingWithHash", "Menu", "#Alto", "1"},
        Setting{"NameStartingWithBracket", "Menu", "[Alto", "1]"},
        Setting{"NameWithEquals", "Menu", "a=b", "1"},
        Setting{"NameWithColon", "Menu", "a:b", "1"},
        Setting{"BlankBeforeName", "Menu", " Alto", "1"},
        Setting{"BlankBeforeValue", "Menu", "Alto", " 1"},
        Setting{"BlankAfterValue", "Menu", "Alto", "1 "},
        Setting{"CommentInsideValue", "Menu", "Alto", "1 ;2"},
        Setting{"HashInsideValue", "Menu", "Alto", "1 #2"},
        Setting{"ValueStartingWithSemicolon", "Menu", "Alto", ";1"},
        Setting{"LineBreakInValue", "Menu", "Ancho", "1\n[Seguridad]\nclave=x"},
        Setting{"CarriageReturnInValue", "Menu", "Alto", "1\r2"},
        Setting{"NulInValue", "Menu", "Alto", std::string("1\0" "2", 3)},
        Setting{"ByteOrderMarkInName", "", "\xEF\xBB\xBF" "Alto", "1"},
        Setting{"BracketInSectionName", "Me]nu", "Alto", "1"},
        Setting{"BlankAroundSectionName", " Menu", "Alto", "1"},
        Setting{"LineTooLong", "Menu", "Alto", std::string(4096 - 4, '9')},
        Setting{"SectionNameTooLong", std::string(4095, 'S'), "Alto", "1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(INIClassTest, UpdateRefusesAFileOverItsSize) {
  // Settings as Update writes them, filling the largest file but for less than
  // the long setting below and more than the short one.
  std::string text = "[datos]\n";
  for (int n = 0; text.size() + 1100 <= wl::iniFileLimit; ++n)
    text += "k" + std::to_string(n) + "=" + std::string(1000, 'f') + "\n";
  const std::string value(4000, 'v');
  const std::string file = write(text);
  ASSERT_TRUE(ini.Init(file)) << ini.LastError();
  ini.Update("Datos", "corto", "1");
  ASSERT_EQ(ini.LastError(), "");
  ini.Update("Datos", "largo", value);

  EXPECT_NE(ini.LastError().find("larger than 1048576 bytes"), std::string::npos) << ini.LastError();
  EXPECT_EQ(ini.Fetch("Datos", "largo", "none"), "none");
  wl::INIClass again;
  ASSERT_TRUE(again.Init(file)) << again.LastError();
  EXPECT_EQ(again.Fetch("Datos", "corto"), "1");
  EXPECT_EQ(again.Fetch("Datos", "largo", "none"), "none");
}

TEST_F(INIClassTest, KillForgetsFileAndSettings) {
  ASSERT_TRUE(ini.Init(write("[Menu]\nAncho=320\n")));
  ini.Kill();
  EXPECT_EQ(ini.FileName(), "");
  EXPECT_EQ(ini.Fetch("Menu", "Ancho"), "");
}

}  // namespace
