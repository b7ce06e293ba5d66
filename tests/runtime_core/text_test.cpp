/*
 * Checks fixed-width strings, blank-tolerant comparison, Windows-1252 upper-casing, conversion to
 * and from UTF-8, and the escaping of control characters. Plain tests cover single calls, while
 * byte pairs and UTF-8 samples sit in tables that each feed one parameterized body, so a new case
 * needs only a new table entry. High bytes are written as hex escapes, which keeps the expected
 * values independent of the encoding of the source.
 */
#include "rt/text.hpp"

#include <gtest/gtest.h>

#include "case_name.hpp"
#include "rt/printable.hpp"

namespace {

TEST(String, AssignmentCutsToWidthAndPadsWithBlanks) {
  rt::String<5> s("abcdefg");
  EXPECT_EQ(s.view(), "abcde");
  // The shorter text must overwrite the full width: without the padding, "cde" from the first
  // value would still follow "ab".
  s = "ab";
  EXPECT_EQ(s.view(), "ab   ");
  EXPECT_EQ(s.clipped(), "ab");
  EXPECT_FALSE(s.blank());
  s = "";
  EXPECT_TRUE(s.blank());
  EXPECT_EQ(s.view(), "     ");
}

TEST(String, AssignmentFromAnotherWidthCutsOrPads) {
  rt::String<8> wide("abcdefgh");
  rt::String<3> narrow;
  narrow = wide;
  EXPECT_EQ(narrow.view(), "abc");
  // Three characters arrive and five blanks replace "defgh", so nothing of the wider string's
  // earlier content remains.
  wide = narrow;
  EXPECT_EQ(wide.view(), "abc     ");
}

TEST(String, ComparesWithoutTrailingBlanksButKeepsLeadingOnesAndCase) {
  rt::String<6> s("abc");
  EXPECT_TRUE(s == "abc");
  EXPECT_TRUE(s == "abc   ");
  EXPECT_FALSE(s == " abc");
  EXPECT_FALSE(s == "ABC");
  EXPECT_TRUE(s == rt::String<3>("abc"));
  // Ignoring trailing blanks does not make this a prefix comparison: the "c" still counts.
  EXPECT_FALSE(s == rt::String<3>("ab"));
}

TEST(Text, SameTextIgnoresOnlyTrailingBlanks) {
  EXPECT_TRUE(rt::sameText("ab  ", "ab"));
  EXPECT_TRUE(rt::sameText("", "   "));
  EXPECT_FALSE(rt::sameText(" ab", "ab"));
  EXPECT_FALSE(rt::sameText("a b", "ab"));
}

struct UpperCase {
  unsigned char lower;
  unsigned char upper;
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a parameter. The
// bytes are widened to unsigned because a stream would print an unsigned char as a character, and
// the base and case flags are put back because they stick to the stream.
void PrintTo(const UpperCase& c, std::ostream* os) {
  *os << std::hex << std::uppercase << "0x" << unsigned{c.lower} << " to 0x" << unsigned{c.upper} << std::dec
      << std::nouppercase;
}

class UpperOverWindows1252 : public testing::TestWithParam<UpperCase> {};

TEST_P(UpperOverWindows1252, MapsTheByte) {
  const auto [from, to] = GetParam();
  // Where char is signed, 0xC0 would come back as -64; the cast back to unsigned char lets it
  // compare equal to the table's value.
  EXPECT_EQ(static_cast<unsigned char>(rt::upper(static_cast<char>(from))), to);
}

// No single offset fits: 0xE0 to 0xC0 is a step of 0x20, 0x9A to 0x8A one of 0x10, and 0xFF goes
// to 0x9F because 0xDF is already ß.
INSTANTIATE_TEST_SUITE_P(
    Letters, UpperOverWindows1252,
    testing::Values(UpperCase{'a', 'A'}, UpperCase{'z', 'Z'}, UpperCase{0xE0, 0xC0} /* à */,
                    UpperCase{0xE1, 0xC1} /* á */, UpperCase{0xF1, 0xD1} /* ñ */,
                    UpperCase{0xFA, 0xDA} /* ú */, UpperCase{0xFC, 0xDC} /* ü */,
                    UpperCase{0xFE, 0xDE} /* þ */, UpperCase{0xFF, 0x9F} /* ÿ */,
                    UpperCase{0x9A, 0x8A} /* š */, UpperCase{0x9C, 0x8C} /* œ */,
                    UpperCase{0x9E, 0x8E} /* ž */),
                         testing_support::CaseName{});

// The backquote and the brace sit just outside 'a' to 'z' and catch an off-by-one range. 0xF7 lies
// among the accented letters but is a sign, so subtracting 0x20 from it would be wrong.
INSTANTIATE_TEST_SUITE_P(
    Unchanged, UpperOverWindows1252,
    testing::Values(UpperCase{'A', 'A'}, UpperCase{'1', '1'}, UpperCase{'{', '{'},
                    UpperCase{'`', '`'}, UpperCase{0xF7, 0xF7} /* ÷ */, UpperCase{0xDF, 0xDF} /* ß */,
                    UpperCase{0xB5, 0xB5} /* µ */, UpperCase{0xD1, 0xD1} /* Ñ */,
                    UpperCase{0xDE, 0xDE} /* Þ */, UpperCase{0x80, 0x80} /* € */),
                         testing_support::CaseName{});

TEST(Text, UpperOfATextAndCaseFreeComparison) {
  // The literals are split because a hex escape takes every hex digit after it: the "a" of "and"
  // would otherwise join \xF1.
  EXPECT_EQ(rt::upper("rave:slcemp \xF1" "and\xFA"), "RAVE:SLCEMP \xD1" "AND\xDA");
  EXPECT_TRUE(rt::sameTextNoCase("Hojas de Vida  ", "HOJAS DE VIDA"));
  EXPECT_TRUE(rt::sameTextNoCase("\xF1" "and\xFA", "\xD1" "AND\xDA   "));
  EXPECT_FALSE(rt::sameTextNoCase(" hojas", "HOJAS"));
  EXPECT_FALSE(rt::sameTextNoCase("hojas", "HOJA"));
}

TEST(Utf8, ConvertsTheWindows1252Letters) {
  EXPECT_EQ(rt::toUtf8("a\xF1\xC1\x80\x9F"), "a\xC3\xB1\xC3\x81\xE2\x82\xAC\xC5\xB8");  // a ñ Á € Ÿ
  EXPECT_EQ(rt::fromUtf8("a\xC3\xB1\xC3\x81\xE2\x82\xAC\xC5\xB8"), "a\xF1\xC1\x80\x9F");
  EXPECT_EQ(rt::fromUtf8("\xE2\x80\x9C" "x" "\xE2\x80\x9D"), "\x93x\x94");  // curly quotes
}

TEST(Utf8, EveryByteSurvivesARoundTrip) {
  std::string all;
  // The counter is an int because an unsigned char could never reach 256 and the loop would not
  // end.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = rt::toUtf8(all);
  EXPECT_EQ(rt::fromUtf8(utf8), all);
}

// UTF-8 in, Windows-1252 expected.
struct Utf8Case {
  const char* name;
  std::string utf8;
  std::string expected;
};

void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }

class Utf8Unmappable : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Unmappable, BecomesQuestionMark) {
  EXPECT_EQ(rt::fromUtf8(GetParam().utf8), GetParam().expected);
}

// One mark stands for one character, not one byte: the six bytes of the "Cjk" case give two marks.
// After a broken sequence, reading resumes at the byte that did not fit, so the "b" in
// "MissingContinuation" is kept.
INSTANTIATE_TEST_SUITE_P(
    Characters, Utf8Unmappable,
    testing::Values(Utf8Case{"Cjk", "a\xE6\x97\xA5\xE6\x9C\xAC" "b", "a??b"},
                    Utf8Case{"Emoji", "\xF0\x9F\x98\x80", "?"},
                    Utf8Case{"GreekAlpha", "\xCE\xB1", "?"},
                    Utf8Case{"StrayByte", "a\xFF" "b", "a?b"},
                    Utf8Case{"TruncatedAtEnd", "ab\xC3", "ab?"},
                    Utf8Case{"MissingContinuation", "a\xC3" "b", "a?b"},
                    Utf8Case{"Overlong", "\xC0\xAF", "?"},
                    Utf8Case{"Surrogate", "\xED\xA0\x80", "?"},
                    Utf8Case{"BeyondUnicode", "\xF4\x90\x80\x80", "?"}),
    [](const auto& info) { return std::string(info.param.name); });

// The C1 controls of Unicode (U+0080 to U+009F) are not the letters Windows-1252
// keeps at 0x80 to 0x9F.
INSTANTIATE_TEST_SUITE_P(
    C1Controls, Utf8Unmappable,
    testing::Values(Utf8Case{"U0080NotTheEuroSign", "a\xC2\x80" "b", "a?b"},
                    Utf8Case{"U008ANotSCaron", "\xC2\x8A", "?"},
                    Utf8Case{"U009FNotYDiaeresis", "\xC2\x9F", "?"}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the five bytes Windows-1252 leaves undefined stand for their C1 controls.
TEST(Utf8, TheC1ControlsOfTheUndefinedBytesGiveThoseBytes) {
  EXPECT_EQ(rt::fromUtf8("\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"), "\x81\x8D\x8F\x90\x9D");
  EXPECT_EQ(rt::fromUtf8("\xC2\xA0"), "\xA0");  // the first code point past them
}

}  // namespace

// What is printed outside the journal is escaped as the journal's fields are:
// a row or a store's name can neither drive the terminal nor forge a line.
TEST(Printable, EscapesEveryControlCharacterAndKeepsTheRest) {
  struct Case {
    std::string_view raw, printed;
  };
  // A backslash is doubled so that a literal \x in the input cannot be mistaken for an escape. The
  // view that starts with a zero byte is given its length, since the literal alone would end there
  // and be empty.
  for (const Case& c : {Case{"\x1b]0;pwn\x07", "\\x1B]0;pwn\\x07"}, Case{"\x01\x7F", "\\x01\\x7F"},
                        Case{"a\nb\tc\rd", "a\\nb\\tc\\rd"}, Case{"C:\\x", "C:\\\\x"},
                        Case{std::string_view("\0\x1F\x20", 3), "\\x00\\x1F "},
                        Case{"Jos\xC3\xA9 Pe\xF1" "a \x80\xFF", "Jos\xC3\xA9 Pe\xF1" "a \x80\xFF"}}) {
    EXPECT_EQ(rt::printable(c.raw), c.printed);
  }
}
