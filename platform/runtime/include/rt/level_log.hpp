#pragma once
// The writes of a row's level alone (a branch opened or closed) that a list source
// counts apart from its whole writes, in the order made: a list that last read at
// some version finds those made since without looking at every row.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "rt/export.hpp"
#include "rt/types.hpp"

namespace rt {

class KOVE_API LevelLog {
 public:
  struct Write {
    std::uint64_t version = 0;
    std::uint32_t pos = 0;  // 1-based
    LONG level = 0;
  };

  // A write at a version newer than every one before. The log keeps about twice
  // as many writes as the source has rows: a list that read longer ago than the
  // oldest kept reads every row again.
  void add(std::uint64_t version, std::size_t pos, LONG level, std::size_t rows) {
    if (writes_.size() >= 2 * rows && writes_.size() >= 64) forgetOlderHalf();
    writes_.push_back({version, static_cast<std::uint32_t>(pos), level});
  }
  // The writes made after version since, oldest first; none when the log no longer
  // reaches back so far.
  std::optional<std::span<const Write>> since(std::uint64_t since) const;

 private:
  void forgetOlderHalf();

  std::vector<Write> writes_;
  std::uint64_t forgotten_ = 0;  // the newest version no longer kept
};

}  // namespace rt
