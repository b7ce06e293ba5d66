// What the backend is sent: only the controls that changed, the row ranges that
// differ, and rows shared with what it already holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "case_name.hpp"
#include "window_fixture.hpp"

namespace {

using namespace testwin;
using Kind = rt::RowRange::Kind;

// The tests count change sets from zero, so the fixture must leave none behind after opening the
// window.
class ChangeSets : public OpenWindowTest {
 protected:
  // The last change set sent for the tree list; fails the test when there is none.
  std::vector<rt::RowRange> lastTreeRanges() {
    const auto changes = shown->changes();
    if (changes.empty()) {
      // ADD_FAILURE is used because FAIL returns without a value, which a function returning a
      // vector does not allow. Reporting the failure also keeps the empty result from passing for
      // a genuine lack of ranges.
      ADD_FAILURE() << "no change set sent";
      return {};
    }
    for (const rt::ControlChange& c : changes.back().controls) {
      if (c.state.field == Tree) return c.rows;
    }
    ADD_FAILURE() << "the tree list is not in the change set";
    return {};
  }
};

TEST_F(ChangeSets, OnlyTheControlThatChangedIsSent) {
  // No display() is needed here: setting the text sends the change by itself.
  w->setText(Ok, "&Salir");
  const auto changes = shown->changes();
  ASSERT_EQ(changes.size(), 1u);
  ASSERT_EQ(changes[0].controls.size(), 1u);
  EXPECT_EQ(changes[0].controls[0].state.field, Ok);
  EXPECT_EQ(changes[0].controls[0].state.text, "&Salir");
}

TEST_F(ChangeSets, NothingChangedSendsNothing) {
  w->display();
  // Writing the text the control already has goes through the setter, yet must not count as a
  // change.
  w->setText(Ok, w->text(Ok));
  EXPECT_TRUE(shown->changes().empty());
}

struct RowsCase {
  const char* name;
  std::function<void(std::vector<rt::ListRow>&)> edit;  // on the fixture's twenty rows
  // Each range is a kind, a first position counted from 1, and a number of rows.
  std::vector<rt::RowRange> sent;
};

void PrintTo(const RowsCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter; TestWithParam would bring in a second testing::Test
// base beside the fixture's.
class RowRanges : public ChangeSets, public ::testing::WithParamInterface<RowsCase> {};

TEST_P(RowRanges, DisplaySendsTheRangesThatDiffer) {
  GetParam().edit(rows.rows);
  w->display();
  EXPECT_EQ(lastTreeRanges(), GetParam().sent);
  // The recording backend builds its latest snapshot by applying each change set to the one
  // before, so this proves that the ranges and the rows sent with them are enough to rebuild the
  // list.
  EXPECT_EQ(control(shown->last(), Tree).rows, rows.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, RowRanges,
    ::testing::Values(
        RowsCase{"OneText", [](auto& r) { r[4].text = "otra"; }, {{Kind::Changed, 5, 1}}},
        RowsCase{"AdjacentRowsJoin", [](auto& r) {
                   // Indexes 2 and 3 are positions 3 and 4; being neighbours they go out as one
                   // range of two, even though different fields changed.
                   r[2].level = -2;
                   r[3].icon = 1;
                 }, {{Kind::Changed, 3, 2}}},
        RowsCase{"RowsApart", [](auto& r) {
                   // The unchanged rows in between keep these two as separate ranges.
                   r[0].level = -1;
                   r[19].normalFg = 0xFF;
                 },
                 {{Kind::Changed, 1, 1}, {Kind::Changed, 20, 1}}},
        RowsCase{"RowsAdded",
                 [](auto& r) {
                   r.push_back(row("nueva", 1));
                   r.push_back(row("otra", 2));
                 },
                 {{Kind::Inserted, 21, 2}}},
        RowsCase{"RowsRemoved", [](auto& r) { r.resize(17); }, {{Kind::Removed, 18, 3}}},
        RowsCase{"ChangedThenRemoved",
                 [](auto& r) {
                   // Ten of the twenty rows stay. The last of them, position 10, is sent as
                   // changed, and positions 11 to 20 follow as removed.
                   r.resize(10);
                   r[9].text = "ultima";
                 },
                 {{Kind::Changed, 10, 1}, {Kind::Removed, 11, 10}}},
        RowsCase{"AllRemoved", [](auto& r) { r.clear(); }, {{Kind::Removed, 1, 20}}}),
    testing_support::CaseName{});

TEST_F(ChangeSets, RowsThatDidNotChangeAreSharedNotCopied) {
  const rt::ListRows before = control(shown->last(), Tree).rows;
  rows.rows[4].text = "otra";
  w->display();
  const rt::ListRows after = control(shown->last(), Tree).rows;
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    // sameRow asks whether both versions hold the same row object, not merely equal content, so
    // only index 4 may differ.
    EXPECT_EQ(after.sameRow(i, before), i != 4) << "row " << i + 1;
  }
}

// A source that counts its changes and every row read from it.
class CountedRows : public rt::ListSource {
 public:
  explicit CountedRows(std::size_t count) {
    // Each append takes the next version, so after 50 rows the source stands at version 50 and row
    // i carries version i.
    for (std::size_t i = 1; i <= count; ++i) write(i, testwin::row("fila " + std::to_string(i)), true);
  }
  std::size_t rowCount() const override { return rows_.size(); }
  rt::SourceRow row(std::size_t pos) const override {
    ++reads;
    // Positions start at 1; position 0 wraps round to a huge index, which at() rejects with an
    // exception.
    return rows_.at(pos - 1).view();
  }
  void setRowLevel(std::size_t pos, LONG level) override {
    // The row goes back through write(), so this counts as a whole-row write, unlike writeLevel(),
    // and the list has to read the row again.
    rt::ListRow r = rows_.at(pos - 1);
    r.level = level;
    write(pos, r);
  }
  std::uint64_t version() const override { return version_; }
  std::span<const std::uint64_t> rowVersions() const override {
    // An empty span tells the list that there are no versions per row to go by.
    return keepsRowVersions ? std::span<const std::uint64_t>(written_) : std::span<const std::uint64_t>();
  }
  std::uint64_t rowsWrittenAt() const override { return rowsWrittenAt_; }
  const rt::LevelLog* levelLog() const override { return &levels_; }

  // Writes the level of row pos alone, counted apart.
  void writeLevel(std::size_t pos, LONG level) {
    rows_.at(pos - 1).level = level;
    // Only the overall version and the log move. The row's own version and rowsWrittenAt_ stay,
    // which is how a level write is told apart from a whole one.
    levels_.add(++version_, pos, level, rows_.size());
  }

  void write(std::size_t pos, rt::ListRow r, bool append = false) {
    // One new version is stamped on the source and on the row. When appending, pos is ignored;
    // rows_ and written_ must grow together because both are indexed by position.
    rowsWrittenAt_ = ++version_;
    if (append) {
      rows_.push_back(std::move(r));
      written_.push_back(version_);
    } else {
      rows_.at(pos - 1) = std::move(r);
      written_.at(pos - 1) = version_;
    }
  }
  // Mutable because row() is const and still has to count.
  mutable std::size_t reads = 0;
  bool keepsRowVersions = true;

 private:
  std::vector<rt::ListRow> rows_;
  std::vector<std::uint64_t> written_;
  rt::LevelLog levels_;
  std::uint64_t version_ = 0;
  std::uint64_t rowsWrittenAt_ = 0;
};

class CountedSource : public WithRecordingBackend {
 protected:
  // The base class has already installed the recording backend when this runs, so it sees the
  // window open. The counter is reset last, so that the tests count only reads made after opening.
  CountedSource() {
    registerTestWindow();
    w = rt::Window::create(Definition, Label, {rt::listBinding(Tree, source)});
    w->open();
    source.reads = 0;
  }
  // Declared before the window bound to it, so that it is destroyed after the window.
  CountedRows source{50};
  std::unique_ptr<rt::Window> w;
};

TEST_F(CountedSource, AnUnchangedSourceIsNotReadAgain) {
  w->display();
  EXPECT_EQ(source.reads, 0u);
}

TEST_F(CountedSource, OnlyTheRowsWrittenSinceAreReadAgain) {
  source.write(7, row("siete"));
  // The source was at version 50 when the list read it. These two writes make rows 7 and 30
  // versions 51 and 52, the only ones newer, hence two reads.
  source.write(30, row("fila 30"));  // written, yet as it was: read, not sent
  w->display();
  EXPECT_EQ(source.reads, 2u);
  ASSERT_EQ(shown->changes().size(), 1u);
  ASSERT_EQ(shown->changes()[0].controls.size(), 1u);
  EXPECT_EQ(shown->changes()[0].controls[0].rows, (std::vector<rt::RowRange>{{Kind::Changed, 7, 1}}));
  EXPECT_EQ(shown->last().controls.at(Tree - 1).rows[6].text, "siete");
}

// Counted, but not row by row: once the count moved every row is read again, and
// still only the row that differs is sent.
TEST_F(CountedSource, ACountWithoutRowVersionsReadsEveryRow) {
  source.keepsRowVersions = false;
  source.write(7, row("siete"));
  w->display();
  EXPECT_EQ(source.reads, 50u);
  ASSERT_EQ(shown->changes().size(), 1u);
  EXPECT_EQ(shown->changes()[0].controls[0].rows, (std::vector<rt::RowRange>{{Kind::Changed, 7, 1}}));
  // The second display() reads nothing: the overall version is remembered even when no row
  // versions are kept.
  source.reads = 0;
  w->display();
  EXPECT_EQ(source.reads, 0u);
}

TEST_F(CountedSource, ARowWhoseTextStaysKeepsTheTextItHeld) {
  // Long enough not to live in the row itself: the text is shared, not copied.
  source.write(7, row("una fila cuyo texto no cabe en la fila misma"));
  w->display();
  const rt::ListRows before = shown->last().controls.at(Tree - 1).rows;
  source.setRowLevel(7, -2);
  w->display();
  const rt::ListRows after = shown->last().controls.at(Tree - 1).rows;
  // Without this check the next ones could pass on an untouched row, whose text would be shared
  // anyway.
  ASSERT_FALSE(after.sameRow(6, before));
  EXPECT_EQ(after[6].level, -2);
  EXPECT_TRUE(after[6].text.shares(before[6].text));
  EXPECT_EQ(after[6].text, "una fila cuyo texto no cabe en la fila misma");
}

// Rows whose level alone was written since the list read them: the list takes the
// level the source wrote and keeps the rest of the row it holds, reading nothing of
// it; a row also written whole since is read whole. In any order, and more of them
// than the source's log keeps: the list ends as the source is, sending only what
// differs.
struct LevelWriteCase {
  const char* name;
  // A plain function pointer is enough because the lambdas in the table capture nothing.
  void (*write)(CountedRows&);
  std::size_t reads;  // rows read whole
  std::vector<rt::RowRange> sent;  // none: no change set
  std::vector<std::pair<std::size_t, rt::ListRow>> changed;  // pos, row; the rest stay shared
};

void PrintTo(const LevelWriteCase& c, std::ostream* os) { *os << c.name; }

class LevelWrites : public CountedSource, public ::testing::WithParamInterface<LevelWriteCase> {};

TEST_P(LevelWrites, TheListEndsAsTheSourceIs) {
  const LevelWriteCase& c = GetParam();
  // Taken before the writes, as the version that unchanged rows must still share.
  const rt::ListRows before = shown->last().controls.at(Tree - 1).rows;
  c.write(source);
  w->display();
  EXPECT_EQ(source.reads, c.reads);
  if (c.sent.empty()) {
    EXPECT_TRUE(shown->changes().empty());
  } else {
    ASSERT_EQ(shown->changes().size(), 1u);
    EXPECT_EQ(shown->changes()[0].controls.at(0).rows, c.sent);
  }
  const rt::ListRows after = shown->last().controls.at(Tree - 1).rows;
  ASSERT_EQ(after.size(), 50u);
  for (std::size_t i = 0; i < after.size(); ++i) {
    const auto changed = std::find_if(c.changed.begin(), c.changed.end(), [&](const auto& p) { return p.first == i + 1; });
    if (changed == c.changed.end()) {
      // Equal content is not enough for a row outside the list of changes: it must be the very
      // object held before.
      EXPECT_TRUE(after.sameRow(i, before)) << "row " << i + 1;
    } else {
      EXPECT_EQ(after[i], changed->second) << "row " << i + 1;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelWrites,
    ::testing::Values(
        LevelWriteCase{"LevelAlone", [](CountedRows& s) { s.writeLevel(7, -2); }, 0,
                       {{Kind::Changed, 7, 1}}, {{7, row("fila 7", -2)}}},
        LevelWriteCase{"LevelWrittenTwice",
                       [](CountedRows& s) {
                         s.writeLevel(7, -2);
                         s.writeLevel(7, 3);
                       },
                       0, {{Kind::Changed, 7, 1}}, {{7, row("fila 7", 3)}}},
        LevelWriteCase{"LevelAsHeld", [](CountedRows& s) { s.writeLevel(7, 1); }, 0, {}, {}},
        LevelWriteCase{"WholeThenLevel",
                       [](CountedRows& s) {
                         // The whole write has version 51 and the level write 52. The one read
                         // already finds both the new text and level -2.
                         s.write(7, row("siete"));
                         s.writeLevel(7, -2);
                       },
                       1, {{Kind::Changed, 7, 1}}, {{7, row("siete", -2)}}},
        LevelWriteCase{"LevelThenWhole",
                       [](CountedRows& s) {
                         s.writeLevel(7, -2);
                         // The log still holds -2 at version 51, but this later whole write
                         // carries level 3, and the older entry must not override it.
                         s.write(7, row("siete", 3));
                       },
                       1, {{Kind::Changed, 7, 1}}, {{7, row("siete", 3)}}},
        LevelWriteCase{"LastWriteOfEachRowOutOfOrder",
                          [](CountedRows& s) {
                            s.writeLevel(9, -2);
                            s.writeLevel(3, -2);
                            // The log runs 9, 3, 9: the last entry for row 9 wins, and the ranges
                            // still go out in order of position.
                            s.writeLevel(9, 3);
                          },
                          0,
                          {{Kind::Changed, 3, 1}, {Kind::Changed, 9, 1}},
                          {{3, row("fila 3", -2)}, {9, row("fila 9", 3)}}},
        LevelWriteCase{"BackToTheLevelHeld",
                          [](CountedRows& s) {
                            s.writeLevel(5, -2);
                            // Compared with what the list holds, the two writes cancel out, so
                            // nothing is sent.
                            s.writeLevel(5, 1);
                          },
                          0, {}, {}},
        LevelWriteCase{"LevelsAndAWholeWriteElsewhere",
                          [](CountedRows& s) {
                            s.writeLevel(9, -2);
                            s.write(3, row("tres"));
                            // Row 2 changes through the log and row 3 through a read, yet as
                            // neighbours they join into one range of two.
                            s.writeLevel(2, 2);
                          },
                          1,
                          {{Kind::Changed, 2, 2}, {Kind::Changed, 9, 1}},
                          {{2, row("fila 2", 2)}, {3, row("tres")}, {9, row("fila 9", -2)}}},
        LevelWriteCase{"MoreThanTheLogKeeps",
                          [](CountedRows& s) {
                            // Row 20's write is the first of 148, which the
                            // log no longer keeps; every other row ends as held.
                            s.writeLevel(20, -2);
                            for (int round = 0; round < 3; ++round) {
                              for (std::size_t pos = 1; pos <= 50; ++pos) {
                                // Three rounds over 49 rows make 147 writes, 148 with the one for
                                // row 20. The last round puts level 1 back, leaving row 20 as the
                                // only difference. With its entry gone from the log, the list can
                                // find it only by reading all 50 rows.
                                if (pos != 20) s.writeLevel(pos, round < 2 ? 2 : 1);
                              }
                            }
                          },
                          50, {{Kind::Changed, 20, 1}}, {{20, row("fila 20", -2)}}}),
    testing_support::CaseName{});

}  // namespace
