#pragma once
// Collects the benchmarks' results as they are reported and prints the table of
// figures, floors and ratios against the goals.
#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "server_trips.hpp"

namespace bench {

class Figures : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;
  // Times the host's start-up to its menu first painted offscreen, and to its end,
  // against the bare Qt program's, and script mode's start on an empty script
  // against a program that links only the C++ library, all built in binDir.
  void timeStartup(const std::string& binDir, const std::string& config);
  // Counts the round trips one menu opening costs on a rights server (server_trips.hpp).
  void countServerTrips(const std::string& withPostgres, const std::string& serverMenus);
  // Runs bench_menu_memory of binDir over 50 and 1000 menus, in turns: the
  // resident memory one more real menu adds, headless.
  void measureMenuMemory(const std::string& binDir);
  // Runs bench_qt_memory of binDir: the memory one more menu adds in the Qt view
  // against a bare Qt window's increment, measured in turns in its own process.
  void measureQtMemory(const std::string& binDir);
  // The table on standard output, and appended to alsoTo when given.
  void printTable(std::string* alsoTo = nullptr) const;

 private:
  struct Result {
    double seconds = 0;  // real time per iteration
    std::map<std::string, double> counters;
  };
  // The first result whose name starts with prefix.
  const Result* find(const std::string& prefix) const;
  std::optional<double> seconds(const std::string& prefix) const;
  std::optional<double> counter(const std::string& prefix, const std::string& name) const;

  std::map<std::string, Result> results_;
  std::optional<double> hostPaint_, barePaint_;  // median seconds
  std::optional<double> uncheckedPaint_, uncheckedBarePaint_;  // on the rights file
  std::optional<double> hostStart_, bareStart_;
  std::optional<double> scriptStart_, bareProgram_;
  std::optional<ServerTrips> serverTrips_;
  struct QtMemory {
    double menuKiB = 0, bareKiB = 0;  // medians per window
    double lowest = 0, highest = 0;   // of the rounds' ratios
  };
  std::optional<QtMemory> qtMemory_;
  struct Spread {
    double median = 0, lowest = 0, highest = 0;
  };
  std::map<int, Spread> menuMemory_;  // KiB a menu, by the number of menus
};

}  // namespace bench
