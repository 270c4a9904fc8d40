// What the benchmarks report of repeated timings: the median, with the lowest and the
// highest as its spread, so that a figure from a noisy machine says how noisy it was.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace bench {

struct Spread {
  double median = 0, low = 0, high = 0;
};

inline Spread SpreadOf(std::vector<double> values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  const size_t half = values.size() / 2;
  const double median = values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
  return {median, values.front(), values.back()};
}

// Each round's ratio of one timing to the other, as a spread.
inline Spread RatiosOf(const std::vector<double>& numerators, const std::vector<double>& denominators) {
  std::vector<double> ratios;
  for (size_t i = 0; i < numerators.size() && i < denominators.size(); ++i)
    ratios.push_back(numerators[i] / denominators[i]);
  return SpreadOf(ratios);
}

inline double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// "1.23 (1.10 - 1.41)"
inline void PrintSpread(const Spread& spread) {
  std::printf("%.2f (%.2f - %.2f)", spread.median, spread.low, spread.high);
}

}  // namespace bench
