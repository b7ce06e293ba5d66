// The resident memory one more real menu adds in the Qt view (offscreen), against
// the increment of a bare Qt window of the same size (bare_window.hpp), measured
// in turns in this one process. Prints one line for bench_window:
//   qt-memory MENU_KIB BARE_KIB LOW HIGH
// the medians per window over the rounds, and the lowest and highest ratio.
#include <malloc.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "bare_window.hpp"
#include "host_menus.hpp"
#include "painted_windows.hpp"
#include "qtview/qt_backend.hpp"
#include "resident_memory.hpp"
#include "samples.hpp"
#include "rt/window.hpp"
#include "suite/contract.hpp"

namespace {

constexpr int RoundCount = 15;
constexpr int WindowsPerRound = 10;

// Sleeps in Qt's loop between looks (a timer wakes it to look at what no Qt event
// announces, such as a menu's thread going idle) until done() holds.
bool pumpUntil(const std::function<bool()>& done) {
  const QDeadlineTimer deadline(30000);
  QTimer turns;
  turns.start(5);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

class Rounds {
 public:
  Rounds(const bench::HostMenus& host, qtview::QtBackend& view) : host_(host), view_(view) {}

  // The KiB that count more menus add, each shown and painted.
  std::optional<double> menus(int count) {
    const std::size_t before = rt::openWindows(contract::menuWindowLabel).size();
    const long start = settledKiB();
    for (int i = 0; i < count; ++i) host_.openOne();
    const bool shown = pumpUntil([&] {
      const auto open = rt::openWindows(contract::menuWindowLabel);
      if (open.size() < before + static_cast<std::size_t>(count)) return false;
      for (int id : open) {
        const QWidget* widget = view_.view(id);
        if (!widget || !painted_.has(widget) || !rt::waitWindowIdle(id, std::chrono::milliseconds(0))) return false;
      }
      return !view_.pending();
    });
    if (!shown) return std::nullopt;
    return static_cast<double>(settledKiB() - start) / count;
  }

  // The KiB that count more bare windows add, each shown and painted.
  std::optional<double> bare(int count) {
    const long start = settledKiB();
    for (int i = 0; i < count; ++i) {
      bare_.push_back(bench::makeBareWindow());
      bare_.back()->show();
    }
    const bool shown = pumpUntil([&] {
      return std::all_of(bare_.begin(), bare_.end(), [&](const auto& w) { return painted_.has(w.get()); });
    });
    if (!shown) return std::nullopt;
    return static_cast<double>(settledKiB() - start) / count;
  }

 private:
  // After the events already due, with what is free given back to the system,
  // or a window would be counted in pages that another left resident.
  static long settledKiB() {
    QCoreApplication::processEvents();
    malloc_trim(0);
    return bench::residentKiB();
  }

  const bench::HostMenus& host_;
  qtview::QtBackend& view_;
  const host::PaintedWindows painted_;
  std::vector<std::unique_ptr<QWidget>> bare_;
};

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  auto view = std::make_shared<qtview::QtBackend>();
  rt::setBackend(view);
  int status = 0;
  {
    const bench::HostMenus host;
    Rounds rounds(host, *view);
    // One of each first: the one-time costs of the first window are no window's.
    if (!rounds.menus(1) || !rounds.bare(1)) status = 1;
    std::vector<double> menuKiB, bareKiB, ratios;
    for (int i = 0; i < RoundCount && status == 0; ++i) {
      // Each goes first in every other round: what the process grows by when a
      // round begins falls on both alike.
      std::optional<double> m, b;
      if (i % 2 == 0) {
        m = rounds.menus(WindowsPerRound);
        b = rounds.bare(WindowsPerRound);
      } else {
        b = rounds.bare(WindowsPerRound);
        m = rounds.menus(WindowsPerRound);
      }
      if (!m || !b || *b <= 0) {
        status = 1;
        break;
      }
      menuKiB.push_back(*m);
      bareKiB.push_back(*b);
      ratios.push_back(*m / *b);
    }
    if (status == 0) {
      std::printf("qt-memory %.1f %.1f %.2f %.2f\n", bench::median(menuKiB), bench::median(bareKiB),
                  *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
    } else {
      std::fprintf(stderr, "bench_qt_memory: a window was not shown within 30 s\n");
    }
  }
  rt::setBackend(nullptr);
  return status;
}
