#pragma once
// Order statistics of a bench's samples.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace bench {

// The sample share of the way through them in order: 0 the lowest, 1 the highest.
template <class T>
T sampleAt(std::vector<T> samples, double share) {
  std::sort(samples.begin(), samples.end());
  return samples[static_cast<std::size_t>(static_cast<double>(samples.size() - 1) * share)];
}

// The middle sample; of an even count, the higher of the two.
template <class T>
T median(std::vector<T> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

}  // namespace bench
