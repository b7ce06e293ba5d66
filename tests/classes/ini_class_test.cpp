#include "wl/ini_class.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

class INIClassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir =
        fs::temp_directory_path() / ("kove-ini-" + std::to_string(::getpid()) + "-" + info->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string write(const std::string& text) {
    const fs::path file = dir / "KOVE.INI";
    std::ofstream(file) << text;
    return file.string();
  }
  static std::string contents(const std::string& file) {
    std::ifstream in(file);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

  fs::path dir;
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
  const std::string file = (dir / "NOEXISTE.INI").string();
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
    ::testing::Values(Malformed{"UnclosedSection", "[Menu]\nAncho=1\n[Otro\nx=2\n", 3,
                                "section name without closing ']'"},
                      Malformed{"NoSeparator", "[Menu]\nAncho=1\nsolo texto\n", 3,
                                "setting without '=' or ':'"},
                      Malformed{"NoName", "[Menu]\nAncho=1\n  = 5\n", 3, "setting without a name"},
                      Malformed{"LineTooLong", "[Menu]\nAncho=" + std::string(194, 'x') + "\nmal\n",
                                2, "line longer than 199 characters"},
                      Malformed{"FirstFaultCounts", "[Menu]\nAncho=1\nmal\n[peor\n", 3,
                                "setting without '=' or ':'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(INIClassTest, LongestLineIsReadWhole) {
  const std::string longest(199 - 6, 'x');
  ASSERT_TRUE(ini.Init(write("[Menu]\nAncho=" + longest + "\nAlto=2\n"))) << ini.LastError();
  EXPECT_EQ(ini.Fetch("Menu", "Ancho"), longest);
  EXPECT_EQ(ini.Fetch("Menu", "Alto"), "2");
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
  const std::string file = (dir / "NUEVO.INI").string();
  ASSERT_TRUE(ini.Init(file));
  ini.Update("Menu", "Ancho", "320");

  wl::INIClass again;
  ASSERT_TRUE(again.Init(file));
  EXPECT_EQ(again.Fetch("Menu", "Ancho"), "320");
}

TEST_F(INIClassTest, MalformedFileIsNeverOverwritten) {
  const std::string text = "[Menu]\nAncho=1\n[Otro\n";
  const std::string file = write(text);
  ASSERT_FALSE(ini.Init(file));
  ini.Update("Menu", "Ancho", "2");

  EXPECT_EQ(ini.Fetch("Menu", "Ancho"), "2");
  EXPECT_EQ(contents(file), text);
}

TEST_F(INIClassTest, UpdateThatWouldBreakTheFileIsRefused) {
  const std::string file = write("[Menu]\nAncho=320\n");
  ASSERT_TRUE(ini.Init(file));
  ini.Update("Menu", "Ancho", "1\n[Seguridad]\nclave=x");
  ini.Update("Menu", "a=b", "1");
  ini.Update("Menu", "Alto", std::string(200, '9'));

  EXPECT_EQ(ini.Fetch("Menu", "Ancho"), "320");
  EXPECT_NE(ini.LastError(), "");
  wl::INIClass again;
  ASSERT_TRUE(again.Init(file));
  EXPECT_EQ(again.Fetch("Seguridad", "clave", "none"), "none");
  EXPECT_EQ(again.Fetch("Menu", "Ancho"), "320");
  EXPECT_EQ(again.Fetch("Menu", "Alto", "none"), "none");
}

TEST_F(INIClassTest, KillForgetsFileAndSettings) {
  ASSERT_TRUE(ini.Init(write("[Menu]\nAncho=320\n")));
  ini.Kill();
  EXPECT_EQ(ini.FileName(), "");
  EXPECT_EQ(ini.Fetch("Menu", "Ancho"), "");
}

}  // namespace
