// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/figures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kelvora::stats {
namespace {

SpinCounts logOf(const std::array<int64_t, kPockets>& hits) {
  SpinCounts counts;
  for (int n = 0; n < kPockets; ++n)
    for (int64_t h = 0; h < hits[static_cast<size_t>(n)]; ++h) counts.add(n);
  return counts;
}

// k of each number and 2k of 17, 38k spins: with e = 38k/37 and
// sd = sqrt(38k (1/37)(36/37)), 17 is (36k/37) / sd = sqrt(18k/19) above and
// every other number (k/37) / sd = sqrt(k/1368) below.
TEST(Figures, EachNumberAgainstItsExpectedHitsInStandardDeviations) {
  constexpr int64_t k = 10;
  std::array<int64_t, kPockets> hits;
  hits.fill(k);
  hits[17] = 2 * k;
  const Figures figures = figuresOf(logOf(hits));
  EXPECT_EQ(figures.spins, 38 * k);
  EXPECT_NEAR(figures.numbers[17].z, std::sqrt(18.0 * k / 19), 1e-12);
  EXPECT_NEAR(figures.numbers[5].z, -std::sqrt(k / 1368.0), 1e-12);
  EXPECT_DOUBLE_EQ(figures.numbers[5].expected, 38.0 * k / 37);
  // A group's expected hits are its share of the pockets; all of them came
  // alike but 17, which is black and an Orphelin.
  struct Case {
    GroupId group;
    int64_t hits;
    int size;
  };
  const Case cases[] = {
      {GroupId::Black, 19 * k, 18},
      {GroupId::Red, 18 * k, 18},
      {GroupId::Zero, k, 1},
      {GroupId::VoisinsDuZero, 17 * k, 17},
      {GroupId::TiersDuCylindre, 12 * k, 12},
      {GroupId::Orphelins, 9 * k, 8},
      {GroupId::JeuZero, 7 * k, 7},
  };
  for (const Case& c : cases) {
    const Count& count = figures.groups[static_cast<size_t>(c.group)];
    EXPECT_EQ(count.hits, c.hits) << group(c.group).name;
    EXPECT_DOUBLE_EQ(count.expected, 38.0 * k * c.size / 37) << group(c.group).name;
  }
}

TEST(Figures, WithoutSpinsOrTestsGiveWhatTheyCan) {
  const Figures none = figuresOf(SpinCounts{});
  EXPECT_TRUE(std::isnan(none.numbers[0].z));
  EXPECT_TRUE(std::isnan(none.groups[0].z));
  EXPECT_EQ(none.numbers[0].sinceSeen, 0);
  EXPECT_FALSE(none.tests);
  EXPECT_FALSE(none.power.spinsForBiasSuggested);
  // The power for a pocket at 1/35 does not depend on the spins.
  EXPECT_GT(none.power.spinsForPocketAt1in35, 100'000);

  // Each number as often: chi-squared 0 suggests no bias to size; one
  // pocket doubled suggests one, and a stronger bias is found sooner.
  std::array<int64_t, kPockets> hits;
  hits.fill(60);
  EXPECT_FALSE(figuresOf(logOf(hits)).power.spinsForBiasSuggested);
  hits[17] = 120;
  const std::optional<int64_t> doubled = figuresOf(logOf(hits)).power.spinsForBiasSuggested;
  ASSERT_TRUE(doubled);
  hits[17] = 140;
  const std::optional<int64_t> more = figuresOf(logOf(hits)).power.spinsForBiasSuggested;
  ASSERT_TRUE(more);
  EXPECT_LT(*more, *doubled);
}

}  // namespace
}  // namespace kelvora::stats
