#include "rt/journal.hpp"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "rt/thread.hpp"

namespace {

using namespace std::chrono_literals;

// The journal is process-wide: each test starts it empty and takes back its secrets.
class JournalTest : public testing::Test {
 protected:
  void SetUp() override { rt::journal().clear(); }
  void TearDown() override {
    for (const std::string& s : secrets_) rt::journal().removeSecret(s);
    rt::journal().setListener(nullptr);
    rt::journal().clear();
  }
  void addSecret(const std::string& s) {
    rt::journal().addSecret(s);
    secrets_.push_back(s);
  }

 private:
  std::vector<std::string> secrets_;
};

TEST_F(JournalTest, RecordsCallArgsSequenceAndThread) {
  rt::journal().record("O_VERIFI", {"JUAN", "RH", "Kove:TreeApp", "1"});
  rt::journal().record("LEERSPR", {"RH", "Kove:TreeApp", "1"});
  const auto all = rt::journal().entries();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].call, "O_VERIFI");
  EXPECT_EQ(all[0].args, (std::vector<std::string>{"JUAN", "RH", "Kove:TreeApp", "1"}));
  EXPECT_EQ(all[0].thread, rt::THREAD());
  EXPECT_EQ(all[1].seq, all[0].seq + 1);
  const auto some = rt::journal().entries("LEERSPR");
  ASSERT_EQ(some.size(), 1u);
  EXPECT_EQ(some[0].seq, all[1].seq);
}

TEST_F(JournalTest, LineSeparatesByTabsAndEscapesArguments) {
  rt::journal().record("RUN", {"a\tb", "c\nd", "e\\f", ""});
  const rt::JournalEntry e = rt::journal().entries().at(0);
  EXPECT_EQ(e.line(), std::to_string(e.seq) + "\t" + std::to_string(e.thread) +
                          "\tRUN\ta\\tb\tc\\nd\te\\\\f\t");
}

TEST_F(JournalTest, SecretIsMaskedWhereverItAppears) {
  addSecret("s3cr3t");
  rt::journal().record("RUN", {"ZaPLO.exe", "JUAN,s3cr3t,1,G1,EMP s3cr3t", "nowait", "0"});
  EXPECT_EQ(rt::journal().entries().at(0).args.at(1), "JUAN,***,1,G1,EMP ***");
  EXPECT_EQ(rt::journal().mask("xs3cr3ts3cr3ty"), "x***y");
}

TEST_F(JournalTest, OverlappingSecretsLeaveNoFragment) {
  addSecret("abcd");
  addSecret("cdef");
  EXPECT_EQ(rt::journal().mask("xabcdefy"), "x***y");
  EXPECT_EQ(rt::journal().mask("abc cde"), "abc cde");
}

TEST_F(JournalTest, SecretWithTrailingBlanksMasksItsValue) {
  addSecret("clave   ");
  EXPECT_EQ(rt::journal().mask("u,clave,1"), "u,***,1");
}

TEST_F(JournalTest, BlankSecretMasksNothing) {
  addSecret("");
  addSecret("   ");
  EXPECT_EQ(rt::journal().mask("a b"), "a b");
}

TEST_F(JournalTest, RemovedSecretIsShownAgain) {
  rt::journal().addSecret("viejo");
  rt::journal().removeSecret("viejo");
  EXPECT_EQ(rt::journal().mask("viejo"), "viejo");
}

TEST_F(JournalTest, CallNameIsNotMasked) {
  addSecret("RUN");
  rt::journal().record("RUN", {"RUN"});
  const auto e = rt::journal().entries().at(0);
  EXPECT_EQ(e.call, "RUN");
  EXPECT_EQ(e.args.at(0), "***");
}

TEST_F(JournalTest, ListenerSeesEachEntryOnTheRecordingThread) {
  std::vector<std::string> seen;
  LONG listenerThread = 0;
  rt::journal().setListener([&](const rt::JournalEntry& e) {
    seen.push_back(e.call);
    listenerThread = rt::THREAD();
    // Outside the lock: the listener may read the journal.
    EXPECT_FALSE(rt::journal().entries().empty());
  });
  LONG recorder = 0;
  std::thread([&] {
    recorder = rt::THREAD();
    rt::journal().record("NOTIFY", {"1", "1", "0"});
  }).join();
  EXPECT_EQ(seen, std::vector<std::string>{"NOTIFY"});
  EXPECT_EQ(listenerThread, recorder);
}

TEST_F(JournalTest, WaitForReturnsOnceAnotherThreadRecords) {
  std::thread recorder([] { rt::journal().record("PROC", {"Rave:BrwOFI"}); });
  const bool seen = rt::journal().waitFor(
      [](const auto& entries) { return !entries.empty() && entries.back().call == "PROC"; }, 10s);
  recorder.join();
  EXPECT_TRUE(seen);
}

TEST_F(JournalTest, WaitForGivesUpWhenThePredicateNeverHolds) {
  EXPECT_FALSE(rt::journal().waitFor([](const auto&) { return false; }, 0ms));
}

TEST_F(JournalTest, ConcurrentRecordsGetDistinctSequenceNumbers) {
  constexpr int Threads = 4, PerThread = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < Threads; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < PerThread; ++i) rt::journal().record("X", {std::to_string(i)});
    });
  }
  for (auto& t : threads) t.join();
  const auto all = rt::journal().entries();
  ASSERT_EQ(all.size(), std::size_t{Threads * PerThread});
  std::set<std::uint64_t> seqs;
  for (const auto& e : all) seqs.insert(e.seq);
  EXPECT_EQ(seqs.size(), all.size());
  for (std::size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i - 1].seq, all[i].seq);
}

}  // namespace
