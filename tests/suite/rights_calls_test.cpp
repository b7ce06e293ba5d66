// The journal entries of the rights calls, and loading while others ask.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "rights_fixture.hpp"

namespace {

using suite_test::RightsTest;
using Args = std::vector<std::string>;

Args onlyEntry(std::string_view call) {
  const auto entries = rt::journal().entries(call);
  EXPECT_EQ(entries.size(), 1u) << call;
  return entries.empty() ? Args{} : entries.front().args;
}

TEST_F(RightsTest, EachCallRecordsItsArgumentsAndAnswer) {
  load(
      "[user ana]\nallow = ZAPLO\n[procedure Kove:TreeApp]\noptions = 1\n"
      "control = ?Button8, ADM, 2X\n");
  wek40::O_VERIFI("ana", "HV", "ZAPLO");
  wek40::O_VERIFI("ana", "HV", "WEK045");
  wek40::LEERSPR("HV", "Kove:TreeApp");
  wek40::LEERSCC("HV", "Kove:TreeApp", "?Button8", "ADM", BYTE{3});
  wek40::O_TRAERTF("Kove_TreeApp", "HV", "KOVE", "Kove:TreeApp");

  const auto verifies = rt::journal().entries("O_VERIFI");
  ASSERT_EQ(verifies.size(), 2u);
  EXPECT_EQ(verifies[0].args, (Args{"ana", "HV", "ZAPLO", "1"}));
  EXPECT_EQ(verifies[1].args, (Args{"ana", "HV", "WEK045", "0"}));
  EXPECT_EQ(onlyEntry("LEERSPR"), (Args{"HV", "Kove:TreeApp", "1"}));
  EXPECT_EQ(onlyEntry("LEERSCC"), (Args{"HV", "Kove:TreeApp", "?Button8", "ADM", "2X"}));
  EXPECT_EQ(onlyEntry("O_TRAERTF"), (Args{"Kove_TreeApp", "HV", "KOVE", "Kove:TreeApp"}));
}

// Two files that both grant SHARED: a question asked while the other file is
// being loaded must still see one whole file.
TEST_F(RightsTest, QuestionsDuringLoadsSeeOneWholeFile) {
  const std::string first = folder.write("a.ini", "[user ana]\nallow = SHARED, ONLYA\n").string();
  const std::string second =
      folder.write("b.ini", "[user ana]\nallow = ONLYB\nallow = SHARED\n").string();
  wek40::loadRightsFile(first);
  std::atomic<bool> done = false;
  std::atomic<int> refused = 0, asked = 0;
  std::vector<std::thread> askers;
  for (int i = 0; i < 4; ++i) {
    askers.emplace_back([&] {
      // At least a few questions each, however fast the loads finish.
      for (int n = 0; !done || n < 50; ++n) {
        if (wek40::O_VERIFI("ana", "HV", "SHARED") == 0) ++refused;
        ++asked;
      }
    });
  }
  for (int i = 0; i < 200; ++i) wek40::loadRightsFile(i % 2 ? first : second);
  done = true;
  for (auto& t : askers) t.join();
  EXPECT_GT(asked.load(), 0);
  EXPECT_EQ(refused.load(), 0);
}

}  // namespace
