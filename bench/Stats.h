// Order statistics of a sample of durations, for the benchmarks' tables.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// The q-quantile (0..1) of the sample by the nearest-rank rule; 0 for an empty sample.
inline double quantile(std::vector<double> sample, double q) {
  if (sample.empty()) {
    return 0;
  }
  std::sort(sample.begin(), sample.end());
  const auto rank = static_cast<std::size_t>(q * static_cast<double>(sample.size() - 1) + 0.5);
  return sample[std::min(rank, sample.size() - 1)];
}
