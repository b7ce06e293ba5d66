// A choice on a row of the real menu, until the first line of the procedure it
// starts runs on the procedure's own thread.
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "denta/session.hpp"
#include "headless/headless.hpp"
#include "kove/fields.hpp"
#include "kove/tree_app.hpp"
#include "modules/hup.hpp"
#include "rounds.hpp"
#include "rt/journal.hpp"
#include "rt/thread.hpp"
#include "rt/window.hpp"
#include "wek40/wek40.hpp"
#include "wl/error_class.hpp"
#include "wl/translator_class.hpp"
#include "wake_floor.hpp"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The row of "Rave:BrwOFI" in the tree of a user with every right.
constexpr LONG optionRow = 6;
constexpr const char* optionWindow = "Rave:BrwOFI";
constexpr std::size_t menuStack = 25000;

// Every right, per-option checks off.
constexpr const char* rights =
    "[user bench]\nrights = Kove:TreeApp 1 1 1 1\n"
    "allow = ZAPLO, AYUDASDELSISTEMA, HUP:BRWTHY, HUP:TREEAYUDA, HUP:GENAYUDA, WEK045\n"
    "[procedure Kove:TreeApp]\noptions = 0\n";

// A started thread's first moment: its start hooks run just before the procedure.
std::atomic<Clock::rep> procedureEntered{0};
void atThreadStart() { procedureEntered.store(Clock::now().time_since_epoch().count()); }

void signOn(const std::filesystem::path& folder) {
  denta::startSession({.usuario = "bench",
                       .grupo = "ADM",
                       .compania = "ACME",
                       .aplicacion = "HV",
                       .wekUsuario = "bench",
                       .wekGrupo = "ADM",
                       .paso = "2",
                       .cnfOpcion = "4.0.7"});
  denta::setPassword("bench-clave");
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "rights.ini") << rights;
  wek40::loadRightsFile((folder / "rights.ini").string());
  Hup::setHelpFolder(folder);
}

// The user's choice: Enter on the selected row, or a double click (the selection,
// then the accept, posted together as one action of the view).
enum Choice { Enter, DoubleClick };

// Posted as the view posts, straight to the window.
void postChoice(int id, Choice choice) {
  rt::Event accept;
  accept.code = rt::event::Accepted;
  accept.field = kove::field::List1;
  accept.position = optionRow;
  if (choice == Enter) {
    rt::postEvent(id, accept);
    return;
  }
  std::array<rt::Event, 2> both{accept, accept};
  both[0].code = rt::event::NewSelection;
  rt::postEvents(id, both);
}

// Rounds of turns (rounds.hpp). Single turns scatter by half and more on a shared
// machine, and the ratio of the medians of 300 turns moved from 0.87 to 2.36 from
// one run to the next; 60 turns a round, 21 rounds counted after 3 of warm-up.
constexpr bench::Rounds::Shape choiceRounds{.warmUp = 3, .counted = 21, .turnsPerRound = 60};

// A choice on the real menu, in turns with its floor (wake_floor.hpp): each after
// the machine was left idle for 1 ms, as a user leaves it.
void BM_ChoiceToFirstLine(benchmark::State& state) {
  const auto choice = static_cast<Choice>(state.range(0));
  const auto folder = std::filesystem::temp_directory_path() / "kove-bench-enter";
  signOn(folder);
  auto user = std::make_unique<headless::ScriptedUser>();
  wl::ErrorStatusClass status;
  wl::ErrorClass errors;
  errors.Init(status);
  wl::TranslatorClass translator;
  std::thread menu([&] { kove::TreeApp({errors, translator}); });
  const int id = user->waitForWindow("P1$WINDOW");
  user->waitIdle(id);
  user->selectRow(id, kove::field::List1, optionRow);
  user->waitIdle(id);
  const int hooks = rt::addThreadHooks({&atThreadStart, nullptr});
  bench::WakeAndStart floor(menuStack);
  bench::Rounds turns(choiceRounds);
  // The wakes of the menu's thread from one choice to the next.
  std::uint64_t wakes = 0;
  auto timeChoice = [&] {
    procedureEntered.store(0);
    std::this_thread::sleep_for(1ms);
    const std::uint64_t wakesBefore = rt::ownerWakes(id);
    const auto begin = Clock::now();
    postChoice(id, choice);
    Clock::rep at = 0;
    while ((at = procedureEntered.load()) == 0) std::this_thread::yield();
    const double seconds = std::chrono::duration<double>(Clock::duration(at) - begin.time_since_epoch()).count();
    // The procedure's window closed and its thread ended before the floor runs.
    user->close(user->waitForWindow(optionWindow));
    while (rt::liveThreads() != 0) std::this_thread::yield();
    user->waitIdle(id);
    wakes += rt::ownerWakes(id) - wakesBefore;
    rt::journal().clear();
    return seconds;
  };
  auto timeFloor = [&] {
    std::this_thread::sleep_for(1ms);
    return floor.time();
  };

  for (auto _ : state) {
    double figure = 0, floorSeconds = 0;
    if (turns.floorFirst()) {
      floorSeconds = timeFloor();
      figure = timeChoice();
    } else {
      figure = timeChoice();
      floorSeconds = timeFloor();
    }
    turns.add(state, figure, floorSeconds);
  }
  turns.report(state);
  state.counters["wakes_per_choice"] = static_cast<double>(wakes) / static_cast<double>(state.iterations());

  rt::removeThreadHooks(hooks);
  user->close(id);
  menu.join();
  wek40::unloadRights();
  std::filesystem::remove_all(folder);
  rt::journal().clear();
  // The scripted user takes its backend away when it goes: the other benchmarks
  // run over a headless backend again.
  user.reset();
  rt::setBackend(std::make_shared<headless::HeadlessBackend>());
}

BENCHMARK(BM_ChoiceToFirstLine)
    ->Arg(Enter)
    ->Arg(DoubleClick)
    ->Iterations(choiceRounds.iterations())
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
