/*
 * Checks two parts of the window definitions: the parser of list format strings, and the registry
 * that finds a window by definition name and label. The format cases each pair a string with the
 * ListFormat it should give, and one parameterised test compares the two field by field. The
 * registry tests register small windows and look them up again. Nothing here removes a
 * registration, so those tests use different definition names to keep out of each other's way.
 */
#include "rt/definition.hpp"

#include <gtest/gtest.h>

#include "case_name.hpp"

namespace {

struct FormatCase {
  const char* format;
  rt::ListFormat expected;
};

// The quotes keep the case with the empty format visible in the test output.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << '"' << c.format << '"'; }

// Sets the three parts the cases have in common. The other fields keep their defaults, so a case
// also checks that modifiers absent from its string stay unset.
rt::ListFormat fmt(int width, char align, int indent) {
  rt::ListFormat f;
  f.width = width;
  f.align = align;
  f.indent = indent;
  return f;
}

class ListFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ListFormatTest, ParsesEveryPartOfTheFirstColumn) {
  const auto& [format, e] = GetParam();
  const rt::ListFormat f = rt::parseListFormat(format);
  EXPECT_EQ(f.width, e.width) << format;
  EXPECT_EQ(f.align, e.align) << format;
  EXPECT_EQ(f.indent, e.indent) << format;
  EXPECT_EQ(f.colours, e.colours) << format;
  EXPECT_EQ(f.icon, e.icon) << format;
  EXPECT_EQ(f.tree, e.tree) << format;
  EXPECT_EQ(f.rightBorder, e.rightBorder) << format;
  EXPECT_EQ(f.resizable, e.resizable) << format;
  EXPECT_EQ(f.tip, e.tip) << format;
  EXPECT_EQ(f.picture, e.picture) << format;
}

FormatCase treeList() {
  rt::ListFormat f = fmt(88, 'L', 2);
  f.colours = f.icon = f.tree = true;
  f.tip = "Nombre del Procedimiento";
  return {"88L(2)*ITQ'Nombre del Procedimiento'", f};
}

FormatCase flatList() {
  rt::ListFormat f = fmt(400, 'L', 2);
  f.rightBorder = f.resizable = true;
  f.picture = "s100";
  // The | gives the right border and M makes the column resizable. The picture is kept without its
  // enclosing @ signs.
  return {"400L(2)|M@s100@", f};
}

FormatCase quotedTip() {
  rt::ListFormat f = fmt(20, 'R', 0);
  f.tip = "It's";  // a doubled quote stands for one
  // The text between the tildes must be passed over without ending up in the tip or being read as
  // modifiers.
  return {"20R(0)~Cabecera~Q'It''s'", f};
}

FormatCase treeOptions() {
  rt::ListFormat f = fmt(30, 'C', 0);
  f.tree = f.resizable = true;  // T(...) takes its options along
  // The R in the parentheses must not be taken for an alignment, which stays C, and the M after
  // them must still be read.
  return {"30CT(R)M", f};
}

FormatCase secondColumn() {
  rt::ListFormat f = fmt(50, 'L', 1);
  f.picture = "s50";
  return {"50L(1)@s50@20R(2)|M*", f};  // the second column's modifiers are not the first's
}

INSTANTIATE_TEST_SUITE_P(Formats, ListFormatTest,
                         ::testing::Values(treeList(), flatList(), quotedTip(), treeOptions(),
                                           secondColumn(), FormatCase{"", fmt(0, 'L', 0)}),
                         testing_support::CaseName{});

rt::WindowDef window(const char* label, const char* title) {
  rt::WindowDef w;
  w.label = label;
  w.title = title;
  w.images = {{"mano.cur", {1, 2, 3}}};
  return w;
}

TEST(DefinitionRegistry, FindsByNameAndLabelWhateverTheirCase) {
  rt::registerDefinition("REG$one", window("W$A", "first"));
  // The same definition name with another label adds a second entry and does not replace the
  // first.
  rt::registerDefinition("REG$one", window("W$B", "second"));
  const rt::WindowDef* a = rt::findDefinition("reg$ONE", "w$a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->title, "first");
  ASSERT_NE(rt::findDefinition("REG$one", "W$B"), nullptr);
  EXPECT_EQ(rt::findDefinition("REG$one", "W$B")->title, "second");
  EXPECT_EQ(rt::findDefinition("REG$one", "W$C"), nullptr);
  EXPECT_EQ(rt::findDefinition("REG$two", "W$A"), nullptr);
}

TEST(DefinitionRegistry, ASecondRegistrationReplacesTheFirstAndLeavesItReadable) {
  rt::registerDefinition("REG$replace", window("W", "old"));
  const rt::WindowDef* old = rt::findDefinition("REG$replace", "W");
  ASSERT_NE(old, nullptr);
  rt::registerDefinition("REG$replace", window("W", "new"));
  ASSERT_NE(rt::findDefinition("REG$replace", "W"), nullptr);
  EXPECT_EQ(rt::findDefinition("REG$replace", "W")->title, "new");
  EXPECT_EQ(old->title, "old");  // still valid for whoever held it
}

TEST(DefinitionRegistry, FindsTheImagesCarriedWithAWindow) {
  rt::WindowDef w = window("W", "t");
  // The image is looked up in the window passed in, which need not be registered, and the case of
  // its name does not matter.
  const rt::ImageResource* cursor = rt::findImage(w, "MANO.CUR");
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(cursor->bytes, (std::vector<unsigned char>{1, 2, 3}));
  EXPECT_EQ(rt::findImage(w, "subir1.ico"), nullptr);
}

}  // namespace
