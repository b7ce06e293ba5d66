#include "figures.hpp"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "process_timer.hpp"
#include "samples.hpp"

namespace bench {
namespace {

// Pairs of runs, program and floor in turns. Single runs here scatter by a third,
// and the median of 15 pairs still moved by a tenth from one bench to the next;
// the ratio of the medians of 100 moves by some 3 percent.
constexpr int StartupRuns = 100;

double seconds(std::chrono::nanoseconds time) { return std::chrono::duration<double>(time).count(); }

std::string amount(std::optional<double> seconds) {
  if (!seconds) return "-";
  char text[32];
  if (*seconds >= 1e-3) {
    std::snprintf(text, sizeof text, "%.2f ms", *seconds * 1e3);
  } else {
    std::snprintf(text, sizeof text, "%.1f us", *seconds * 1e6);
  }
  return text;
}

std::string number(std::optional<double> value, const char* format) {
  if (!value) return "-";
  char text[32];
  std::snprintf(text, sizeof text, format, *value);
  return text;
}

std::optional<double> ratio(std::optional<double> a, std::optional<double> b) {
  if (!a || !b || *b <= 0) return std::nullopt;
  return *a / *b;
}

// The table's lines, on standard output and, for the report, into a text as well.
class TableOut {
 public:
  explicit TableOut(std::string* alsoTo) : alsoTo_(alsoTo) {}

  template <class... Values>
  void print(const char* format, Values... values) const {
    char text[256];
    std::snprintf(text, sizeof text, format, values...);
    std::fputs(text, stdout);
    if (alsoTo_) *alsoTo_ += text;
  }

  void line(const std::string& what, const std::string& figure, const std::string& floor, std::optional<double> value,
            const std::string& goal, bool met) const {
    print("| %-62s | %-12s | %-12s | %-8s | %-14s | %-4s |\n", what.c_str(), figure.c_str(), floor.c_str(),
          number(value, "%.2f").c_str(), goal.c_str(), value ? (met ? "yes" : "NO") : "-");
  }

 private:
  std::string* alsoTo_;
};

}  // namespace

void Figures::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    Result& r = results_[run.benchmark_name()];
    r.seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    for (const auto& [name, c] : run.counters) r.counters[name] = c.value;
  }
  ConsoleReporter::ReportRuns(runs);
}

const Figures::Result* Figures::find(const std::string& prefix) const {
  for (const auto& [name, r] : results_) {
    if (name.rfind(prefix, 0) == 0) return &r;
  }
  return nullptr;
}

std::optional<double> Figures::seconds(const std::string& prefix) const {
  const Result* r = find(prefix);
  return r ? std::optional(r->seconds) : std::nullopt;
}

std::optional<double> Figures::counter(const std::string& prefix, const std::string& name) const {
  const Result* r = find(prefix);
  if (!r) return std::nullopt;
  auto it = r->counters.find(name);
  return it == r->counters.end() ? std::nullopt : std::optional(it->second);
}

namespace {

// Medians, in seconds, of the runs of one program.
struct Medians {
  double exited = 0;
  std::optional<double> painted;
};

class Samples {
 public:
  void add(const RunTimes& run) {
    exited_.push_back(run.exited);
    if (run.firstPaint) painted_.push_back(*run.firstPaint);
  }
  Medians medians() const {
    return {seconds(bench::median(exited_)),
            painted_.empty() ? std::nullopt : std::optional(seconds(bench::median(painted_)))};
  }

 private:
  std::vector<std::chrono::nanoseconds> exited_, painted_;
};

// The medians of a program's runs and of its floor's, taken in turns so that the
// machine's load falls on both alike; nothing when a run failed, or did not paint
// when paintMark asks for its first paint.
std::optional<std::pair<Medians, Medians>> pairedMedians(const std::vector<std::string>& program,
                                                         const std::vector<std::string>& env,
                                                         const std::vector<std::string>& floor,
                                                         const std::vector<std::string>& floorEnv,
                                                         const std::string& paintMark = {}) {
  Samples measured, bare;
  for (int i = 0; i < StartupRuns; ++i) {
    const auto m = timeRun(program, env, paintMark);
    const auto b = timeRun(floor, floorEnv, paintMark);
    if (!m || !b) return std::nullopt;
    if (!paintMark.empty() && (!m->firstPaint || !b->firstPaint)) return std::nullopt;
    measured.add(*m);
    bare.add(*b);
  }
  return std::pair{measured.medians(), bare.medians()};
}

}  // namespace

void Figures::timeStartup(const std::string& binDir, const std::string& demoConfig) {
  // The demo configuration in a folder of this run's own: the store it makes from
  // its seed lands there, never in the source tree, and benches run at once on
  // one machine never share it.
  std::string made = (std::filesystem::temp_directory_path() / "kove-bench-startup-XXXXXX").string();
  if (!mkdtemp(made.data())) {
    std::perror("start-up: a folder of its own");
    return;
  }
  const std::filesystem::path folder(made);
  const std::filesystem::path demo(demoConfig);
  for (const char* name : {"demo.ini", "demo-rights.ini"})
    std::filesystem::copy_file(demo.parent_path() / name, folder / name);
  const std::string config = (folder / "demo.ini").string();
  // The same session on the rights file: no sign-on to check, so the start-up
  // without the password's hash, which is slow and large on purpose.
  const std::string unchecked = (folder / "unchecked.ini").string();
  {
    std::ifstream in(config);
    std::ofstream out(unchecked);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("store =", 0) == 0) line = "file = demo-rights.ini";
      if (line.rfind("seed", 0) != 0) out << line << '\n';
    }
  }
  const std::string shot = (folder / "menu.png").string();
  auto screenshotOn = [&](const std::string& configuration) {
    return pairedMedians({binDir + "/kove-host", "--screenshot", shot, "--config", configuration},
                         {"KOVE_PASSWORD=demo-clave"}, {binDir + "/bare_qt_window", shot},
                         {"QT_QPA_PLATFORM=offscreen"}, binDir + "/libfirst_paint_mark.so");
  };
  const auto window = screenshotOn(config);
  const auto uncheckedWindow = screenshotOn(unchecked);
  const std::string script = (folder / "empty.kvs").string();
  std::ofstream(script).flush();
  const auto scripted = pairedMedians({binDir + "/kove-host", "--script", script, "--config", config},
                                      {"KOVE_PASSWORD=demo-clave"}, {binDir + "/bare_program"}, {});
  if (!window || !uncheckedWindow || !scripted) std::fprintf(stderr, "start-up: a program run failed\n");
  if (uncheckedWindow) {
    uncheckedPaint_ = uncheckedWindow->first.painted;
    uncheckedBarePaint_ = uncheckedWindow->second.painted;
  }
  if (window) {
    hostPaint_ = window->first.painted;
    barePaint_ = window->second.painted;
    hostStart_ = window->first.exited;
    bareStart_ = window->second.exited;
  }
  if (scripted) {
    scriptStart_ = scripted->first.exited;
    bareProgram_ = scripted->second.exited;
  }
  std::filesystem::remove_all(folder);
}

void Figures::countServerTrips(const std::string& withPostgres, const std::string& serverMenus) {
  serverTrips_ = bench::countServerTrips(withPostgres, serverMenus);
}

namespace {

// Runs a bench program and reads the numbers of its one line of output, which
// starts with word; nothing when it fails.
std::optional<std::vector<double>> programFigures(const std::string& command, const char* word, std::size_t count) {
  FILE* out = popen((command + " 2>/dev/null").c_str(), "r");
  if (!out) return std::nullopt;
  char line[256] = {};
  const bool got = std::fgets(line, sizeof line, out) != nullptr;
  const int status = pclose(out);
  std::istringstream in(got ? line : "");
  std::string first;
  std::vector<double> figures;
  in >> first;
  for (double value = 0; figures.size() < count && in >> value;) figures.push_back(value);
  if (status != 0 || first != word || figures.size() != count) {
    std::fprintf(stderr, "bench: %s failed\n", command.c_str());
    return std::nullopt;
  }
  return figures;
}

// Runs of bench_menu_memory for each number of menus, in turns.
constexpr int MenuMemoryRuns = 5;

}  // namespace

void Figures::measureMenuMemory(const std::string& binDir) {
  std::map<int, std::vector<double>> runs;
  for (int i = 0; i < MenuMemoryRuns; ++i) {
    for (int menus : {50, 1000}) {
      const auto kib = programFigures("'" + binDir + "/bench_menu_memory' " + std::to_string(menus), "menu-memory", 1);
      if (!kib) return;
      runs[menus].push_back(kib->front());
    }
  }
  for (auto& [menus, kib] : runs) {
    std::sort(kib.begin(), kib.end());
    menuMemory_[menus] = {kib[kib.size() / 2], kib.front(), kib.back()};
  }
}

void Figures::measureQtMemory(const std::string& binDir) {
  const auto m = programFigures("'" + binDir + "/bench_qt_memory'", "qt-memory", 4);
  if (m) qtMemory_ = QtMemory{(*m)[0], (*m)[1], (*m)[2], (*m)[3]};
}

void Figures::printTable(std::string* alsoTo) const {
  const TableOut out(alsoTo);
  out.print("\n| %-62s | %-12s | %-12s | %-8s | %-14s | %-4s |\n", "what", "figure", "floor", "ratio", "goal", "met");
  out.print("|%s|%s|%s|%s|%s|%s|\n", std::string(64, '-').c_str(), std::string(14, '-').c_str(),
        std::string(14, '-').c_str(), std::string(10, '-').c_str(), std::string(16, '-').c_str(),
        std::string(6, '-').c_str());
  // The sign-on's Argon2id check (64 MiB, tens of milliseconds) is its own row.
  out.line("start-up to menu first painted, sign-on checked", amount(hostPaint_), amount(barePaint_),
           ratio(hostPaint_, barePaint_), "(shown)", true);
  const auto start = ratio(uncheckedPaint_, uncheckedBarePaint_);
  out.line("start-up to menu first painted, no sign-on to check", amount(uncheckedPaint_),
           amount(uncheckedBarePaint_), start, "<= 1.1", start && *start <= 1.1);
  out.line("start-up to the screenshot written and the end", amount(hostStart_), amount(bareStart_),
       ratio(hostStart_, bareStart_), "(shown)", true);
  // Its goal is that script mode loads no Qt, which the host's tests check.
  out.line("script mode start, empty script (median of runs)", amount(scriptStart_), amount(bareProgram_),
       ratio(scriptStart_, bareProgram_), "(no Qt)", true);

  auto us = [](std::optional<double> v) { return v ? amount(*v * 1e-6) : std::string("-"); };
  // Each beside its floor timed in turns with it (wake_floor.hpp, bench_window.cpp).
  struct Latency {
    const char* what;
    const char* name;
    double goal;
  };
  for (const Latency& l : {Latency{"Enter on a row to the procedure's first line", "BM_ChoiceToFirstLine/0/", 1.5},
                           Latency{"double click on a row to the procedure's first line", "BM_ChoiceToFirstLine/1/", 1.5},
                           Latency{"START to the procedure's first line", "BM_StartToEntry", 2}}) {
    char goal[16];
    std::snprintf(goal, sizeof goal, "<= %g", l.goal);
    const auto median = counter(l.name, "figure_us"), floor = counter(l.name, "floor_us");
    // Timed in rounds (rounds.hpp): the median of the rounds' ratios, and their range.
    auto r = counter(l.name, "ratio");
    std::string what = std::string(l.what) + ", median";
    if (r) {
      what += " [" + number(counter(l.name, "ratio_low"), "%.2f") + "-" + number(counter(l.name, "ratio_high"), "%.2f") + "]";
    } else {
      r = ratio(median, floor);
    }
    out.line(what, us(median), us(floor), r, goal, r && *r <= l.goal);
    const auto p99 = counter(l.name, "figure_p99_us"), floorP99 = counter(l.name, "floor_p99_us");
    const auto p99Ratio = counter(l.name, "p99_ratio");
    out.line(std::string(l.what) + ", p99", us(p99), us(floorP99), p99Ratio ? p99Ratio : ratio(p99, floorP99),
             "(shown)", true);
  }

  struct Pair {
    const char* what;
    const char* name;
  };
  for (const Pair& p : {Pair{"Expandir Todo (ExpandAll + DISPLAY)", "BM_ExpandAll/"},
                        Pair{"Contraer Todo", "BM_CollapseAll/"},
                        Pair{"search hit on the last node + selection", "BM_SearchLast/"},
                        Pair{"RevealNode of the last node", "BM_RevealLast/"}}) {
    for (const char* nodes : {"100000", "1000000"}) {
      const std::string name = std::string(p.name) + nodes + "/";
      // The median of the turns' own ratios, and their range.
      const auto r = counter(name, "ratio");
      std::string what = std::string(p.what) + ", " + nodes + " nodes";
      if (r) what += " [" + number(counter(name, "ratio_low"), "%.2f") + "-" + number(counter(name, "ratio_high"), "%.2f") + "]";
      out.line(what, us(counter(name, "figure_us")), us(counter(name, "floor_us")), r, "<= 2", r && *r <= 2);
    }
  }
  const auto display = seconds("BM_DisplayUnchanged/100000");
  out.line("DISPLAY of 100000 unchanged rows (us)", amount(display), "", display ? std::optional(*display * 1e6) : std::nullopt,
       "<= 100", display && *display <= 1e-4);
  const auto small = seconds("BM_PropertyChange/1000");
  const auto large = seconds("BM_PropertyChange/100000");
  const auto property = ratio(large, small);
  out.line("property change, 100000 rows (floor: 1000)", amount(large), amount(small), property, "<= 1.5",
       property && *property <= 1.5);
  const auto ten = seconds("BM_PostToMenus/10");
  const auto hundred = seconds("BM_PostToMenus/100");
  const auto posts = ratio(hundred, ten);
  out.line("post to N menus until idle, N=100 (floor: N=10)", amount(hundred), amount(ten), posts, "<= 12",
       posts && *posts <= 12);
  // Counted, not timed: the requests the program's own libpq connection sends. The
  // floor is the questions the opening asks, a round trip each when asked one by one.
  std::string tripsFigure = "not measured", tripsFloor;
  if (serverTrips_) {
    tripsFigure = number(serverTrips_->trips, "%.0f") + " (max " + number(serverTrips_->mostTrips, "%.0f") + ")";
    tripsFloor = number(serverTrips_->questions, "%.0f") + " asked";
  }
  out.line("round trips to a rights server per menu opening (median)", tripsFigure, tripsFloor,
           serverTrips_ ? std::optional(serverTrips_->trips) : std::nullopt, "<= 2",
           serverTrips_ && serverTrips_->mostTrips <= 2);
  for (int menus : {50, 1000}) {
    std::optional<double> memory;
    std::string what = "headless: memory of one more menu, " + std::to_string(menus) + " menus";
    if (auto it = menuMemory_.find(menus); it != menuMemory_.end()) {
      memory = it->second.median;
      what += " [" + number(it->second.lowest, "%.1f") + "-" + number(it->second.highest, "%.1f") + "]";
    }
    out.line(what, number(memory, "%.1f KiB"), "", memory, "<= 48", memory && *memory <= 48);
  }
  // Against a bare Qt window's increment: the ratio of the medians, the rounds' range.
  std::optional<double> menuKiB, bareKiB;
  std::string qtWhat = "Qt view: memory of one more menu";
  if (qtMemory_) {
    menuKiB = qtMemory_->menuKiB;
    bareKiB = qtMemory_->bareKiB;
    qtWhat += " [" + number(qtMemory_->lowest, "%.2f") + "-" + number(qtMemory_->highest, "%.2f") + "]";
  }
  const auto qt = ratio(menuKiB, bareKiB);
  out.line(qtWhat, number(menuKiB, "%.0f KiB"), number(bareKiB, "%.0f KiB"), qt, "<= 1.2", qt && *qt <= 1.2);
}

}  // namespace bench
