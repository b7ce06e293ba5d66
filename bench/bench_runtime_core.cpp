// START of a trivial procedure until its thread has ended, and a queue's fetch
// by key over a menu-sized queue.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "rt/journal.hpp"
#include "rt/queue.hpp"
#include "rt/thread.hpp"

namespace {

void trivial() {}

void BM_StartAndJoin(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(rt::START("trivial", &trivial, 25000));
    if (!rt::shutdown(std::chrono::seconds(10))) state.SkipWithError("a started thread did not end");
  }
  rt::journal().clear();
}
BENCHMARK(BM_StartAndJoin);

struct Node {
  rt::String<25> key;
  LONG level = 0;
};

void BM_QueueGetByKey(benchmark::State& state) {
  rt::Queue<Node> q;
  for (int i = 1; i <= 30; ++i) {
    q.rec.key = "NIRO:PROCEDURE" + std::to_string(i);
    q.rec.level = i;
    q.add();
  }
  for (auto _ : state) {
    q.rec.key = "NIRO:PROCEDURE30";  // the last row: the whole queue is compared
    benchmark::DoNotOptimize(q.get(&Node::key));
  }
}
BENCHMARK(BM_QueueGetByKey);

}  // namespace
