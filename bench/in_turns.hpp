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
  // One turn of figure and floor, each returning its seconds, the one that goes
  // first changing from turn to turn so that neither always finds what the other
  // left in the caches.
  template <class Figure, class Floor>
  void alternate(benchmark::State& state, Figure figure, Floor floor) {
    if (figure_.size() % 2 == 0) {
      const double a = figure();
      add(state, a, floor());
    } else {
      const double b = floor();
      add(state, figure(), b);
    }
  }
  // Medians and 99th percentiles in microseconds: figure_us, floor_us, figure_p99_us,
  // floor_p99_us; and the turns' own ratios of figure to floor: their median and
  // range, ratio, ratio_low and ratio_high.
  void report(benchmark::State& state) const;

 private:
  std::vector<double> figure_, floor_, ratio_;
};

}  // namespace bench
