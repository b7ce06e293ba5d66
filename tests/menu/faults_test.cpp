// Faults around the menu: a procedure that throws, a START that cannot make its
// thread, a message box closed without a button. Each leaves the menu working.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "denta/session.hpp"
#include "menu_fixture.hpp"

namespace menutest {
namespace {

using namespace std::chrono_literals;
using kove::field::List1;

constexpr LONG officesRow = 6;  // "Oficios, Puestos o Cargos": Rave:BrwOFI

// A view that cannot show one window: opening it throws on the opening thread, as
// a view that cannot make its widgets would. Everything else reaches the headless
// backend the scripted user watches.
class ViewFailingOn : public rt::Backend {
 public:
  ViewFailingOn(std::string label, headless::HeadlessBackend& view) : label_(std::move(label)), view_(view) {}
  void opened(const std::shared_ptr<const rt::WindowDef>& def, const rt::WindowSnapshot& state) override {
    if (def->label == label_) throw std::runtime_error("the view cannot show " + label_);
    view_.opened(def, state);
  }
  void changed(const rt::WindowChange& change) override { view_.changed(change); }
  void closed(int windowId) override { view_.closed(windowId); }
  int message(const rt::MessageRequest& request) override { return view_.message(request); }

 private:
  std::string label_;
  headless::HeadlessBackend& view_;
};

TEST_F(MenuTest, AProcedureThatThrowsEndsOnlyItsOwnThread) {
  const int id = openMenu();
  const auto headless = rt::backend();
  rt::setBackend(std::make_shared<ViewFailingOn>("Rave:BrwOFI", user.backend()));
  chooseAndIdle(id, List1, officesRow);
  ASSERT_EQ(calls("START").size(), 1u);
  const std::string thread = calls("START")[0].at(2);
  EXPECT_NE(thread, "0");
  ASSERT_TRUE(rt::journal().waitFor(
      [](const std::vector<rt::JournalEntry>& entries) {
        return std::any_of(entries.begin(), entries.end(),
                           [](const rt::JournalEntry& e) { return e.call == "THREADERROR"; });
      },
      10s));
  EXPECT_EQ(calls("THREADERROR"), (std::vector<std::vector<std::string>>{{thread, "the view cannot show Rave:BrwOFI"}}));
  rt::setBackend(headless);
  // The menu goes on: the next option starts and shows its window.
  chooseAndIdle(id, List1, officesRow + 1);
  user.waitForWindow("Niro:BrwOFIOHA");
  EXPECT_TRUE(user.isOpen(id));
  closeMenu(id);
}

// Drops to a user that may make no more processes or threads; root is exempt
// from the limit, so root gives itself up first, handing that user the test's
// folder: the rights file in it stays readable, and the folder can still go.
bool forbidNewThreads(const std::filesystem::path& folder) {
  if (geteuid() == 0) {
    constexpr uid_t nobody = 65534;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      if (chown(entry.path().c_str(), nobody, nobody) != 0) return false;
    }
    if (chown(folder.c_str(), nobody, nobody) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) return false;
  }
  const rlimit none{0, 0};
  return setrlimit(RLIMIT_NPROC, &none) == 0;
}

// The menu's outcome after choosing an option whose thread cannot be made; empty
// when all is as it should be.
std::string afterAStartThatCannotMakeItsThread(headless::ScriptedUser& user, int id,
                                              const std::filesystem::path& folder) {
  if (!forbidNewThreads(folder)) return "could not limit the threads";
  user.choose(id, List1, officesRow);
  user.waitIdle(id);
  const auto starts = rt::journal().entries("START");
  if (starts.size() != 1 || starts[0].args.at(2) != "0") return "START did not answer 0";
  if (!user.isOpen(id) || user.snapshot(id).controls.at(List1 - 1).selected != officesRow) {
    return "the menu did not go on";
  }
  // loc:thread keeps naming no thread.
  user.press(id, kove::field::Button4);
  user.waitIdle(id);
  const auto notified = rt::journal().entries("NOTIFY");
  if (notified.empty() || notified.back().args != std::vector<std::string>{"2", "1", "0"}) {
    return "the hidden menu named a thread";
  }
  return {};
}

TEST_F(MenuTest, AStartThatCannotMakeItsThreadIsNotNoticed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // In a process of its own: the limit it sets stays there.
  EXPECT_EXIT(
      {
        const int id = openMenu();
        rt::journal().clear();
        const std::string fault = afterAStartThatCannotMakeItsThread(user, id, folder.path());
        // _exit skips the fixture's end, which would remove this process's folder.
        std::error_code ignored;
        std::filesystem::remove_all(folder.path(), ignored);
        std::fprintf(stderr, "%s\n", fault.c_str());
        std::fflush(stderr);
        _exit(fault.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(MenuTest, SecurityQuestionClosedWithoutAButtonChangesNothing) {
  const int id = openMenu();
  WEK::PROCESO = "Otro:Proceso";
  // Nobody answers: the box closes on its own without a button.
  user.backend().setAnswerTimeout(10ms);
  user.pressKey(id, rt::key::AltF12);
  user.waitIdle(id);
  ASSERT_EQ(user.messages().size(), 1u);
  EXPECT_EQ(user.messages()[0].answer, 0);
  EXPECT_EQ(WEK::PROCESO.get().str(), "Otro:Proceso");
  for (const auto& asked : calls("O_VERIFI")) EXPECT_NE(asked.at(2), "WEK045");
  EXPECT_TRUE(calls("WEK045").empty());
  // The menu takes the next key as before.
  user.pressKey(id, rt::key::AltF11);
  user.waitIdle(id);
  EXPECT_EQ(calls("O_TRAERTF").size(), 1u);
  closeMenu(id);
}

}  // namespace
}  // namespace menutest
