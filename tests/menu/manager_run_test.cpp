// The manager's Run(number, request): a user without rights only views.
#include <gtest/gtest.h>

#include "kove/menu_window_manager.hpp"
#include "wl/error_class.hpp"
#include "wl/levels.hpp"
#include "wl/translator_class.hpp"

namespace {

struct RunCase {
  const char* name;
  BYTE rights;
  BYTE request;
  // The request the update procedure should receive.
  BYTE passed;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in its messages
// instead of the raw bytes.
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class MenuWindowManagerRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(MenuWindowManagerRun, PassesViewWhenTheRightsSumIsZeroAndTheRequestOtherwise) {
  wl::ErrorClass errors;
  wl::TranslatorClass translator;
  kove::MenuLocals loc({errors, translator});
  // Set by hand, so the rule is tested with no window, session or rights file.
  loc.rights = GetParam().rights;
  kove::MenuWindowManager manager(loc);
  BYTE seen = 0;
  // Registered under 7, the number Run is then given.
  manager.SetUpdateProcedure(7, [&seen](BYTE request) {
    seen = request;
    return wl::response::Completed;
  });
  EXPECT_EQ(manager.Run(7, GetParam().request), wl::response::Completed);
  EXPECT_EQ(seen, GetParam().passed);
}

// Rights of 1 and 4 both let the request through, so what counts is zero or not: 0 with Change
// gives View, 4 with Delete stays Delete.
INSTANTIATE_TEST_SUITE_P(Rights, MenuWindowManagerRun,
                         ::testing::Values(RunCase{"NoRightsChange", 0, wl::request::Change, wl::request::View},
                                           RunCase{"NoRightsInsert", 0, wl::request::Insert, wl::request::View},
                                           RunCase{"SomeRightsChange", 1, wl::request::Change, wl::request::Change},
                                           RunCase{"SomeRightsDelete", 4, wl::request::Delete, wl::request::Delete}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
