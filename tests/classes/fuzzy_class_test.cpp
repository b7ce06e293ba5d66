#include "wl/fuzzy_class.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct FuzzyCase {
  const char* name;
  std::string text;
  std::string query;
  bool ignoreCase;
  bool wordOnly;
  int score;
};

void PrintTo(const FuzzyCase& c, std::ostream* os) {
  *os << '"' << c.query << "\" in \"" << c.text << '"' << (c.ignoreCase ? " ignoring case" : "")
      << (c.wordOnly ? " word only" : "");
}

class FuzzyMatch : public ::testing::TestWithParam<FuzzyCase> {};

TEST_P(FuzzyMatch, Scores) {
  const FuzzyCase& c = GetParam();
  wl::FuzzyClass matcher;
  matcher.Init();
  matcher.SetOption(wl::FuzzyClass::IgnoreCase, c.ignoreCase ? 1 : 0);
  matcher.SetOption(wl::FuzzyClass::WordOnly, c.wordOnly ? 1 : 0);
  EXPECT_EQ(matcher.Match(c.text, c.query), c.score);
}

const std::string oficios = "Oficios, Puestos o Cargos";

INSTANTIATE_TEST_SUITE_P(
    Cases, FuzzyMatch,
    ::testing::Values(
        FuzzyCase{"WholeQueryAtStart", oficios, "Oficios", false, false, 100},
        FuzzyCase{"WholeTextIsQuery", "Cursos", "Cursos", false, false, 100},
        FuzzyCase{"StartsALaterWord", oficios, "Puestos", false, false, 90},
        FuzzyCase{"InsideAWord", oficios, "uestos", false, false, 75},
        FuzzyCase{"WordStartBeatsEarlierInsideWord", "Subindice indice", "indice", false, false,
                  90},
        FuzzyCase{"LettersApart", "Estudios", "Eds", false, false, 60 * 3 / 8},
        FuzzyCase{"ShortestStretchCounts", "a-b a--b", "ab", false, false, 60 * 2 / 3},
        FuzzyCase{"LongSpreadNeverBelowOne", "a" + std::string(200, '-') + "b", "ab", false, false,
                  1},
        FuzzyCase{"CaseCountsByDefault", oficios, "oficios", false, false, 0},
        FuzzyCase{"IgnoreCase", oficios, "oFICIOS", true, false, 100},
        // Windows-1252: "Capacitación" against "CAPACITACIÓN".
        FuzzyCase{"IgnoreCaseAccents", "Capacitaci\xF3n", "CAPACITACI\xD3N", true, false, 100},
        // "¿Quién" : the inverted mark parts words.
        FuzzyCase{"InvertedMarkPartsWords", "\xBFQui\xE9n", "Qui", false, false, 90},
        FuzzyCase{"WordOnlyRejectsInsideWord", oficios, "uestos", false, true, 0},
        FuzzyCase{"WordOnlyKeepsWordStart", oficios, "Puestos", false, true, 90},
        FuzzyCase{"WordOnlyLettersApartFromWordStart", "Hojas de Vida", "da", false, true,
                  60 * 2 / 7},
        FuzzyCase{"InsideWordWithoutWordOnly", "Hojas de Vida", "da", false, false, 75},
        FuzzyCase{"TrailingBlanksIgnored", "Cursos      ", "Cursos   ", false, false, 100},
        FuzzyCase{"LettersOutOfOrder", "Estudios", "sE", false, false, 0},
        FuzzyCase{"QueryLongerThanText", "Curso", "Cursos", false, false, 0},
        FuzzyCase{"EmptyQuery", oficios, "", false, false, 0},
        FuzzyCase{"BlankQuery", oficios, "   ", false, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FuzzyClass, MatchesNothingUntilInitialisedAndAfterKill) {
  wl::FuzzyClass matcher;
  EXPECT_EQ(matcher.Match("Cursos", "Cursos"), 0);
  matcher.Init();
  EXPECT_EQ(matcher.Match("Cursos", "Cursos"), 100);
  matcher.Kill();
  EXPECT_EQ(matcher.Match("Cursos", "Cursos"), 0);
}

TEST(FuzzyClass, InitResetsTheOptions) {
  wl::FuzzyClass matcher;
  matcher.Init();
  matcher.SetOption(wl::FuzzyClass::IgnoreCase, 1);
  matcher.SetOption(wl::FuzzyClass::WordOnly, 1);
  EXPECT_EQ(matcher.Option(wl::FuzzyClass::IgnoreCase), 1);
  EXPECT_EQ(matcher.Option(wl::FuzzyClass::WordOnly), 1);
  EXPECT_EQ(matcher.Option(9), 0);
  matcher.Init();
  EXPECT_EQ(matcher.Option(wl::FuzzyClass::IgnoreCase), 0);
  EXPECT_EQ(matcher.Option(wl::FuzzyClass::WordOnly), 0);
}

}  // namespace
