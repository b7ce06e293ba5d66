/*
 * Checks the journal that records calls with their arguments, a sequence number and the recording
 * thread. Entries go in through record and come back through entries, through a listener called
 * for each one, or through waitFor, which blocks until a predicate holds. Registered secrets act
 * on text passed to mask, while recorded arguments are left as the caller gave them. Since all the
 * tests share one journal, sequence numbers are compared with each other and not with fixed
 * values.
 */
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
  // Cleared here as well as in TearDown, because code that ran outside this fixture may have
  // recorded entries.
  void SetUp() override { rt::journal().clear(); }
  void TearDown() override {
    for (const std::string& s : secrets_) rt::journal().removeSecret(s);
    // The listeners capture locals of the test body by reference, and those are gone by now. One
    // left in place would write to dead variables at the next record.
    rt::journal().setListener(nullptr);
    rt::journal().clear();
  }
  // Remembers the secret so that TearDown removes it. A test that calls the journal's own
  // addSecret has to remove the secret itself.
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
  // The empty fourth argument still gets its tab, so the line ends in one and the number of fields
  // stays right. Doubling the backslash keeps a real one apart from those of the escapes.
  EXPECT_EQ(e.line(), std::to_string(e.seq) + "\t" + std::to_string(e.thread) +
                          "\tRUN\ta\\tb\tc\\nd\te\\\\f\t");
}

// A carriage return or a terminal escape cannot rewrite what a reader of the
// trace sees; bytes of Windows-1252 letters stay as they are.
TEST_F(JournalTest, ControlCharactersAreWrittenAsEscapes) {
  // The last literal is split because a hex escape takes every hex digit after it, and "\xF1a"
  // would be read as one number.
  rt::journal().record("O_VERIFI", {"ana\r1\tX", "\x1B[2J\x7F\x01", "Pe\xF1" "a"});
  const rt::JournalEntry e = rt::journal().entries().at(0);
  EXPECT_EQ(e.line(), std::to_string(e.seq) + "\t" + std::to_string(e.thread) +
                          "\tO_VERIFI\tana\\r1\\tX\t\\x1B[2J\\x7F\\x01\tPe\xF1" "a");
}

// The journal masks the fields its callers mark, never by searching: a short
// password would otherwise hide its letters in every name.
TEST_F(JournalTest, EntriesAreNotSearchedForSecrets) {
  addSecret("x");
  addSecret("ana");
  rt::journal().record("RUN", {"ZaPLO.exe", "ana,***,1,G,C", "nowait", "0"});
  rt::journal().record("Hup:GenAyuda", {"Kove_TreeApp-ayuda.txt"});
  const auto all = rt::journal().entries();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].args, (std::vector<std::string>{"ZaPLO.exe", "ana,***,1,G,C", "nowait", "0"}));
  EXPECT_EQ(all[1].args, (std::vector<std::string>{"Kove_TreeApp-ayuda.txt"}));
}

TEST_F(JournalTest, FreeTextIsMaskedWhereverTheSecretAppears) {
  addSecret("s3cr3t");
  // The two occurrences touch, and touching ranges become a single "***", which does not tell how
  // many there were.
  EXPECT_EQ(rt::journal().mask("xs3cr3ts3cr3ty"), "x***y");
}

TEST_F(JournalTest, OverlappingSecretsLeaveNoFragment) {
  addSecret("abcd");
  addSecret("cdef");
  // "abcd" covers offsets 1 to 4 and "cdef" 3 to 6. Together they are masked as 1 to 6; replacing
  // one first would leave "ef" or "ab" in view.
  EXPECT_EQ(rt::journal().mask("xabcdefy"), "x***y");
  EXPECT_EQ(rt::journal().mask("abc cde"), "abc cde");
}

// A secret that overlaps itself: every occurrence is found, not only those
// that start past the end of the last one, so no letter of it is left.
TEST_F(JournalTest, ASecretOverlappingItselfLeavesNoFragment) {
  addSecret("aa");
  // "aa" is found at offsets 1 and 2, which together cover all three letters.
  EXPECT_EQ(rt::journal().mask("xaaay"), "x***y");
  EXPECT_EQ(rt::journal().mask("aaa"), "***");
  EXPECT_EQ(rt::journal().mask("aaaa a"), "*** a");
  addSecret("abab");
  // "abab" is found at offsets 1 and 3, so everything after the "x" is covered.
  EXPECT_EQ(rt::journal().mask("xababab"), "x***");
}

TEST_F(JournalTest, SecretWithTrailingBlanksMasksItsValue) {
  addSecret("clave   ");
  // The trailing blanks are dropped before the search, as the secret with its blanks does not
  // occur in this text.
  EXPECT_EQ(rt::journal().mask("u,clave,1"), "u,***,1");
}

TEST_F(JournalTest, BlankSecretMasksNothing) {
  addSecret("");
  // Without its trailing blanks this secret is empty too. An empty string matches at every
  // position, so it must not take part in the masking.
  addSecret("   ");
  EXPECT_EQ(rt::journal().mask("a b"), "a b");
}

TEST_F(JournalTest, RemovedSecretIsShownAgain) {
  rt::journal().addSecret("viejo");
  rt::journal().removeSecret("viejo");
  EXPECT_EQ(rt::journal().mask("viejo"), "viejo");
}

// A host left open all day keeps only the recent entries; its listener saw all.
TEST_F(JournalTest, KeepsTheMostRecentEntriesAndStreamsEveryOne) {
  std::uint64_t streamed = 0;
  rt::journal().setListener([&streamed](const rt::JournalEntry&) { ++streamed; });
  // Five more than are kept, so entries "0" to "4" drop out and "5" becomes the first. The rest
  // keep their sequence numbers.
  constexpr std::size_t recorded = rt::Journal::kept + 5;
  for (std::size_t i = 0; i < recorded; ++i) rt::journal().record("X", {std::to_string(i)});
  const auto all = rt::journal().entries();
  ASSERT_EQ(all.size(), rt::Journal::kept);
  EXPECT_EQ(all.front().args.at(0), "5");
  EXPECT_EQ(all.back().args.at(0), std::to_string(recorded - 1));
  EXPECT_EQ(all.back().seq - all.front().seq, rt::Journal::kept - 1);
  EXPECT_EQ(streamed, recorded);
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
    // The join right after this makes the listener's writes visible to the test thread, so seen
    // and listenerThread need no lock.
    rt::journal().record("NOTIFY", {"1", "1", "0"});
  }).join();
  EXPECT_EQ(seen, std::vector<std::string>{"NOTIFY"});
  EXPECT_EQ(listenerThread, recorder);
}

TEST_F(JournalTest, WaitForReturnsOnceAnotherThreadRecords) {
  std::thread recorder([] { rt::journal().record("PROC", {"Rave:BrwOFI"}); });
  // The other thread may have recorded already. The predicate has to be tried on the entries
  // present at the start, not only after a new one.
  const bool seen = rt::journal().waitFor(
      [](const auto& entries) { return !entries.empty() && entries.back().call == "PROC"; }, 10s);
  recorder.join();
  EXPECT_TRUE(seen);
}

TEST_F(JournalTest, WaitForGivesUpWhenThePredicateNeverHolds) {
  EXPECT_FALSE(rt::journal().waitFor([](const auto&) { return false; }, 0ms));
}

TEST_F(JournalTest, ConcurrentRecordsGetDistinctSequenceNumbers) {
  // The 800 entries must fit within Journal::kept, or the oldest would drop out and the count
  // below would fail.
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
  // The stored order must follow the numbers, so taking a number and storing its entry have to be
  // one step under concurrent calls.
  for (std::size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i - 1].seq, all[i].seq);
}

}  // namespace
