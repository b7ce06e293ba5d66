// Many menus at once, each with its own user, while the host posts to all of them;
// and the administration program run many times over.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "denta/session.hpp"
#include "menu_fixture.hpp"
#include "rt/program.hpp"

namespace menutest {
namespace {

using namespace std::chrono_literals;
using kove::field::List1;

constexpr int menus = 200;
constexpr auto loadBound = 120s;  // for one wait, with every menu busy
constexpr int raisedMark = 0x7C97;

struct Option {
  const char* text;
  const char* key;
};
constexpr std::array<Option, 5> options = {{{"Oficios, Puestos o Cargos", "RAVE:BRWOFI"},
                                            {"Programas de Capacitacion", "NIRO:BRWOFIOHA"},
                                            {"Estudios", "PEK4:BRWTET"},
                                            {"Parentescos", "VELTA:BRWRFM"},
                                            {"Perfiles de Cargos", "NIROX:WINRPTOID"}}};

LONG propertyOf(const std::vector<std::pair<int, LONG>>& properties, int property) {
  for (const auto& [p, v] : properties) {
    if (p == property) return v;
  }
  return 0;
}

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

class MenuLoad : public MenuTest {
 protected:
  void waitIdle(int id) { user.waitIdle(id, loadBound); }

  // One user's whole session on menu k: expand, choose an option, select a row of
  // its own, hide the menu.
  void session(int k, int id) {
    const Option& option = options[static_cast<std::size_t>(k) % options.size()];
    user.press(id, kove::field::Button7);
    waitIdle(id);
    user.choose(id, List1, rowOf(id, option.text));
    waitIdle(id);
    user.selectRow(id, List1, finalRow(k, id));
    waitIdle(id);
    user.press(id, kove::field::Button4);
    waitIdle(id);
  }
  LONG finalRow(int k, int id) const {
    return 1 + static_cast<LONG>(k) % static_cast<LONG>(control(id, List1).rows.size());
  }
  // Posts code to every menu, rounds times over.
  void postToAll(const std::vector<int>& ids, int code, int rounds) {
    rt::Event e;
    e.code = code;
    for (int round = 0; round < rounds; ++round) {
      for (const int id : ids) user.post(id, e);
    }
  }
  // Entries of one call made on one thread.
  static std::vector<std::vector<std::string>> callsOn(LONG thread, std::string_view call) {
    std::vector<std::vector<std::string>> all;
    for (const auto& e : rt::journal().entries(call)) {
      if (e.thread == thread) all.push_back(e.args);
    }
    return all;
  }
};

TEST_F(MenuLoad, TwoHundredMenusEachEndInTheirOwnStateWhileTheHostPostsToAll) {
  GLO::GLO::QVARIA.setLongAt(GLO::GLO::QVARIA_EVENT_LONG, 7);
  for (int k = 0; k < menus; ++k) startMenu();
  std::vector<int> ids;
  for (int k = 0; k < menus; ++k) ids.push_back(user.waitForWindow("P1$WINDOW", {}, loadBound));
  for (const int id : ids) waitIdle(id);

  std::vector<std::thread> threads;
  threads.emplace_back([&] { postToAll(ids, 99999, 10); });
  threads.emplace_back([&] { postToAll(ids, rt::event::User, 10); });
  for (int k = 0; k < menus; ++k) threads.emplace_back([this, k, id = ids[static_cast<std::size_t>(k)]] { session(k, id); });
  for (std::thread& t : threads) t.join();
  // The last word from the host: show yourselves.
  postToAll(ids, 99999, 1);
  for (const int id : ids) waitIdle(id);

  for (int k = 0; k < menus; ++k) {
    const int id = ids[static_cast<std::size_t>(k)];
    const Option& option = options[static_cast<std::size_t>(k) % options.size()];
    const rt::WindowSnapshot s = shown(id);
    SCOPED_TRACE("menu " + std::to_string(k));
    EXPECT_FALSE(s.hidden);
    EXPECT_EQ(propertyOf(s.properties, raisedMark), 1);
    const LONG row = finalRow(k, id);
    EXPECT_EQ(control(id, List1).selected, row);
    EXPECT_EQ(control(id, kove::field::Find).value, treeTexts(id).at(static_cast<std::size_t>(row - 1)));
    const auto levels = treeLevels(id);
    EXPECT_TRUE(std::all_of(levels.begin(), levels.end(), [](LONG l) { return l > 0; }));
    // Its own journal: one option started, thread 1 told of the opening and the hiding.
    const auto starts = callsOn(s.thread, "START");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(upper(starts[0].at(0)), option.key);
    EXPECT_EQ(callsOn(s.thread, "NOTIFY"),
              (std::vector<std::vector<std::string>>{{"1", "1", "0"}, {"2", "1", starts[0].at(2)}}));
    EXPECT_EQ(callsOn(s.thread, "O_VERIFI"),
              (std::vector<std::vector<std::string>>{{"ana", "HV", "Kove:TreeApp", "1"}, {"ana", "HV", "ZAPLO", "1"}}));
  }
  for (const int id : ids) user.close(id);
  for (const int id : ids) user.waitForClose(id, loadBound);
}

int openDescriptors() {
  int count = 0;
  DIR* fds = opendir("/proc/self/fd");
  while (readdir(fds) != nullptr) ++count;
  closedir(fds);
  return count;
}

// Processes, zombies included, whose parent is this process.
std::vector<int> children() {
  std::vector<int> found;
  DIR* proc = opendir("/proc");
  while (const dirent* entry = readdir(proc)) {
    std::ifstream in(std::string("/proc/") + entry->d_name + "/stat");
    std::string stat;
    if (!std::getline(in, stat)) continue;
    // pid (name) state ppid ...: the name may hold blanks and parentheses.
    std::istringstream rest(stat.substr(stat.rfind(')') + 1));
    std::string state;
    int parent = 0;
    rest >> state >> parent;
    if (parent == getpid()) found.push_back(std::atoi(entry->d_name));
  }
  closedir(proc);
  return found;
}

// Waits, bounded, until the runtime has reaped every program it started.
bool allReaped() {
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (rt::unreapedChildren() > 0) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

TEST_F(MenuTest, AdministrationRunTwoHundredTimesLeavesNoChildAndNoDescriptor) {
  const int id = openMenu();
  constexpr LONG administrationRow = 1;
  // The first run sets up what the runtime keeps for its reaper.
  chooseAndIdle(id, List1, administrationRow);
  ASSERT_TRUE(allReaped());
  const int descriptors = openDescriptors();
  for (int run = 0; run < 200; ++run) chooseAndIdle(id, List1, administrationRow);
  ASSERT_EQ(calls("RUN").size(), 201u);
  ASSERT_TRUE(allReaped());
  EXPECT_EQ(children(), std::vector<int>{});
  EXPECT_EQ(openDescriptors(), descriptors);
  closeMenu(id);
}

}  // namespace
}  // namespace menutest
