#pragma once
// Wall time of whole program runs, from spawn to exit.
#include <chrono>
#include <string>
#include <vector>

namespace bench {

// Runs argv[0] (a path) with argv and the environment given on top of ours, runs
// times, and returns each run's wall time; an empty result when a run failed.
std::vector<std::chrono::nanoseconds> timeRuns(const std::vector<std::string>& argv,
                                               const std::vector<std::string>& extraEnvironment, int runs);

}  // namespace bench
