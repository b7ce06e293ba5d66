// Sign-on against a store file: passwords, and the lockout after failures,
// at times the test gives (no clock is waited on).
#include <chrono>
#include <string>

#include "rights_fixture.hpp"
#include "wek40/rights_store.hpp"

namespace {

using namespace std::chrono_literals;
using wek40::SignOnAnswer;
using Time = std::chrono::system_clock::time_point;

// A fixed instant, so no result depends on the hour at which the tests run.
const Time start = std::chrono::sys_days{std::chrono::year{2026} / 12 / 29} + 17h;

class SignOn : public suite_test::RightsTest {
 protected:
  void SetUp() override {
    RightsTest::SetUp();
    wek40::copyTextIntoStore(folder.write("r.ini", "[user ana]\nallow = ZAPLO\n").string(), store);
    wek40::setStorePassword(store, "ana", "Clave-1", at(start));
  }
  // Only the time varies. The caller stays the same even when signOn tries another user, who is
  // passed separately.
  static wek40::Caller at(Time when) { return {"ana", "puesto-7", "kove-host", when}; }
  SignOnAnswer signOn(const std::string& user, const std::string& password, Time when) const {
    return wek40::signOnToStore(store, user, password, policy, at(when));
  }

  const wek40::StoreName store{wek40::StoreKind::File, (folder.path() / "rights.db").string()};
  // The third failure within 60 s locks the user for 120 s; the times in the tests below are
  // worked out from these three numbers.
  const wek40::SignOnPolicy policy{.deny = 3, .interval = 60s, .unlock = 120s};
};

TEST_F(SignOn, OnlyTheUsersOwnPasswordIsAccepted) {
  struct Case {
    const char* user;
    const char* password;
    SignOnAnswer answer;
  };
  Time when = start;
  // The user name is matched without regard to case or trailing blanks, the password exactly. An
  // unknown or empty user gets the same answer as a wrong password.
  for (const Case& c : {Case{"ana", "Clave-1", SignOnAnswer::Accepted},
                        Case{"ANA ", "Clave-1", SignOnAnswer::Accepted},
                        Case{"ana", "clave-1", SignOnAnswer::Refused},
                        Case{"ana", "Clave-1 ", SignOnAnswer::Refused},
                        Case{"ana", "", SignOnAnswer::Refused},
                        Case{"beto", "Clave-1", SignOnAnswer::Refused},
                        Case{"", "Clave-1", SignOnAnswer::Refused}}) {
    // Far apart, so that no failure counts towards a lock.
    when += 1h;
    EXPECT_EQ(signOn(c.user, c.password, when), c.answer) << c.user << " / " << c.password;
  }
}

TEST_F(SignOn, AnotherPasswordReplacesTheFirst) {
  wek40::setStorePassword(store, "ana", "Otra-2", at(start));
  EXPECT_EQ(signOn("ana", "Clave-1", start), SignOnAnswer::Refused);
  EXPECT_EQ(signOn("ana", "Otra-2", start), SignOnAnswer::Accepted);
  // An empty password is refused with an exception when it is set, not later at sign-on.
  EXPECT_THROW(wek40::setStorePassword(store, "ana", "", at(start)), wek40::RightsStoreError);
}

TEST_F(SignOn, TooManyFailuresLockTheUserUntilTheUnlockTime) {
  EXPECT_EQ(signOn("ana", "x", start), SignOnAnswer::Refused);
  EXPECT_EQ(signOn("ana", "x", start + 10s), SignOnAnswer::Refused);
  // The failure that reaches deny is itself answered Locked, not Refused.
  EXPECT_EQ(signOn("ana", "x", start + 20s), SignOnAnswer::Locked);
  // Locked: the right password is refused too, until the unlock time has passed.
  EXPECT_EQ(signOn("ana", "Clave-1", start + 21s), SignOnAnswer::Locked);
  // The lock began at 20 s and lasts 120 s, so it ends at 140 s: 139 is still locked and 141 is
  // not. The attempts made meanwhile do not prolong it, or 141 would be refused too.
  EXPECT_EQ(signOn("ana", "Clave-1", start + 139s), SignOnAnswer::Locked);
  EXPECT_EQ(signOn("ana", "Clave-1", start + 141s), SignOnAnswer::Accepted);
}

TEST_F(SignOn, FailuresCountOnlyWithinTheInterval) {
  EXPECT_EQ(signOn("ana", "x", start), SignOnAnswer::Refused);
  EXPECT_EQ(signOn("ana", "x", start + 50s), SignOnAnswer::Refused);
  // The first failure is older than the interval: counting starts again.
  EXPECT_EQ(signOn("ana", "x", start + 70s), SignOnAnswer::Refused);
  // The interval runs from the first failure counted and does not slide: 50, 70 and 80 s lie
  // within 30 s of each other, yet this is only the second failure since counting restarted at 70
  // s.
  EXPECT_EQ(signOn("ana", "x", start + 80s), SignOnAnswer::Refused);
  EXPECT_EQ(signOn("ana", "Clave-1", start + 81s), SignOnAnswer::Accepted);
}

TEST_F(SignOn, ASignOnAcceptedClearsTheFailures) {
  EXPECT_EQ(signOn("ana", "x", start), SignOnAnswer::Refused);
  EXPECT_EQ(signOn("ana", "x", start + 1s), SignOnAnswer::Refused);
  EXPECT_EQ(signOn("ana", "Clave-1", start + 2s), SignOnAnswer::Accepted);
  // Had the sign-on at 2 s not cleared the two failures before it, this would be the third within
  // the interval and answer Locked.
  EXPECT_EQ(signOn("ana", "x", start + 3s), SignOnAnswer::Refused);
  EXPECT_EQ(signOn("ana", "x", start + 4s), SignOnAnswer::Refused);
  EXPECT_EQ(signOn("ana", "Clave-1", start + 5s), SignOnAnswer::Accepted);
}

TEST_F(SignOn, TheLockOutlivesALoadOfTheRights) {
  // Three failures at the same instant are enough for the lock, which then runs from start to
  // start + 120 s.
  for (int i = 0; i < 3; ++i) signOn("ana", "x", start);
  // Loading the rights again leaves users, passwords and locks alone.
  wek40::copyTextIntoStore(folder.write("r2.ini", "[user ana]\nallow = WEK045\n").string(), store);
  EXPECT_EQ(signOn("ana", "Clave-1", start + 1s), SignOnAnswer::Locked);
  // The password set in SetUp still works after the second load, once the lock has run out.
  EXPECT_EQ(signOn("ana", "Clave-1", start + 121s), SignOnAnswer::Accepted);
}

}  // namespace
