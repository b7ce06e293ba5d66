// The sibling procedures, started as the menu starts them: on a new thread with a
// 25000-byte stack, each opens its own window and ends when the user closes it.
#include "modules/procedures.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "headless/headless.hpp"
#include "modules/hup.hpp"
#include "rt/journal.hpp"
#include "rt/thread.hpp"
#include "rt/window.hpp"

namespace {

using namespace std::chrono_literals;

// Starts listed procedures through rt::START with a 25000-byte stack, finds their windows through
// a scripted user and checks them against the thread number that START returned. A Started row
// sets one of its two pointers and leaves the other null; the parameterized body picks the START
// call by that. The same thread number must appear in the window's snapshot and in the journal's
// PROC entry. Windows are closed before rt::shutdown, because a procedure stays alive until its
// user closes it.
struct Started {
  const char* name;
  rt::Procedure plain = nullptr;
  rt::TextProcedure withText = nullptr;
};
void PrintTo(const Started& p, std::ostream* os) { *os << p.name; }

class ProcedureWindow : public testing::TestWithParam<Started> {};

TEST_P(ProcedureWindow, OpensOnItsSmallThreadAndEndsWhenClosed) {
  const Started& p = GetParam();
  headless::ScriptedUser user;
  // The journal outlives a single test, so it is emptied before START; otherwise the count of PROC
  // entries below could include earlier runs.
  rt::journal().clear();
  const LONG thread = p.plain ? rt::START(p.name, p.plain, 25000)
                              : rt::START(p.name, p.withText, 25000, "Kove:TreeApp");
  ASSERT_NE(thread, 0);

  const int window = user.waitForWindow(p.name);
  user.waitIdle(window);
  const rt::WindowSnapshot shown = user.snapshot(window);
  EXPECT_EQ(shown.thread, thread);
  // rfind from position 0 can match only at the start, so 0 means the title begins with the name
  // and a dash. For "Rave:BrwOFI", 11 characters, the next check wants more than 14, so some text
  // must follow the dash.
  EXPECT_EQ(shown.title.rfind(std::string(p.name) + " - ", 0), 0u) << shown.title;
  EXPECT_GT(shown.title.size(), std::string(p.name).size() + 3);
  EXPECT_FALSE(shown.hidden);
  // The procedure waits for its user.
  EXPECT_EQ(rt::liveThreads(), 1);

  std::vector<std::string> expected{p.name};
  if (p.withText) expected.emplace_back("Kove:TreeApp");
  const auto runs = rt::journal().entries("PROC");
  // Stops here when there is no entry, since runs[0] is read next.
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].args, expected);
  EXPECT_EQ(runs[0].thread, thread);

  user.close(window);
  user.waitForClose(window);
  EXPECT_TRUE(rt::shutdown(10s));
  EXPECT_EQ(rt::liveThreads(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    All, ProcedureWindow,
    testing::Values(
        Started{"Rave:SlcEMP", &Rave::SlcEMP}, Started{"Rave:BrwOFI", &Rave::BrwOFI},
        Started{"Ravex:WinRptHJV", &Ravex::WinRptHJV}, Started{"Rave:BrwIDD", &Rave::BrwIDD},
        Started{"Rave:BrwRIS", &Rave::BrwRIS}, Started{"Rave:BrwAGR", &Rave::BrwAGR},
        Started{"Velta:BrwEPRX", &Velta::BrwEPRX}, Started{"Nirox:WinClaHJV", &Nirox::WinClaHJV},
        Started{"Nirox:WinRptOID", &Nirox::WinRptOID},
        Started{"Velta:BrwCURCHA", &Velta::BrwCURCHA}, Started{"Niro:BrwOFIOHA", &Niro::BrwOFIOHA},
        Started{"Pek4:BrwTET", &Pek4::BrwTET}, Started{"Pek4:BrwITT", &Pek4::BrwITT},
        Started{"Velta:BrwHABT", &Velta::BrwHABT}, Started{"Pek4:BrwHAB", &Pek4::BrwHAB},
        Started{"Velta:BrwRFM", &Velta::BrwRFM}, Started{"Pek3:BrwMTR", &Pek3::BrwMTR},
        Started{"Gon:BrwDCT", &Gon::BrwDCT}, Started{"Niro:BrwOFIOHAV", &Niro::BrwOFIOHAV},
        Started{"Treka:BrwBAT", &Treka::BrwBAT}, Started{"Hup:BrwTHY", nullptr, &Hup::BrwTHY},
        Started{"Hup:TreeAyuda", nullptr, &Hup::TreeAyuda}),
    [](const testing::TestParamInfo<Started>& info) {
      std::string name = info.param.name;
      for (char& c : name) {
        // googletest takes only letters, digits and underscores in a parameter name, so
        // Rave:BrwOFI becomes Rave_BrwOFI.
        if (c == ':') c = '_';
      }
      return name;
    });

// Two procedures at once: each window belongs to its own thread.
TEST(ProcedureWindows, TwoRunAtOnceEachOnItsThread) {
  headless::ScriptedUser user;
  const LONG first = rt::START("Rave:BrwOFI", &Rave::BrwOFI, 25000);
  const LONG second = rt::START("Pek4:BrwTET", &Pek4::BrwTET, 25000);
  const int one = user.waitForWindow("Rave:BrwOFI");
  const int two = user.waitForWindow("Pek4:BrwTET");
  EXPECT_EQ(user.snapshot(one).thread, first);
  EXPECT_EQ(user.snapshot(two).thread, second);
  // The window opened second is closed first, which shows that ending one procedure leaves the
  // other's window open.
  user.close(two);
  user.waitForClose(two);
  EXPECT_TRUE(user.isOpen(one));
  user.close(one);
  user.waitForClose(one);
  EXPECT_TRUE(rt::shutdown(10s));
}

}  // namespace
