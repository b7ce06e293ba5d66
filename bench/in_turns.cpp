#include "in_turns.hpp"

#include <algorithm>

namespace bench {
namespace {

double at(std::vector<double> samples, double share) {
  std::sort(samples.begin(), samples.end());
  return samples[static_cast<std::size_t>(static_cast<double>(samples.size() - 1) * share)];
}

}  // namespace

void InTurns::add(benchmark::State& state, double figure, double floor) {
  figure_.push_back(figure);
  floor_.push_back(floor);
  if (floor > 0) ratio_.push_back(figure / floor);
  state.SetIterationTime(figure + floor);
}

void InTurns::report(benchmark::State& state) const {
  if (figure_.empty()) return;
  state.counters["figure_us"] = at(figure_, 0.5) * 1e6;
  state.counters["floor_us"] = at(floor_, 0.5) * 1e6;
  state.counters["figure_p99_us"] = at(figure_, 0.99) * 1e6;
  state.counters["floor_p99_us"] = at(floor_, 0.99) * 1e6;
  if (ratio_.empty()) return;
  state.counters["ratio"] = at(ratio_, 0.5);
  state.counters["ratio_low"] = at(ratio_, 0);
  state.counters["ratio_high"] = at(ratio_, 1);
}

}  // namespace bench
