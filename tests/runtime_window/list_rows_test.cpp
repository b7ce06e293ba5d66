// Versions of a list's rows: what each holds stays as it was, however many versions
// come after it and however their blocks are gathered.
#include "rt/list_source.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_window.hpp"

namespace {

using testwin::row;

// The next version: row `changed` gets a new text, the others are kept.
rt::ListRows withText(const rt::ListRows& before, std::size_t changed, const rt::RowText& text) {
  rt::ListRows::Builder next(before, before.size());
  next.replace(changed, row(text));
  return next.finish();
}

TEST(ListRows, EveryVersionKeepsItsRowsThroughManyChanges) {
  std::vector<rt::ListRow> expected;
  for (int i = 0; i < 10; ++i) expected.push_back(row("fila " + std::to_string(i)));
  std::vector<rt::ListRows> versions{rt::ListRows(expected)};
  std::vector<std::vector<rt::ListRow>> contents{expected};
  // Enough changes that the blocks are gathered into one more than once.
  for (int n = 0; n < 200; ++n) {
    const auto at = static_cast<std::size_t>(n % 10);
    expected[at].text = "cambio " + std::to_string(n);
    versions.push_back(withText(versions.back(), at, expected[at].text));
    contents.push_back(expected);
  }
  for (std::size_t v = 0; v < versions.size(); ++v) EXPECT_EQ(versions[v], contents[v]) << "version " << v;
}

TEST(ListRows, KeptRowsAreTheSameObjectsAndNewOnesAreNot) {
  const rt::ListRows first({row("uno"), row("dos"), row("tres")});
  const rt::ListRows second = withText(first, 1, "otra");
  EXPECT_TRUE(second.sameRow(0, first));
  EXPECT_FALSE(second.sameRow(1, first));
  EXPECT_TRUE(second.sameRow(2, first));
  EXPECT_FALSE(second.shares(first));
  EXPECT_EQ(first[1].text, "dos");
  EXPECT_EQ(second[1].text, "otra");
}

rt::ListRows withLevel(const rt::ListRows& before, std::size_t at, LONG level) {
  rt::ListRows::Builder next(before, before.size());
  next.replaceLevel(at, level);
  return next.finish();
}

// A branch opened and closed again takes back the row it had: opening and closing
// over and over makes no new rows.
TEST(ListRows, ALevelWrittenBackTakesBackTheRowItHad) {
  const rt::ListRows closed({row("uno", -1), row("dos", 2), row("tres", -1)});
  const rt::ListRows open = withLevel(closed, 0, 1);
  EXPECT_FALSE(open.sameRow(0, closed));
  EXPECT_EQ(open[0], row("uno", 1));
  const rt::ListRows closedAgain = withLevel(open, 0, -1);
  EXPECT_TRUE(closedAgain.sameRow(0, closed));
  EXPECT_TRUE(withLevel(closedAgain, 0, 1).sameRow(0, open));
  // A row already at that level is left as it is, taken back or not.
  for (const rt::ListRows* held : {&open, &closedAgain}) {
    rt::ListRows::Builder same(*held, held->size());
    EXPECT_FALSE(same.replaceLevel(0, (*held)[0].level));
    EXPECT_TRUE(same.finish().sameRow(0, *held));
  }
  // Not a row of another level, nor one whose text changed in between.
  EXPECT_EQ(withLevel(open, 0, 3)[0], row("uno", 3));
  const rt::ListRows renamed = withText(open, 0, "otro");
  const rt::ListRows renamedClosed = withLevel(renamed, 0, -1);
  EXPECT_EQ(renamedClosed[0], row("otro", -1));
  EXPECT_EQ(closed[0], row("uno", -1));
}

TEST(RowText, KeepsEveryTextWhole) {
  // Either side of the length that still lives in the row itself.
  for (const std::size_t length : {0u, 1u, 27u, 28u, 29u, 100u, 4096u}) {
    std::string text(length, 'a');
    if (length > 0) text.back() = '\xF1';
    const rt::RowText held(text);
    const rt::RowText copy = held;
    EXPECT_EQ(held.view(), text) << length;
    EXPECT_EQ(copy.view(), text) << length;
    EXPECT_EQ(copy.size(), length);
    EXPECT_EQ(copy, held);
    EXPECT_NE(copy, rt::RowText(text + "b")) << length;
  }
}

}  // namespace
