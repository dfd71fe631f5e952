// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/words.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/stats/exact.h"

namespace kelvora::stats {
namespace {

TEST(Words, NumbersZAndPValues) {
  EXPECT_EQ(grouped(0), "0");
  EXPECT_EQ(grouped(999), "999");
  EXPECT_EQ(grouped(1000), "1,000");
  EXPECT_EQ(grouped(1461), "1,461");
  EXPECT_EQ(grouped(1234567), "1,234,567");
  EXPECT_EQ(grouped(int64_t{-100000}), "-100,000");
  // A mean: the whole part grouped, never the decimals.
  EXPECT_EQ(grouped(8617.84, 1), "8,617.8");
  EXPECT_EQ(grouped(-143.2, 1), "-143.2");
  EXPECT_EQ(grouped(-1234567.25, 2), "-1,234,567.25");
  EXPECT_EQ(grouped(999.96, 1), "1,000.0");

  EXPECT_EQ(zValue(1.236), "+1.24");
  EXPECT_EQ(zValue(-0.5), "-0.50");
  EXPECT_EQ(zValue(0), "+0.00");
  EXPECT_EQ(zValue(std::nan("")), "-");

  EXPECT_EQ(pText(1), "p = 1");
  EXPECT_EQ(pText(0.25), "p = 0.25");
  EXPECT_EQ(pText(0.0316), "p = 0.032");
  EXPECT_EQ(pText(0.004629), "p = 0.0046");
  EXPECT_EQ(pText(0.00012), "p = 0.00012");
  EXPECT_EQ(pText(0.00009), "p < 0.0001");

  EXPECT_EQ(numbersText(PocketSet{1} << 17), "17");
  EXPECT_EQ(numbersText(PocketSet{1} << 17 | PocketSet{1} << 23), "17 and 23");
  EXPECT_EQ(numbersText(1 | PocketSet{1} << 17 | PocketSet{1} << 23 | PocketSet{1} << 30),
            "0, 17, 23 and 30");
  EXPECT_EQ(numbersText(0x3f), "0, 1, 2 and 3 more");
  EXPECT_EQ(numbersText((PocketSet{1} << kPockets) - 1), "all 37 numbers");
}

// The spins of a log with these hits, each number's in a row.
SpinCounts logOf(const std::array<int64_t, kPockets>& hits) {
  SpinCounts counts;
  for (int n = 0; n < kPockets; ++n)
    for (int64_t h = 0; h < hits[static_cast<size_t>(n)]; ++h) counts.add(n);
  return counts;
}

std::array<int64_t, kPockets> eachNumber(int64_t k) {
  std::array<int64_t, kPockets> hits;
  hits.fill(k);
  return hits;
}

TEST(Verdict, SaysWhyNoTestIsMade) {
  struct Case {
    const char* name;
    int spins;
    VerdictKind kind;
    std::string text;
  };
  const Case cases[] = {
      {"none", 0, VerdictKind::NoSpins, "No spins yet: nothing to test"},
      {"one", 1, VerdictKind::TooFewSpins,
       "Too few spins to test the wheel: 1 spin gives 0.03 a pocket, and the test needs 5 a "
       "pocket (185 spins)"},
      {"120", 120, VerdictKind::TooFewSpins,
       "Too few spins to test the wheel: 120 spins give 3.24 a pocket, and the test needs 5 a "
       "pocket (185 spins)"},
      {"one short", 184, VerdictKind::TooFewSpins,
       "Too few spins to test the wheel: 184 spins give 4.97 a pocket, and the test needs 5 a "
       "pocket (185 spins)"},
      {"enough", 185, VerdictKind::Chance, "Nothing in these 185 spins is more than chance"},
      {"40 of each", 1480, VerdictKind::Chance, "Nothing in these 1,480 spins is more than chance"},
  };
  for (const Case& c : cases) {
    SpinCounts counts;
    for (int i = 0; i < c.spins; ++i) counts.add(i % kPockets);
    const Figures figures = figuresOf(counts);
    EXPECT_EQ(figures.verdict, c.kind) << c.name;
    EXPECT_EQ(verdictText(figures), c.text) << c.name;
    EXPECT_EQ(figures.tests.has_value(), c.kind == VerdictKind::Chance) << c.name;
    // A log read whole has no "yet"; with spins it reads as a session does.
    EXPECT_EQ(verdictText(figures, SpinsFrom::Log),
              c.spins == 0 ? "No spins in this log: nothing to test" : c.text)
        << c.name;
  }
}

// The verdict names the test that found the spins unlike a fair wheel's, with
// its p-value corrected for the seven (the smallest of seven, times 7).
TEST(Verdict, NamesWhatTheStrongestTestFound) {
  struct Case {
    const char* name;
    std::array<int64_t, kPockets> hits;
    TestId strongest;
    std::string text;
  };
  // 100 of each number, then 18 up by 15 and 18 down: chi-squared
  // 36 x 15^2 / 100 = 81.0. The 18 up hold half of every side of every
  // division, so only the pockets show it.
  std::array<int64_t, kPockets> spread = eachNumber(85);
  spread[0] = 100;
  for (int n : {1, 2, 4, 10, 11, 12, 13, 14, 17, 21, 22, 23, 27, 30, 31, 32, 33, 36})
    spread[static_cast<size_t>(n)] = 115;
  // 46 of each red number, 40 of the others: red 828 against black 720, and
  // the pockets close to even.
  std::array<int64_t, kPockets> reds = eachNumber(40);
  for (int n = 1; n <= 36; ++n)
    if (isRed(n)) reds[static_cast<size_t>(n)] = 46;
  std::array<int64_t, kPockets> hot = eachNumber(60);
  hot[17] = 120;
  const Case cases[] = {
      {"spread", spread, TestId::Pockets,
       "These spins differ from a fair wheel: χ² = 81.0, " + pText(7 * chiSquaredP(81, 36))},
      {"reds", reds, TestId::Colour,
       "These spins differ from a fair wheel: red 828 against black 720, " +
           pText(7 * 2 * exact::binomialAtLeast(1548, 0.5, 828))},
      {"hot", hot, TestId::HottestPocket,
       "These spins differ from a fair wheel: 17 came 120 times against 61.6 expected, "
       "p < 0.0001"},
  };
  for (const Case& c : cases) {
    const Figures figures = figuresOf(logOf(c.hits));
    ASSERT_TRUE(figures.tests) << c.name;
    EXPECT_EQ(figures.verdict, VerdictKind::Differs) << c.name;
    EXPECT_EQ(figures.tests->strongest, c.strongest) << c.name;
    EXPECT_EQ(verdictText(figures), c.text) << c.name;
  }
}

}  // namespace
}  // namespace kelvora::stats
