/*
 * Tells a reader which writes came after the version it knows, as long as the log, which sheds its
 * older half, still reaches back that far.
 */
#include "rt/level_log.hpp"

#include <algorithm>

namespace rt {

void LevelLog::forgetOlderHalf() {
  // Each write is moved about once.
  const auto cut = writes_.begin() + static_cast<std::ptrdiff_t>(writes_.size() / 2);
  forgotten_ = std::prev(cut)->version;
  writes_.erase(writes_.begin(), cut);
}

std::optional<std::span<const LevelLog::Write>> LevelLog::since(std::uint64_t since) const {
  // With forgotten_ at 4, a reader at 4 has missed nothing dropped, but one at 3 has.
  if (since < forgotten_) return std::nullopt;
  const auto first = std::upper_bound(writes_.begin(), writes_.end(), since,
                                      [](std::uint64_t v, const Write& w) { return v < w.version; });
  return std::span<const Write>(first, writes_.end());
}

}  // namespace rt
