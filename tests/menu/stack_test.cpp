// The menu and the procedures it starts run on threads of 25000 bytes of stack.
#include <map>
#include <mutex>

#include "kove/tree_app.hpp"
#include "menu_fixture.hpp"
#include "modules/hup.hpp"
#include "modules/procedures.hpp"
#include "rt/thread.hpp"

namespace menutest {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t stack = 25000;
// What a thread must keep free at its deepest: what signal delivery and the C
// library's own calls may still need.
constexpr std::size_t margin = 4096;

struct Usage {
  std::size_t size = 0, highWater = 0;
};

std::mutex usageMutex;
std::map<std::string, Usage> usage;

void keepUsage(const std::string& name) {
  std::lock_guard lock(usageMutex);
  usage[name] = {rt::stackSize(), rt::stackHighWater()};
}

wl::ErrorClass* menuErrors = nullptr;
wl::TranslatorClass* menuTranslator = nullptr;

void menuProcedure() {
  kove::TreeApp({*menuErrors, *menuTranslator});
  keepUsage("Kove:TreeApp");
}
void optionProcedure() {
  Rave::BrwOFI();
  keepUsage("Rave:BrwOFI");
}
void helpProcedure(std::string_view procedure) {
  Hup::BrwTHY(procedure);
  keepUsage("Hup:BrwTHY");
}

class SmallStack : public MenuTest {
 protected:
  void expectFits(const std::string& name) {
    std::lock_guard lock(usageMutex);
    ASSERT_EQ(usage.count(name), 1u) << name << " did not finish";
    const Usage u = usage[name];
    RecordProperty(name + " stack used", std::to_string(u.highWater) + " of " + std::to_string(u.size));
    EXPECT_GE(u.size, stack - 64) << name;
    EXPECT_GT(u.highWater, 0u) << name;
    EXPECT_LE(u.highWater + margin, u.size) << name << " used " << u.highWater << " of " << u.size;
  }
};

TEST_F(SmallStack, TheMenuRunsItsWholeRoundWithRoomToSpare) {
  // A group with control rights, for the security definition to show and save.
  useRights(std::string(everyRight) + "control = ?Button8, ADM, \"0 \"\n");
  menuErrors = &errors;
  menuTranslator = &translator;
  ASSERT_NE(rt::START("Kove:TreeApp", menuProcedure, stack), 0);
  const int id = user.waitForWindow("P1$WINDOW");
  user.waitIdle(id);
  // Search with the not-found question, a choice, help generated on this thread, the
  // security definition's window with a save, and the technical file.
  user.answerNextMessage(rt::button::Yes);
  user.answerNextMessage(rt::button::No);
  user.typeAndAccept(id, kove::field::Find, "no such option");
  user.waitIdle(id);
  ASSERT_EQ(user.messages().size(), 2u);
  user.typeAndAccept(id, kove::field::Find, "Oficios");
  user.waitIdle(id);
  user.choose(id, kove::field::List1, 6);
  user.waitIdle(id);
  user.choose(id, kove::field::List1, 30);
  user.waitIdle(id);
  user.answerNextMessage(rt::button::Yes);
  user.pressKey(id, rt::key::AltF12);
  const int security = user.waitForWindow("WEK045");
  user.waitIdle(security);
  user.choose(security, fieldOf(security, "?Derecho1"), 2);
  user.waitIdle(security);
  user.press(security, fieldOf(security, "?Guardar"));
  user.waitIdle(security);
  ASSERT_EQ(calls("WEK045.SAVE").size(), 1u);
  user.close(security);
  user.waitIdle(id);
  user.pressKey(id, rt::key::AltF11);
  user.resize(id, 300, 400);
  user.waitIdle(id);
  user.close(id);
  user.waitForClose(id);
  closeEverything();
  expectFits("Kove:TreeApp");
}

TEST_F(SmallStack, TheProceduresItStartsFitToo) {
  ASSERT_NE(rt::START("Rave:BrwOFI", optionProcedure, stack), 0);
  ASSERT_NE(rt::START("Hup:BrwTHY", helpProcedure, stack, "Kove:TreeApp"), 0);
  user.waitIdle(user.waitForWindow("Rave:BrwOFI"));
  user.waitIdle(user.waitForWindow("Hup:BrwTHY"));
  closeEverything();
  expectFits("Rave:BrwOFI");
  expectFits("Hup:BrwTHY");
}

}  // namespace
}  // namespace menutest
