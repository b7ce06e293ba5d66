/*
 * Checks a queue of rows worked through a buffer, rec, and a current position counted from 1, with
 * 0 for none. add and put copy the buffer into the rows, and get copies a row into the buffer by
 * position or by key. Writes also raise a version and stamp the row they touch, so a reader can
 * tell which rows are new to it. Queues may share one set of rows, and a queue that changes a row
 * first gets its own copy.
 */
#include "rt/queue.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "rt/types.hpp"

namespace {

struct Row {
  rt::String<10> name;
  LONG number = 0;
};

class QueueTest : public testing::Test {
 protected:
  // Leaves three rows, with the buffer still holding "tres" and the pointer at 3, the row added
  // last.
  void SetUp() override {
    for (auto [name, number] : {std::pair{"uno", 1}, {"dos", 2}, {"tres", 3}}) {
      q.rec.name = name;
      q.rec.number = number;
      q.add();
    }
  }
  rt::Queue<Row> q;
};

TEST_F(QueueTest, AddAppendsTheBufferAndPointsAtIt) {
  EXPECT_EQ(q.records(), 3u);
  EXPECT_EQ(q.pointer(), 3u);
  EXPECT_EQ(q.at(1).name, "uno");
  EXPECT_EQ(q.at(3).number, 3);
}

TEST_F(QueueTest, GetByPositionFillsTheBuffer) {
  EXPECT_EQ(q.get(2), rt::NoError);
  EXPECT_EQ(q.rec.name, "dos");
  EXPECT_EQ(q.rec.number, 2);
  EXPECT_EQ(q.pointer(), 2u);
}

TEST_F(QueueTest, GetOutOfRangeLeavesBufferAndPointer) {
  ASSERT_EQ(q.get(2), rt::NoError);
  // 0 and 4 lie just outside the valid positions 1 to 3.
  for (std::size_t pos : {std::size_t{0}, std::size_t{4}, std::size_t{1000}}) {
    EXPECT_EQ(q.get(pos), rt::EntryNotFound) << pos;
    EXPECT_EQ(q.rec.name, "dos");
    EXPECT_EQ(q.pointer(), 2u);
  }
}

TEST_F(QueueTest, GetByTextKeyIgnoresTrailingBlanks) {
  q.rec.name = "tres      ";
  // Zeroed so that the 3 expected below can only come from the row that was found.
  q.rec.number = 0;
  EXPECT_EQ(q.get(&Row::name), rt::NoError);
  EXPECT_EQ(q.rec.number, 3);
  EXPECT_EQ(q.pointer(), 3u);
}

TEST_F(QueueTest, GetByTextKeyHonoursLeadingBlanksAndCase) {
  ASSERT_EQ(q.get(1), rt::NoError);
  for (const char* key : {" dos", "DOS", "do"}) {
    q.rec.name = key;
    EXPECT_EQ(q.get(&Row::name), rt::EntryNotFound) << key;
    EXPECT_EQ(q.pointer(), 1u);
  }
}

TEST_F(QueueTest, GetByNumericKeyFindsTheFirstMatch) {
  q.rec.name = "otro";
  q.rec.number = 2;
  // Rows 2 and 4 now both hold the number 2 and the pointer is at 4. The search must start at the
  // first row, not at the current one.
  q.add();
  q.rec.number = 2;
  EXPECT_EQ(q.get(&Row::number), rt::NoError);
  EXPECT_EQ(q.rec.name, "dos");
  EXPECT_EQ(q.pointer(), 2u);
}

TEST_F(QueueTest, PutOverwritesTheRowLastFetched) {
  ASSERT_EQ(q.get(1), rt::NoError);
  q.rec.number = 10;
  EXPECT_EQ(q.put(), rt::NoError);
  EXPECT_EQ(q.at(1).number, 10);
  EXPECT_EQ(q.at(3).number, 3);
  EXPECT_EQ(q.records(), 3u);
}

TEST_F(QueueTest, FreeEmptiesTheQueueButKeepsTheBuffer) {
  ASSERT_EQ(q.get(2), rt::NoError);
  q.free();
  EXPECT_EQ(q.records(), 0u);
  EXPECT_EQ(q.pointer(), 0u);
  EXPECT_EQ(q.rec.name, "dos");
  EXPECT_EQ(q.get(1), rt::EntryNotFound);
  EXPECT_EQ(q.put(), rt::EntryNotFound);
}

TEST(Queue, PutWithNoCurrentRowIsAnError) {
  rt::Queue<Row> q;
  EXPECT_EQ(q.put(), rt::EntryNotFound);
  q.rec.name = "x";
  EXPECT_EQ(q.get(&Row::name), rt::EntryNotFound);
}

// Lists over a queue read again only the rows written since they last looked.
TEST_F(QueueTest, EveryWriteMovesTheVersionAndStampsItsRow) {
  const std::uint64_t added = q.version();
  // writtenVersions counts from 0 while get and at count from 1, so index 2 is the third row.
  EXPECT_EQ(q.writtenVersions()[2], added);
  ASSERT_EQ(q.get(2), rt::NoError);
  q.rec.number = 20;
  ASSERT_EQ(q.put(), rt::NoError);
  EXPECT_GT(q.version(), added);
  EXPECT_EQ(q.writtenVersions()[1], q.version());
  EXPECT_LT(q.writtenVersions()[0], q.writtenVersions()[1]);
  // On a queue that is not const, at gives out a reference that can be written through, so the
  // call itself counts as a write of that row.
  q.at(1).number = 10;
  EXPECT_EQ(q.writtenVersions()[0], q.version());
  const std::uint64_t beforeFree = q.version();
  q.free();
  EXPECT_GT(q.version(), beforeFree);
}

TEST_F(QueueTest, PutOfTheRowAsItWasWritesNothing) {
  ASSERT_EQ(q.get(2), rt::NoError);
  const std::uint64_t before = q.version();
  // The buffer still equals the row, so put succeeds without a new version and lists have nothing
  // to read again.
  ASSERT_EQ(q.put(), rt::NoError);
  EXPECT_EQ(q.version(), before);
  EXPECT_LT(q.writtenVersions()[1], before);
}

// Queues that share their rows read them in one place until one of them writes.
TEST_F(QueueTest, SharedRowsAreReadInPlaceUntilAQueueChangesThem) {
  auto rows = std::make_shared<const std::vector<Row>>(q.rows());
  rt::Queue<Row> a, b;
  // Reading goes through const references because at on a non-const queue counts as a write and
  // would end the sharing.
  const auto& readA = a;
  const auto& readB = b;
  a.rec.number = 99;
  a.share(rows);
  b.share(rows);
  EXPECT_EQ(a.rec.number, 99);  // the buffer keeps its value
  ASSERT_EQ(a.records(), 3u);
  EXPECT_EQ(a.pointer(), 3u);
  EXPECT_EQ(&readA.at(2), &rows->at(1));
  EXPECT_EQ(a.writtenVersions().size(), 3u);
  EXPECT_LT(a.writtenVersions()[0], a.writtenVersions()[2]);

  // A put of the row as it was, or a get, keeps the rows shared.
  ASSERT_EQ(a.get(2), rt::NoError);
  ASSERT_EQ(a.put(), rt::NoError);
  EXPECT_EQ(&readA.at(2), &readB.at(2));

  const std::uint64_t before = a.version();
  a.rec.number = 20;
  ASSERT_EQ(a.put(), rt::NoError);
  EXPECT_EQ(readA.at(2).number, 20);
  EXPECT_EQ(readB.at(2).number, 2);
  EXPECT_EQ(rows->at(1).number, 2);
  // Row 1 was not changed, yet its address differs: the first write copies all the rows, not just
  // the one written.
  EXPECT_NE(&readA.at(1), &readB.at(1));
  EXPECT_GT(a.version(), before);
  EXPECT_EQ(a.writtenVersions()[1], a.version());

  // Here at is called on b itself, so b leaves the shared rows as well, and the original three
  // stay as they were.
  b.at(3).number = 30;
  b.rec.number = 4;
  b.add();
  EXPECT_EQ(b.records(), 4u);
  EXPECT_EQ(rows->size(), 3u);
  EXPECT_EQ(rows->at(2).number, 3);
}

}  // namespace
