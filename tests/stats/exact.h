// SPDX-License-Identifier: GPL-3.0-or-later
// Exact chances the statistics tests check the library's figures against,
// computed here by plain sums, without the library's distributions.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace kelvora::stats::exact {

// log P(X = j) for X binomial with n trials and chance p.
inline double logBinomial(int64_t n, double p, int64_t j) {
  const auto dn = static_cast<double>(n);
  const auto dj = static_cast<double>(j);
  return std::lgamma(dn + 1) - std::lgamma(dj + 1) - std::lgamma(dn - dj + 1) + dj * std::log(p) +
         (dn - dj) * std::log1p(-p);
}

// P(X >= k), summed term by term.
inline double binomialAtLeast(int64_t n, double p, int64_t k) {
  double sum = 0;
  for (int64_t j = std::max<int64_t>(k, 0); j <= n; ++j) sum += std::exp(logBinomial(n, p, j));
  return sum;
}

// P(the largest of the 37 counts of `spins` fair spins is at least `m`): one
// minus the chance that every count stays below m. With Y_k independent
// Poisson(spins / 37), the counts are the Y_k given that they sum to `spins`,
// so P(all below m) = P(all Y_k < m, sum = spins) / P(sum = spins): the
// first is the value at `spins` of 37 convolutions of the Poisson chances
// cut at m - 1, the second a Poisson(spins) chance.
inline double largestCountAtLeast(int64_t spins, int64_t m) {
  const double mean = static_cast<double>(spins) / 37;
  const auto size = static_cast<size_t>(spins + 1);
  std::vector<double> cut(std::min<size_t>(static_cast<size_t>(m), size));
  for (size_t j = 0; j < cut.size(); ++j)
    cut[j] = std::exp(static_cast<double>(j) * std::log(mean) - mean -
                      std::lgamma(static_cast<double>(j) + 1));
  std::vector<double> sum(size, 0.0);
  sum[0] = 1;
  for (int pocket = 0; pocket < 37; ++pocket) {
    std::vector<double> next(size, 0.0);
    for (size_t s = 0; s < size; ++s) {
      if (sum[s] == 0) continue;
      for (size_t j = 0; j < cut.size() && s + j < size; ++j) next[s + j] += sum[s] * cut[j];
    }
    sum.swap(next);
  }
  const auto n = static_cast<double>(spins);
  const double total = std::exp(n * std::log(n) - n - std::lgamma(n + 1));
  return 1 - sum.back() / total;
}

}  // namespace kelvora::stats::exact
