// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/fairness.h"

#include <algorithm>
#include <boost/math/distributions/binomial.hpp>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/non_central_chi_squared.hpp>
#include <cmath>
#include <numeric>
#include <vector>

namespace kelvora::stats {

namespace {

constexpr double kPocketChance = 1.0 / kPockets;

PocketsTest testPockets(const std::array<int64_t, kPockets>& hits, int64_t spins) {
  PocketsTest test;
  // With no spins the expected count would be 0 and each term 0/0, so the default p of 1 stands.
  if (spins == 0) return test;
  const double expected = static_cast<double>(spins) * kPocketChance;
  for (int64_t h : hits) {
    const double off = static_cast<double>(h) - expected;
    test.chiSquared += off * off / expected;
  }
  test.p = chiSquaredP(test.chiSquared, kPocketsDegreesOfFreedom);
  return test;
}

HottestPocketTest testHottest(const std::array<int64_t, kPockets>& hits, int64_t spins) {
  HottestPocketTest test;
  test.hits = *std::max_element(hits.begin(), hits.end());
  // A second pass gathers the ties: every pocket that reached the highest count gets its bit.
  for (int n = 0; n < kPockets; ++n)
    if (hits[static_cast<size_t>(n)] == test.hits) test.numbers |= PocketSet{1} << n;
  test.expected = static_cast<double>(spins) * kPocketChance;
  test.pOnePocket = binomialAtLeast(spins, kPocketChance, test.hits);
  // The product can pass 1, as 0.03 for one pocket gives 1.11, so it is capped to remain a
  // probability.
  test.p = std::min(1.0, kPockets * test.pOnePocket);
  return test;
}

DivisionTest testDivision(const Division& division, const std::array<int64_t, kPockets>& hits) {
  DivisionTest test;
  for (int side = 0; side < division.sideCount; ++side) {
    const PocketSet pockets = group(division.sides[static_cast<size_t>(side)]).pockets;
    int64_t count = 0;
    for (int n = 0; n < kPockets; ++n)
      if (holds(pockets, n)) count += hits[static_cast<size_t>(n)];
    test.counts[static_cast<size_t>(side)] = count;
    test.spins += count;
  }
  if (test.spins == 0) return test;
  if (division.sideCount == 2) {
    // Two-sided: the chance of a split at least this uneven either way.
    const int64_t more = std::max(test.counts[0], test.counts[1]);
    // Doubling the upper tail covers a split as uneven the other way. With 8 against 2 the tail is
    // 56/1024, so p is about 0.109; with 5 against 5 the doubled tail would be about 1.25, hence
    // the cap.
    test.p = std::min(1.0, 2 * binomialAtLeast(test.spins, 0.5, more));
    return test;
  }
  // Shared out from the spins that fell on a side, not from all spins. Counts of 12, 9 and 9 give
  // 10 expected and a chi-squared of 0.4 + 0.1 + 0.1 = 0.6.
  const double expected = static_cast<double>(test.spins) / division.sideCount;
  for (int side = 0; side < division.sideCount; ++side) {
    const double off = static_cast<double>(test.counts[static_cast<size_t>(side)]) - expected;
    test.chiSquared += off * off / expected;
  }
  test.p = chiSquaredP(test.chiSquared, division.sideCount - 1);
  return test;
}

}  // namespace

double chiSquaredP(double chiSquared, int degreesOfFreedom) {
  if (chiSquared <= 0) return 1;
  const boost::math::chi_squared distribution(degreesOfFreedom);
  // The complement computes the upper tail directly; 1 minus the cdf would lose a very small
  // p-value to rounding.
  return boost::math::cdf(boost::math::complement(distribution, chiSquared));
}

double binomialAtLeast(int64_t trials, double chance, int64_t atLeast) {
  if (atLeast <= 0) return 1;
  if (atLeast > trials) return 0;
  const boost::math::binomial distribution(static_cast<double>(trials), chance);
  // The complement gives P(X > x), strictly above, so one less is passed to include `atLeast`
  // itself. The returns above keep that argument from 0 to trials - 1.
  return boost::math::cdf(boost::math::complement(distribution, static_cast<double>(atLeast - 1)));
}

void holm(std::span<const double> p, std::span<double> corrected) {
  const size_t m = p.size();
  std::vector<size_t> order(m);
  std::iota(order.begin(), order.end(), size_t{0});
  // Sorts indices rather than values, so each corrected p-value can be written back at its test's
  // own place.
  std::stable_sort(order.begin(), order.end(), [&p](size_t a, size_t b) { return p[a] < p[b]; });
  double floor = 0;  // corrected p-values never fall as the raw ones rise
  for (size_t k = 0; k < m; ++k) {
    const size_t i = order[k];
    // The smallest p-value is multiplied by m, the next by m - 1, and so on. For 0.01, 0.04 and
    // 0.03 the products in rising order are 0.03, 0.06 and 0.04; the last is raised to 0.06, so
    // the result is 0.03, 0.06, 0.06.
    floor = std::max(floor, std::min(1.0, static_cast<double>(m - k) * p[i]));
    corrected[i] = floor;
  }
}

WheelTests testWheel(const std::array<int64_t, kPockets>& hits) {
  const int64_t spins = std::accumulate(hits.begin(), hits.end(), int64_t{0});
  WheelTests tests;
  tests.pockets = testPockets(hits, spins);
  tests.hottest = testHottest(hits, spins);
  tests.p[static_cast<size_t>(TestId::Pockets)] = tests.pockets.p;
  tests.p[static_cast<size_t>(TestId::HottestPocket)] = tests.hottest.p;
  for (const Division& division : kDivisions) {
    DivisionTest& test = tests.divisions[static_cast<size_t>(division.id)];
    test = testDivision(division, hits);
    tests.p[static_cast<size_t>(testOf(division.id))] = test.p;
  }
  // Needs every entry of tests.p filled first, since each correction depends on the whole family.
  holm(tests.p, tests.corrected);
  const auto smallest = std::min_element(tests.corrected.begin(), tests.corrected.end());
  // The position in the array is the TestId, and min_element returns the first of equal values.
  tests.strongest = static_cast<TestId>(smallest - tests.corrected.begin());
  tests.differs = *smallest <= kLevel;
  return tests;
}

double noncentralityPerSpin(const std::array<double, kPockets>& chances) {
  double sum = 0;
  // For one pocket at 1/35 and the rest alike, the sum is about 0.0000907 a spin, nearly all of it
  // from that pocket.
  for (double q : chances) sum += (q - kPocketChance) * (q - kPocketChance) / kPocketChance;
  return sum;
}

std::optional<int64_t> spinsToFind(double noncentralityPerSpin) {
  // The non-centrality at which the test at kLevel finds the bias with
  // chance kPower: a root search, made once.
  static const double kNeeded = [] {
    const double df = kPocketsDegreesOfFreedom;
    const double critical =
        boost::math::quantile(boost::math::complement(boost::math::chi_squared(df), kLevel));
    // Solves for the non-centrality that leaves a chance of 1 - kPower, here 0.2, of falling below
    // the critical value, which is a miss.
    return boost::math::non_central_chi_squared::find_non_centrality(df, critical, 1 - kPower);
  }();
  // Written as a negation so that NaN is refused along with zero and negative values.
  if (!(noncentralityPerSpin > 0)) return std::nullopt;
  const double spins = std::ceil(kNeeded / noncentralityPerSpin);
  // Also keeps the cast below within the range of int64_t.
  if (spins >= 1e18) return std::nullopt;
  return static_cast<int64_t>(spins);
}

std::array<double, kPockets> onePocketAt1in35() {
  std::array<double, kPockets> chances;
  // The other 36 pockets share the remaining 34/35 equally, so the chances add up to 1. Pocket 0
  // is overwritten next; which pocket is favoured makes no difference to the non-centrality.
  chances.fill((1 - 1.0 / 35) / (kPockets - 1));
  chances[0] = 1.0 / 35;
  return chances;
}

}  // namespace kelvora::stats
