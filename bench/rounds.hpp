#pragma once
// A latency and its floor timed in strict turns, grouped in rounds: the first
// rounds warm the caches, the stacks and the scheduler's view of the threads and
// are not counted; each counted round gives the ratio of its medians, and the
// figure is the median of those ratios with their range. A ratio of medians over
// all turns swings when the machine's load changes in the middle of a run; one
// round's ratio sees figure and floor under the same load.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace bench {

class Rounds {
 public:
  struct Shape {
    int warmUp, counted, turnsPerRound;
    // The iterations a benchmark gives the rounds: one turn each.
    constexpr std::int64_t iterations() const { return std::int64_t{warmUp + counted} * turnsPerRound; }
  };
  explicit Rounds(Shape shape);
  // Whether this turn times the floor first: the order alternates, so that
  // neither side always runs just after the other's work.
  bool floorFirst() const;
  // One turn, in seconds; the iteration counts as both.
  void add(benchmark::State& state, double figure, double floor);
  // In microseconds: figure_us, floor_us (medians of the counted turns),
  // figure_p99_us, floor_p99_us; the median of the rounds' ratios of medians,
  // ratio, with ratio_low and ratio_high; and p99_ratio, of the counted turns.
  void report(benchmark::State& state) const;

 private:
  Shape shape_;
  int turn_ = 0;
  std::vector<double> figure_, floor_;  // counted turns only
};

}  // namespace bench
