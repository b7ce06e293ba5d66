#pragma once
// Opening many menus for a benchmark and waiting until every one is open and idle.
#include <chrono>
#include <cstddef>
#include <thread>
#include <vector>

#include "rt/window.hpp"
#include "suite/contract.hpp"

namespace bench {

// Opens count menus, each by startOne, and waits until each is idle; their window ids.
template <class StartOne>
std::vector<int> openMenus(std::size_t count, StartOne startOne) {
  using namespace std::chrono_literals;
  const std::size_t before = rt::openWindows(contract::menuWindowLabel).size();
  for (std::size_t i = 0; i < count; ++i) startOne();
  std::vector<int> ids;
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while ((ids = rt::openWindows(contract::menuWindowLabel)).size() < before + count &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();
  }
  for (int id : ids) rt::waitWindowIdle(id, 10s);
  return ids;
}

}  // namespace bench
