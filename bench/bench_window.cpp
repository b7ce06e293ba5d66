// The window runtime's speed and scale, each figure beside its floor measured in the
// same run, and one table of their ratios at the end (the machine is shared: only a
// ratio against a floor of the same run means anything).
#include <benchmark/benchmark.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "figures.hpp"
#include "headless/headless.hpp"
#include "in_turns.hpp"
#include "plain_records.hpp"
#include "report.hpp"
#include "open_menus.hpp"
#include "kove/fields.hpp"
#include "kove/menu_window.hpp"
#include "kove/tree_building.hpp"
#include "kove/tree_navigation.hpp"
#include "process_timer.hpp"
#include "rt/journal.hpp"
#include "rt/thread.hpp"
#include "rt/window.hpp"
#include "shaped_tree.hpp"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::size_t MenuStack = 25000;
constexpr int propRaised = 0x7C97;

// The menu window over a tree, open on the calling thread, with both lists bound to
// the tree as the menu binds them; or, as a floor, the same window with no list.
struct MenuWindow {
  bench::FloorTree tree;
  std::unique_ptr<rt::Window> window;

  MenuWindow(std::size_t nodes, bool withLists) {
    bench::buildShapedTree(tree, nodes);
    std::vector<rt::Binding> lists;
    if (withLists) lists = {rt::listBinding(kove::field::List1, tree), rt::listBinding(kove::field::List2, tree)};
    window = rt::Window::create(kove::menuDefinitionName, kove::menuWindowLabel, std::move(lists));
    window->open();
  }
  // Shows the tree with every branch closed again, as the menu closes them: a
  // get and put of every node would leave far more of the tree in the caches than
  // the floor's own closing leaves of its records.
  void reset() {
    kove::CloseBranches(tree);
    window->display();
  }
};

// Rounds fixed, not left to the library's minimum time, which gave the 1 000 000
// node rows 3 to 6 rounds: enough that the median of the rounds' ratios holds
// from one run to the next, few enough that the 1 000 000 node rows stay seconds.
void smallTree(benchmark::internal::Benchmark* b) {
  b->Arg(100000)->Iterations(201)->UseManualTime()->Unit(benchmark::kMillisecond);
}
void largeTree(benchmark::internal::Benchmark* b) {
  b->Arg(1000000)->Iterations(41)->UseManualTime()->Unit(benchmark::kMillisecond);
}

std::size_t nodes(const benchmark::State& state) { return static_cast<std::size_t>(state.range(0)); }

// op on the menu window whose two lists show the tree, against floor on the tree's
// own records, in strict turns; each returns the seconds it took.
template <class Op, class Floor>
void againstPlainLoop(benchmark::State& state, Op op, Floor floor) {
  MenuWindow menu(nodes(state), true);
  bench::PlainRecords plain(menu.tree);
  bench::InTurns turns;
  // Always the figure, then the floor: each is timed just after the other, so
  // the caches each finds are the other's. Taking turns at going first put two
  // floors back to back every other round, and such a floor ran in half the time.
  for (auto _ : state) {
    const double figure = op(menu);
    turns.add(state, figure, floor(plain));
  }
  turns.report(state);
}

// "Expandir Todo": ExpandAll then DISPLAY.
void BM_ExpandAll(benchmark::State& state) {
  againstPlainLoop(
      state,
      [](MenuWindow& m) {
        m.reset();
        return bench::InTurns::time([&] {
          kove::ExpandAll(m.tree);
          m.window->display();
        });
      },
      [](bench::PlainRecords& p) {
        p.closeBranches();
        return bench::InTurns::time([&] { p.expandAll(); });
      });
}
BENCHMARK(BM_ExpandAll)->Apply(smallTree);
BENCHMARK(BM_ExpandAll)->Apply(largeTree);

// "Contraer Todo".
void BM_CollapseAll(benchmark::State& state) {
  againstPlainLoop(
      state,
      [](MenuWindow& m) {
        kove::ExpandAll(m.tree);
        m.window->display();
        LONG pos = 0;
        return bench::InTurns::time([&] { kove::CollapseAll(m.tree, pos, *m.window); });
      },
      [](bench::PlainRecords& p) {
        p.expandAll();
        return bench::InTurns::time([&] { p.collapseAll(); });
      });
}
BENCHMARK(BM_CollapseAll)->Apply(smallTree);
BENCHMARK(BM_CollapseAll)->Apply(largeTree);

// A search that finds the last node, and the new selection it posts handled as the
// menu handles it: the event taken, its node fetched, the window displayed.
void BM_SearchLast(benchmark::State& state) {
  againstPlainLoop(
      state,
      [](MenuWindow& m) {
        const rt::String<255> find(bench::lastText(m.tree));
        return bench::InTurns::time([&] {
          kove::SearchMenuTree(m.tree, *m.window, find, 1, true);
          const rt::Event selection = m.window->nextEvent();
          m.tree.get(static_cast<std::size_t>(selection.position));
          m.window->display();
        });
      },
      [](bench::PlainRecords& p) {
        const std::string text = p.lastText();
        return bench::InTurns::time([&] { benchmark::DoNotOptimize(p.findText(text)); });
      });
}
BENCHMARK(BM_SearchLast)->Apply(smallTree);
BENCHMARK(BM_SearchLast)->Apply(largeTree);

// RevealNode of the last node, from a closed tree.
void BM_RevealLast(benchmark::State& state) {
  againstPlainLoop(
      state,
      [](MenuWindow& m) {
        const std::string key = bench::lastKey(m.tree);
        m.reset();
        return bench::InTurns::time([&] { kove::RevealNode(m.tree, *m.window, key); });
      },
      [](bench::PlainRecords& p) {
        p.closeBranches();
        const std::string key = p.lastKey();
        return bench::InTurns::time([&] { benchmark::DoNotOptimize(p.reveal(key)); });
      });
}
BENCHMARK(BM_RevealLast)->Apply(smallTree);
BENCHMARK(BM_RevealLast)->Apply(largeTree);

void BM_DisplayUnchanged(benchmark::State& state) {
  MenuWindow m(nodes(state), true);
  for (auto _ : state) m.window->display();
}
BENCHMARK(BM_DisplayUnchanged)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_PropertyChange(benchmark::State& state) {
  MenuWindow m(nodes(state), true);
  LONG value = 0;
  for (auto _ : state) m.window->setProperty(0, propRaised, value ^= 1);
}
BENCHMARK(BM_PropertyChange)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A menu as the runtime holds it: the whole catalogue's tree, the window over it
// open on a thread of 25000 bytes, taking events until it is closed.
void menuProcedure() {
  kove::MenuTree tree;
  kove::BuildMenuTree(tree, '0');
  auto window = rt::Window::create(
      kove::menuDefinitionName, kove::menuWindowLabel,
      {rt::listBinding(kove::field::List1, tree), rt::listBinding(kove::field::List2, tree)});
  window->open();
  while (window->nextEvent().code != rt::event::CloseWindow) {
  }
}

std::vector<int> openMenus(std::size_t count) {
  return bench::openMenus(count, [] { rt::START("bench:menu", &menuProcedure, MenuStack); });
}

void closeMenus() {
  if (!rt::shutdown(30s)) std::abort();
}

// An event to every one of N menus, until all are idle again.
void BM_PostToMenus(benchmark::State& state) {
  const std::vector<int> ids = openMenus(static_cast<std::size_t>(state.range(0)));
  rt::Event e;
  e.code = rt::event::Sized;  // without a size: taken, handled, nothing changes
  for (auto _ : state) {
    for (int id : ids) rt::postEvent(id, e);
    for (int id : ids) rt::waitWindowIdle(id, 10s);
  }
  closeMenus();
}
BENCHMARK(BM_PostToMenus)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

// START to the procedure's first line, in turns with its floor: pthread_create of
// a detached thread of the same stack.
std::atomic<Clock::rep> enteredAt{0};
void enter() { enteredAt.store(Clock::now().time_since_epoch().count()); }
void* enterThread(void*) {
  enter();
  return nullptr;
}

template <class Start>
double timeEntry(Start start) {
  enteredAt.store(0);
  const auto begin = Clock::now();
  start();
  Clock::rep at = 0;
  while ((at = enteredAt.load()) == 0) std::this_thread::yield();
  return std::chrono::duration<double>(Clock::duration(at) - begin.time_since_epoch()).count();
}

void BM_StartToEntry(benchmark::State& state) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, MenuStack);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  bench::InTurns turns;
  for (auto _ : state) {
    const double figure = timeEntry([] { rt::START("bench:enter", &enter, MenuStack); });
    const double floor = timeEntry([&] {
      pthread_t id{};
      if (pthread_create(&id, &attr, &enterThread, nullptr) != 0) std::abort();
    });
    turns.add(state, figure, floor);
  }
  turns.report(state);
  pthread_attr_destroy(&attr);
  closeMenus();
  rt::journal().clear();
}
BENCHMARK(BM_StartToEntry)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // --report FILE: the table is also written there as docs/performance.md is.
  const char* report = argc == 3 && std::string_view(argv[1]) == "--report" ? argv[2] : nullptr;
  if (argc != 1 && !report) {
    std::fprintf(stderr, "usage: bench_window [benchmark options] [--report FILE]\n");
    return 2;
  }
  kove::registerMenuWindow();
  rt::THREAD();  // the bench's thread is thread 1, as the host's is
  rt::setBackend(std::make_shared<headless::HeadlessBackend>());
  bench::Figures figures;
  benchmark::RunSpecifiedBenchmarks(&figures);
#ifdef KOVE_BENCH_STARTUP
  figures.timeStartup(KOVE_BENCH_BIN_DIR, KOVE_BENCH_CONFIG);
  figures.measureQtMemory(KOVE_BENCH_BIN_DIR);
#endif
  figures.countServerTrips(KOVE_BENCH_WITH_POSTGRES, KOVE_BENCH_SERVER_MENUS);
  figures.measureMenuMemory(KOVE_BENCH_BIN_DIR);
  bool written = true;
  if (report) {
    written = bench::writeReport(figures, report, KOVE_BENCH_KEPT);
  } else {
    figures.printTable();
  }
  rt::setBackend(nullptr);
  benchmark::Shutdown();
  return written ? 0 : 1;
}
