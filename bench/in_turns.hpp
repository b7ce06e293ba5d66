#pragma once
// A figure and its floor timed in turns, one of each per iteration, so that the
// load of the moment falls on both alike: on a shared machine a floor timed a
// second earlier or later is timed on another machine.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace bench {

class InTurns {
 public:
  // Seconds that f took.
  template <class F>
  static double time(F&& f) {
    const auto begin = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  }
  // One turn, in seconds; the iteration counts as both.
  void add(benchmark::State& state, double figure, double floor);
  // Medians and 99th percentiles in microseconds: figure_us, floor_us, figure_p99_us,
  // floor_p99_us; and the turns' own ratios of figure to floor: their median and
  // range, ratio, ratio_low and ratio_high.
  void report(benchmark::State& state) const;

 private:
  std::vector<double> figure_, floor_, ratio_;
};

}  // namespace bench
