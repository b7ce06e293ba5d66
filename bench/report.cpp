/*
 * Assembles the performance report as one string and writes it in a single step. The fixed
 * explanation comes first, then the date and machine, the table of figures and the list of kept
 * tricks read from its own file. That list is read before anything else, so a failure there leaves
 * the report on disk as it was.
 */
#include "report.hpp"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>

#include "rt/file_write.hpp"

namespace bench {
namespace {

// The counts in this text are typed by hand and follow nothing: a change to a benchmark's shape
// must be repeated here. The 3, 21 and 60 of the choice benchmark, for example, stand in
// choiceRounds in menu_enter.cpp, and the 15 rounds of 10 windows in qt_menu_memory.cpp.
constexpr const char* howToRead =
    "# Performance\n\n"
    "What `make bench` wrote on its last run; it is committed when a change moves a\n"
    "figure, and the story of a measurement goes in that commit's message.\n\n"
    "Every figure stands beside its floor, measured in the same process and run,\n"
    "in turns with it (one of each per iteration, median of each), under the same\n"
    "conditions: the machine is shared and its speed changes from minute to minute,\n"
    "so only the ratio means anything. The floors:\n\n"
    "- start-up: `bare_qt_window`, a Qt window of the menu's size holding a tree of\n"
    "  30 rows, to its first paint offscreen (100 runs of each, in turns); the host\n"
    "  is timed on the demo store, whose sign-on check (Argon2id, memory-hard on\n"
    "  purpose) is shown, and on the demo's rights file, which has no sign-on to\n"
    "  check; script mode: `bare_program`, which links only the C++ library;\n"
    "- Enter and double click on a row, until the started procedure's first line:\n"
    "  a post to an idle thread, which wakes and starts a thread of 25000 bytes\n"
    "  until that thread's first line (`bench/wake_floor.cpp`), each after 1 ms idle;\n"
    "  3 rounds of warm-up, then 21 rounds of 60 turns, which of the two goes first\n"
    "  alternating; the ratio is the median of the rounds' ratios of medians, their\n"
    "  lowest and highest in brackets, and the p99 is of all counted turns;\n"
    "- `START`: `pthread_create` of a detached thread of the same stack;\n"
    "- round trips to a rights server per menu opening (counted, not timed, by the\n"
    "  requests of the program's own libpq connection; 51 openings of the real menu\n"
    "  on a PostgreSQL cluster of the bench's own, not measured without PostgreSQL):\n"
    "  the rights questions the opening asks, a round trip each when asked one by one;\n"
    "- the tree operations: the same operation as a plain loop over the tree's own\n"
    "  records, in the same memory (`bench/plain_records.cpp`), each turn's closing\n"
    "  or opening beforehand done as its own side does it; the figure includes the\n"
    "  `DISPLAY` of the menu window whose two lists show the tree;\n"
    "- memory: headless, none; the resident memory one more real menu adds, opened\n"
    "  through the host's launcher with libkove.so loaded, over 50 and 1000 menus,\n"
    "  each in a process of its own (`bench/menu_memory.cpp`, 5 runs in turns:\n"
    "  median, lowest and highest); in the Qt view (offscreen,\n"
    "  `bench/qt_menu_memory.cpp`): a bare Qt window of the menu's size, 10 of each\n"
    "  shown and painted per round, 15 rounds in turns; the ratio is of the\n"
    "  medians, the rounds' lowest and highest in brackets.\n\n";

// Describes the machine in one line: processor model, CPU count, memory and kernel release. Where
// /proc/cpuinfo has no model name, the processor is given as unknown.
std::string machine() {
  std::ifstream info("/proc/cpuinfo");
  std::string line, model = "unknown processor";
  while (std::getline(info, line)) {
    // rfind from position 0 can match only at the start of the line, so this is a prefix test. The
    // first processor's entry is enough.
    if (line.rfind("model name", 0) == 0) {
      // Skips the colon and the space after it.
      model = line.substr(line.find(':') + 2);
      break;
    }
  }
  utsname system{};
  uname(&system);
  // Memory is pages times page size, multiplied as doubles: 4194304 pages of 4096 bytes print as
  // 16 GiB.
  const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  char text[512];
  // A very long model name is cut to fit the buffer, not written past it.
  std::snprintf(text, sizeof text, "%s, %u CPUs, %.0f GiB, Linux %s", model.c_str(),
                std::thread::hardware_concurrency(), static_cast<double>(pages) * pageSize / (1024.0 * 1024 * 1024),
                system.release);
  return text;
}

std::string today() {
  const std::time_t now = std::time(nullptr);
  char text[32];
  // gmtime, not localtime, since the text says UTC.
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
  return text;
}

}  // namespace

bool writeReport(const Figures& figures, const std::string& path, const std::string& keptList) {
  std::ifstream kept(keptList);
  std::ostringstream list;
  // Inserting a stream buffer fails when it yields no characters, so an empty list is refused just
  // like a missing one.
  if (!(list << kept.rdbuf())) {
    std::fprintf(stderr, "bench: the list of kept tricks %s cannot be read\n", keptList.c_str());
    return false;
  }
  std::string report = std::string(howToRead) + "The last run: " + today() + ", " + machine() + ".\n";
  figures.printTable(&report);
  // The blank line ends the Markdown table, or the list's first line could be taken for another
  // row.
  report += "\n" + list.str();
  try {
    rt::writeWholeFile(path, report);
  } catch (const rt::FileWriteError& e) {
    // A failed write becomes a message and false here; other exceptions pass on to the caller.
    std::fprintf(stderr, "bench: %s\n", e.what());
    return false;
  }
  return true;
}

}  // namespace bench
