// Building the menu's tree from the whole catalogue, and opening every branch of
// it, as each menu window does when it opens and on "Expandir Todo".
#include <benchmark/benchmark.h>

#include "kove/menu_tree.hpp"
#include "kove/tree_building.hpp"
#include "kove/tree_navigation.hpp"

namespace {

// '0': per-option checks off, so the whole catalogue is added without asking
// the rights library.
constexpr char noChecks = '0';

void BM_BuildMenuTree(benchmark::State& state) {
  for (auto _ : state) {
    kove::MenuTree tree;
    kove::BuildMenuTree(tree, noChecks);
    benchmark::DoNotOptimize(tree.records());
  }
}
BENCHMARK(BM_BuildMenuTree);

void BM_ExpandAll(benchmark::State& state) {
  kove::MenuTree tree;
  kove::BuildMenuTree(tree, noChecks);
  for (auto _ : state) {
    kove::ExpandAll(tree);
    benchmark::DoNotOptimize(tree.records());
  }
}
BENCHMARK(BM_ExpandAll);

}  // namespace
