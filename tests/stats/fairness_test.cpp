// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/fairness.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/stats/exact.h"

namespace kelvora::stats {
namespace {

using Hits = std::array<int64_t, kPockets>;

Hits eachNumber(int64_t k) {
  Hits hits;
  hits.fill(k);
  return hits;
}

TEST(ChiSquaredP, MatchesKnownQuantilesAndTheExponentialOfTwoDegrees) {
  struct Case {
    double chiSquared;
    int df;
    double p;
    double tolerance;
  };
  const Case cases[] = {
      // The table's quantiles of 36 degrees, given to three decimals.
      {50.998, 36, 0.05, 1e-4},
      {58.619, 36, 0.01, 1e-4},
      {0, 36, 1, 0},
      // With 2 degrees of freedom the upper tail is exp(-x / 2).
      {1, 2, std::exp(-0.5), 1e-12},
      {10, 2, std::exp(-5.0), 1e-12},
      {40, 2, std::exp(-20.0), 1e-18},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(chiSquaredP(c.chiSquared, c.df), c.p, c.tolerance)
        << c.chiSquared << " with " << c.df << " df";
}

TEST(Holm, CorrectsStepDownAndNeverLetsALaterPValueFall) {
  const std::array<double, 4> p{0.01, 0.04, 0.03, 0.005};
  std::array<double, 4> corrected{};
  holm(p, corrected);
  // Sorted: 0.005 x 4, 0.01 x 3, 0.03 x 2, then 0.04 x 1 raised to 0.06.
  const std::array<double, 4> expected{0.03, 0.06, 0.06, 0.02};
  for (size_t i = 0; i < p.size(); ++i) EXPECT_DOUBLE_EQ(corrected[i], expected[i]) << i;

  const std::array<double, 3> large{0.5, 0.9, 0.2};
  std::array<double, 3> capped{};
  holm(large, capped);
  EXPECT_DOUBLE_EQ(capped[0], 1.0);
  EXPECT_DOUBLE_EQ(capped[1], 1.0);
  EXPECT_DOUBLE_EQ(capped[2], 0.6);
}

TEST(WheelTests, EachNumberAsOftenIsAsFairAsSpinsCanBe) {
  for (int64_t k : {5, 40}) {
    const WheelTests tests = testWheel(eachNumber(k));
    EXPECT_DOUBLE_EQ(tests.pockets.chiSquared, 0) << k;
    EXPECT_DOUBLE_EQ(tests.pockets.p, 1) << k;
    EXPECT_EQ(pocketCount(tests.hottest.numbers), kPockets) << k;
    EXPECT_DOUBLE_EQ(tests.hottest.p, 1) << k;
    for (const DivisionTest& division : tests.divisions) EXPECT_DOUBLE_EQ(division.p, 1) << k;
    for (double corrected : tests.corrected) EXPECT_DOUBLE_EQ(corrected, 1) << k;
    EXPECT_FALSE(tests.differs) << k;
  }
}

// 37k spins with each number k times, then k more of 17 (black, odd, low,
// 2nd dozen, 2nd column). With e = 38k/37 expected a pocket, chi-squared is
// 36 (k/37)^2 / e + (36k/37)^2 / e = 18k/19.
TEST(WheelTests, OnePocketDoubled) {
  for (int64_t k : {10, 60}) {
    Hits hits = eachNumber(k);
    hits[17] = 2 * k;
    const int64_t spins = 38 * k;
    const WheelTests tests = testWheel(hits);
    EXPECT_NEAR(tests.pockets.chiSquared, 18.0 * static_cast<double>(k) / 19, 1e-9) << k;

    EXPECT_EQ(tests.hottest.numbers, PocketSet{1} << 17) << k;
    EXPECT_EQ(tests.hottest.hits, 2 * k) << k;
    EXPECT_DOUBLE_EQ(tests.hottest.expected, static_cast<double>(spins) / 37) << k;
    const double one = exact::binomialAtLeast(spins, 1.0 / 37, 2 * k);
    EXPECT_NEAR(tests.hottest.pOnePocket / one, 1, 1e-9) << k;
    EXPECT_NEAR(tests.hottest.p, std::min(1.0, 37 * one), 1e-9 * one + 1e-15) << k;

    // Red 18k against black 19k: twice the chance of 19k or more of 37k halves.
    const DivisionTest& colour = tests.divisions[static_cast<size_t>(DivisionId::Colour)];
    EXPECT_EQ(colour.counts[0], 18 * k) << k;
    EXPECT_EQ(colour.counts[1], 19 * k) << k;
    EXPECT_NEAR(colour.p, std::min(1.0, 2 * exact::binomialAtLeast(36 * k + k, 0.5, 19 * k)), 1e-9)
        << k;
    // The dozens 12k, 13k, 12k of 37k: chi-squared (2 (k/3)^2 + (2k/3)^2) / (37k/3).
    const DivisionTest& dozens = tests.divisions[static_cast<size_t>(DivisionId::Dozen)];
    EXPECT_NEAR(dozens.chiSquared, 2.0 * static_cast<double>(k) / 37, 1e-9) << k;
  }
  // 60 of 17 among 2,280 spins is far beyond chance, whatever is corrected for.
  Hits hits = eachNumber(60);
  hits[17] = 120;
  const WheelTests tests = testWheel(hits);
  EXPECT_TRUE(tests.differs);
  EXPECT_EQ(tests.strongest, TestId::HottestPocket);
}

TEST(WheelTests, DivisionsAreTestedOnTheSpinsOnTheirSides) {
  {
    // Red 9 (all on 1) against black 1 (on 2), and zero aside: the
    // two-sided chance of 9 or more either way of 10 halves is 2 x 11/1024.
    Hits hits{};
    hits[1] = 9;
    hits[2] = 1;
    hits[0] = 50;
    const WheelTests tests = testWheel(hits);
    const DivisionTest& colour = tests.divisions[static_cast<size_t>(DivisionId::Colour)];
    EXPECT_EQ(colour.spins, 10);
    EXPECT_NEAR(colour.p, 22.0 / 1024, 1e-12);
    // 1 and 2 are both low: 10 against 0.
    EXPECT_NEAR(tests.divisions[static_cast<size_t>(DivisionId::Half)].p, 2.0 / 1024, 1e-12);
  }
  {
    // The dozens 10, 20, 30: chi-squared (100 + 0 + 100) / 20 = 10.
    Hits hits{};
    hits[1] = 10;
    hits[13] = 20;
    hits[25] = 30;
    const DivisionTest dozens = testWheel(hits).divisions[static_cast<size_t>(DivisionId::Dozen)];
    EXPECT_DOUBLE_EQ(dozens.chiSquared, 10);
    EXPECT_NEAR(dozens.p, std::exp(-5.0), 1e-12);
  }
}

}  // namespace
}  // namespace kelvora::stats
