// The resident memory one more real menu adds, headless, opened through the host's
// launcher with libkove.so loaded: in a process of its own, so that what earlier
// benchmarks left resident (freed heap, the cached stacks of ended threads) is not
// counted as free room. Prints one line for bench_window: menu-memory KIB
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "headless/headless.hpp"
#include "host_menus.hpp"
#include "open_menus.hpp"
#include "resident_memory.hpp"
#include "rt/thread.hpp"

int main(int argc, char** argv) {
  const long menus = argc == 2 ? std::strtol(argv[1], nullptr, 10) : 0;
  if (menus < 1 || menus > 100000) {
    std::fprintf(stderr, "usage: bench_menu_memory MENUS\n");
    return 2;
  }
  rt::THREAD();  // thread 1, as the host's is
  rt::setBackend(std::make_shared<headless::HeadlessBackend>());
  double kib = 0;
  {
    const bench::HostMenus host;
    auto openOne = [&host] { host.openOne(); };
    bench::openMenus(1, openOne);  // the first menu's one-time costs are not a menu's
    malloc_trim(0);
    const long before = bench::residentKiB();
    const auto opened = bench::openMenus(static_cast<std::size_t>(menus), openOne);
    kib = static_cast<double>(bench::residentKiB() - before) / static_cast<double>(menus);
    if (opened.size() != static_cast<std::size_t>(menus) + 1) {
      std::fprintf(stderr, "bench_menu_memory: %zu of %ld menus opened\n", opened.size() - 1, menus);
      return 1;
    }
  }
  rt::setBackend(nullptr);
  std::printf("menu-memory %.1f\n", kib);
  return 0;
}
