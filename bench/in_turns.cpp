#include "in_turns.hpp"

#include "samples.hpp"

namespace bench {
void InTurns::add(benchmark::State& state, double figure, double floor) {
  figure_.push_back(figure);
  floor_.push_back(floor);
  if (floor > 0) ratio_.push_back(figure / floor);
  state.SetIterationTime(figure + floor);
}

void InTurns::report(benchmark::State& state) const {
  if (figure_.empty()) return;
  state.counters["figure_us"] = sampleAt(figure_, 0.5) * 1e6;
  state.counters["floor_us"] = sampleAt(floor_, 0.5) * 1e6;
  state.counters["figure_p99_us"] = sampleAt(figure_, 0.99) * 1e6;
  state.counters["floor_p99_us"] = sampleAt(floor_, 0.99) * 1e6;
  if (ratio_.empty()) return;
  state.counters["ratio"] = sampleAt(ratio_, 0.5);
  state.counters["ratio_low"] = sampleAt(ratio_, 0);
  state.counters["ratio_high"] = sampleAt(ratio_, 1);
}

}  // namespace bench
