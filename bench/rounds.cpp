/*
 * Drops the warm-up turns, keeps the rest in order, and cuts them into rounds again only when
 * reporting. One turn counter decides both the order within a turn and the end of the warm-up, so
 * floorFirst must be asked before add, which advances it.
 */
#include "rounds.hpp"

#include <iterator>

#include "samples.hpp"

namespace bench {
Rounds::Rounds(Shape shape) : shape_(shape) {}

bool Rounds::floorFirst() const { return turn_ % 2 == 1; }

void Rounds::add(benchmark::State& state, double figure, double floor) {
  state.SetIterationTime(figure + floor);
  // Warm-up turns still report their time above, as manual timing needs one for each iteration.
  // With 3 rounds of 60, turns 0 to 179 stop here.
  if (turn_++ < shape_.warmUp * shape_.turnsPerRound) return;
  figure_.push_back(figure);
  floor_.push_back(floor);
}

void Rounds::report(benchmark::State& state) const {
  // Whole rounds only: turns of an unfinished round give no ratio, though they still count in the
  // medians and p99 below.
  const auto rounds = figure_.size() / static_cast<std::size_t>(shape_.turnsPerRound);
  if (rounds == 0) return;
  std::vector<double> ratios;
  for (std::size_t r = 0; r < rounds; ++r) {
    // With 60 turns a round, round 1 covers indices 60 up to, but not including, 120.
    const auto from = static_cast<std::ptrdiff_t>(r * static_cast<std::size_t>(shape_.turnsPerRound));
    const auto to = from + shape_.turnsPerRound;
    const double floor = sampleAt<double>({floor_.begin() + from, floor_.begin() + to}, 0.5);
    // A round whose median floor is zero is left out of the ratios.
    if (floor > 0) ratios.push_back(sampleAt<double>({figure_.begin() + from, figure_.begin() + to}, 0.5) / floor);
  }
  if (ratios.empty()) return;
  state.counters["figure_us"] = sampleAt(figure_, 0.5) * 1e6;
  state.counters["floor_us"] = sampleAt(floor_, 0.5) * 1e6;
  state.counters["figure_p99_us"] = sampleAt(figure_, 0.99) * 1e6;
  state.counters["floor_p99_us"] = sampleAt(floor_, 0.99) * 1e6;
  state.counters["ratio"] = sampleAt(ratios, 0.5);
  state.counters["ratio_low"] = *std::min_element(ratios.begin(), ratios.end());
  state.counters["ratio_high"] = *std::max_element(ratios.begin(), ratios.end());
  state.counters["p99_ratio"] = sampleAt(figure_, 0.99) / sampleAt(floor_, 0.99);
}

}  // namespace bench
