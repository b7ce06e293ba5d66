// The per-thread file access objects.
#include "denta/access.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "rt/thread.hpp"
#include "wl/error_class.hpp"

namespace {

TEST(AccessObjects, ThreeHundredFiftyCodesInOrderEachNamingItsObject) {
  const auto codes = denta::accessCodes();
  ASSERT_EQ(codes.size(), denta::accessCount);
  EXPECT_EQ(codes.front(), "ACC");
  EXPECT_EQ(codes[5], "ADMA");
  EXPECT_EQ(codes.back(), "WAD");
  for (std::size_t i = 0; i < codes.size(); ++i) {
    EXPECT_EQ(denta::accessObject(i).Name(), codes[i]);
    EXPECT_EQ(denta::accessObject(codes[i]), &denta::accessObject(i)) << codes[i];
    if (i > 0) {
      EXPECT_LT(codes[i - 1], codes[i]);
    }
  }
}

TEST(AccessObjects, NamedFunctionsAndLookupAgree) {
  EXPECT_EQ(&ACCESS::ACC(), denta::accessObject("ACC"));
  EXPECT_EQ(&ACCESS::OFI(), denta::accessObject("OFI"));
  EXPECT_EQ(&ACCESS::WAD(), &denta::accessObject(denta::accessCount - 1));
  EXPECT_EQ(ACCESS::EMPT().Name(), "EMPT");
  EXPECT_EQ(denta::accessObject("ZZZ"), nullptr);
  EXPECT_EQ(denta::accessObject(""), nullptr);
  EXPECT_EQ(denta::accessObject("ofi"), nullptr);
  EXPECT_THROW(denta::accessObject(denta::accessCount), std::out_of_range);
}

TEST(AccessObjects, EachThreadHasItsOwn) {
  wl::ErrorClass mine;
  for (std::size_t i = 0; i < denta::accessCount; ++i) denta::accessObject(i).SetErrors(mine);
  const wl::FileManager* mainObject = &ACCESS::OFI();
  const wl::FileManager* otherObject = nullptr;
  const wl::ErrorClass* otherErrors = &mine;
  std::thread([&] {
    otherObject = &ACCESS::OFI();
    otherErrors = ACCESS::OFI().Errors();
  }).join();
  EXPECT_NE(otherObject, mainObject);
  EXPECT_EQ(otherErrors, nullptr);
  EXPECT_EQ(ACCESS::OFI().Errors(), &mine);
}

// The objects are made on the heap at first use: a thread with the suite's small
// stack can use all of them.
std::atomic<int> namedRight = 0;
TEST(AccessObjects, UsableOnASmallStackThread) {
  namedRight = 0;
  const LONG thread = rt::START(
      "access-probe",
      +[] {
        int right = 0;
        const auto codes = denta::accessCodes();
        for (std::size_t i = 0; i < codes.size(); ++i)
          right += denta::accessObject(i).Name() == codes[i];
        namedRight = right;
      },
      25000);
  ASSERT_NE(thread, 0);
  ASSERT_TRUE(rt::shutdown(std::chrono::seconds(10)));
  EXPECT_EQ(namedRight.load(), static_cast<int>(denta::accessCount));
}

}  // namespace
