// SPDX-License-Identifier: GPL-3.0-or-later
// The tests of a fair wheel and their power against simulated logs and an
// exact computation. Each simulation draws the 37 counts of a log at once
// (a multinomial draw, one binomial a pocket), with a fixed seed; its
// tolerance is about 3.5 standard errors of the fraction it measures, and
// names the fault it is there to catch.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "stats/fairness.h"
#include "stats/figures.h"
#include "tests/stats/exact.h"

namespace kelvora::stats {
namespace {

using Hits = std::array<int64_t, kPockets>;

std::array<double, kPockets> fairChances() {
  std::array<double, kPockets> chances;
  chances.fill(1.0 / kPockets);
  return chances;
}

Hits drawLog(int64_t spins, const std::array<double, kPockets>& chances, std::mt19937_64& rng) {
  Hits hits{};
  int64_t left = spins;
  double rest = 1;
  for (size_t k = 0; k + 1 < kPockets; ++k) {
    const double share = std::clamp(chances[k] / rest, 0.0, 1.0);
    hits[k] = std::binomial_distribution<int64_t>(left, share)(rng);
    left -= hits[k];
    rest -= chances[k];
  }
  hits[kPockets - 1] = left;
  return hits;
}

// The hits of a log of `spins` whose hottest pocket, 0, has `hottest` and the
// others fewer.
Hits logWithHottest(int64_t spins, int64_t hottest) {
  Hits hits{};
  hits[0] = hottest;
  for (int64_t left = spins - hottest, k = 1; left > 0; --left, k = k % 36 + 1)
    ++hits[static_cast<size_t>(k)];
  return hits;
}

// The exact chance that the largest of 37 fair counts reaches m lies between
// Sidak's figure (which takes the pockets as independent) and the library's
// Bonferroni bound, and from 6% down the bound is within 2.5% of it.
// 1,000 spins, as "the hottest of 37 pockets in 1,000 fair spins has 39 or
// more hits about half the time".
TEST(HottestPocket, CorrectionBoundsTheExactChanceOfTheHottestClosely) {
  constexpr int64_t kSpins = 1000;
  for (int64_t m = 36; m <= 52; ++m) {
    const HottestPocketTest test = testWheel(logWithHottest(kSpins, m)).hottest;
    ASSERT_EQ(test.hits, m);
    const double exactP = exact::largestCountAtLeast(kSpins, m);
    const double sidak = 1 - std::pow(1 - test.pOnePocket, 37);
    EXPECT_LE(sidak, exactP * (1 + 1e-9)) << m;
    EXPECT_LE(exactP, test.p * (1 + 1e-9)) << m;
    if (exactP < 0.06) {
      EXPECT_LT(test.p, exactP * 1.025) << m;
    }
    if (m == 39) {
      EXPECT_NEAR(exactP, 0.5, 0.1);
    }
  }
}

// On fair logs a right p-value falls below a level about that often, never
// more often; the naive one (the hottest pocket tested as if it had been
// named beforehand) falls below 5% in most logs. 100,000 spins a log, so that
// the counts are fine enough for the p-values to come close to any level.
TEST(HottestPocket, CorrectedPValueIsUniformOnFairLogsWhereTheNaiveOneIsNot) {
  constexpr int kLogs = 8000;
  std::mt19937_64 rng(30);
  const double levels[] = {0.01, 0.05, 0.10};
  std::array<int, 3> below{};
  int naiveBelow5 = 0;
  for (int i = 0; i < kLogs; ++i) {
    const HottestPocketTest test = testWheel(drawLog(100'000, fairChances(), rng)).hottest;
    for (size_t k = 0; k < below.size(); ++k) below[k] += test.p <= levels[k];
    naiveBelow5 += test.pOnePocket <= 0.05;
  }
  for (size_t k = 0; k < below.size(); ++k) {
    const double level = levels[k];
    const double share = static_cast<double>(below[k]) / kLogs;
    // Above: 3.5 standard errors, which a missing correction passes by far.
    // Below: the bound and the steps of the counts take a little off the
    // level; a quarter off would be overcorrecting (by 37 x 7, or 37^2).
    EXPECT_LE(share, level + 3.5 * std::sqrt(level * (1 - level) / kLogs)) << level;
    EXPECT_GE(share, 0.75 * level) << level;
  }
  // 1 - 0.95^37 = 85% if the pockets were independent.
  EXPECT_GT(static_cast<double>(naiveBelow5) / kLogs, 0.75);
}

// The share of 2,000 simulated logs of `spins` from a wheel of `chances` in
// which Pearson's chi-squared finds the bias at 5%.
// The shares of simulated logs of `spins` spins drawn at `chances` in which
// Pearson's chi-squared at 5%, and the verdict, find the wheel unfair.
struct SharesFound {
  double byPockets = 0;
  double byVerdict = 0;
};
SharesFound sharesFound(int64_t spins, const std::array<double, kPockets>& chances, uint64_t seed) {
  constexpr int kLogs = 2000;
  std::mt19937_64 rng(seed);
  int byPockets = 0;
  int byVerdict = 0;
  for (int i = 0; i < kLogs; ++i) {
    const WheelTests tests = testWheel(drawLog(spins, chances, rng));
    byPockets += tests.pockets.p <= 0.05;
    byVerdict += tests.differs;
  }
  return {static_cast<double>(byPockets) / kLogs, static_cast<double>(byVerdict) / kLogs};
}

// The spins the power figure names find a pocket at 1/35 with Pearson's
// chi-squared at 5% in about 80% of simulated logs. A non-centrality off by
// a factor (a missing 1/37, the wrong pocket chance) or the wrong level or
// degrees of freedom moves this far outside the tolerance. The verdict, whose
// hottest-pocket test looks for just such a pocket, finds it in about 94% of
// the same logs (the manual page of kelvora-replay says so).
TEST(Power, SpinsNamedFindAPocketAt1in35EightTimesInTen) {
  const std::array<double, kPockets> chances = onePocketAt1in35();
  const std::optional<int64_t> spins = spinsToFind(noncentralityPerSpin(chances));
  ASSERT_TRUE(spins);
  EXPECT_GT(*spins, 100'000);  // "a real bias needs hundreds of thousands of spins"
  const SharesFound found = sharesFound(*spins, chances, 35);
  EXPECT_NEAR(found.byPockets, 0.80, 0.035) << *spins << " spins";
  EXPECT_NEAR(found.byVerdict, 0.94, 0.02) << *spins << " spins";
}

// The figure for the bias a log suggests: a wheel with a bias of that size
// (its non-centrality a spin, chi-squared less 36 over the log's spins, put on
// one pocket) is found by Pearson's chi-squared at 5% in about 80% of
// simulated logs of the spins it names. A log of 1,000 of each number and
// 1,250 of 17 (37,250 spins; chi-squared 60.4), a bias of 15% on one pocket,
// slight enough for the non-central approximation to hold as it does at 1/35
// (with one pocket half as likely again, at 2,900 spins, it gives 76%).
TEST(Power, SpinsNamedForTheBiasALogSuggestsFindABiasOfThatSizeEightTimesInTen) {
  constexpr int64_t kEach = 1000, kHot = 1250, kSpins = 36 * kEach + kHot;
  SpinCounts counts;
  for (int64_t h = 0; h < kEach; ++h)
    for (int n = 0; n < kPockets; ++n)
      if (n != 17) counts.add(n);
  for (int64_t h = 0; h < kHot; ++h) counts.add(17);
  const std::optional<int64_t> spins = figuresOf(counts).power.spinsForBiasSuggested;
  ASSERT_TRUE(spins);
  const double e = static_cast<double>(kSpins) / 37;
  const double chiSquared = (36 * (kEach - e) * (kEach - e) + (kHot - e) * (kHot - e)) / e;
  const double perSpin = (chiSquared - 36) / kSpins;
  // Pocket 17 at q, the others alike: 37 (q - 1/37)^2 (1 + 1/36) a spin.
  const double q = 1.0 / 37 + std::sqrt(perSpin / (37.0 * 37 / 36));
  std::array<double, kPockets> chances;
  chances.fill((1 - q) / 36);
  chances[17] = q;
  EXPECT_NEAR(sharesFound(*spins, chances, 17).byPockets, 0.80, 0.035) << *spins << " spins";
}

// The verdict lets a fair wheel through as unfair at most 5% of the time,
// however its seven tests depend on one another; below 3% it would be giving
// away power (as by correcting for more tests than are made).
TEST(Verdict, CallsFairWheelsUnfairAtMostFivePercentOfTheTime) {
  constexpr int kLogs = 4000;
  std::mt19937_64 rng(5);
  int unfair = 0;
  for (int i = 0; i < kLogs; ++i) unfair += testWheel(drawLog(10'000, fairChances(), rng)).differs;
  const double share = static_cast<double>(unfair) / kLogs;
  EXPECT_LE(share, 0.05 + 0.012);
  EXPECT_GE(share, 0.03);
}

}  // namespace
}  // namespace kelvora::stats
