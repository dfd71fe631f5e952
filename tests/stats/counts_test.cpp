// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/counts.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/controls.h"

namespace kelvora::stats {
namespace {

// Checks the tallies kept over a sequence of roulette spins: hits, gaps and runs. The first two
// tests build counts in one go from a literal sequence and compare them with figures worked out by
// hand. The last edits a number log, brings one long-lived SpinCounts up to date through follow(),
// and compares it after each step with a fresh countsOf() of the same log.
SpinCounts countsOfSpins(const std::vector<uint8_t>& spins) {
  return SpinCounts(std::span<const uint8_t>(spins));
}

TEST(SpinCounts, SleepersAndGapsCountTheStretchesWithoutANumber) {
  //                             spin: 1   2  3  4  5   6  7  8  9  10
  const SpinCounts counts = countsOfSpins({5, 17, 5, 0, 0, 17, 3, 3, 3, 5});
  // longestGap takes in the stretch before the first hit and the one still open at the end, so it
  // is never below sinceSeen.
  struct Case {
    int number;
    int64_t hits, sinceSeen, longestGap;
  };
  const Case cases[] = {
      {5, 3, 0, 6},     // at 1, 3 and 10: six spins between the last two
      {17, 2, 4, 4},    // at 2 and 6: three between, four since
      {0, 2, 5, 5},     // at 4 and 5: three before, five since
      {3, 3, 1, 6},     // at 7, 8 and 9: six before the first
      {36, 0, 10, 10},  // never: every spin
  };
  EXPECT_EQ(counts.spins(), 10);
  EXPECT_EQ(counts.last(), 5);
  for (const Case& c : cases) {
    EXPECT_EQ(counts.hits(c.number), c.hits) << c.number;
    EXPECT_EQ(counts.sinceSeen(c.number), c.sinceSeen) << c.number;
    EXPECT_EQ(counts.longestGap(c.number), c.longestGap) << c.number;
  }
}

TEST(SpinCounts, RunsOfASideAndZeroEndsThem) {
  // longest is indexed by side. Two-sided divisions keep 0 in the third entry, and longestRun()
  // must answer 0 for side 2 there too. A current side of -1 with length 0 means no run is open.
  struct Case {
    const char* name;
    std::vector<uint8_t> spins;
    DivisionId division;
    std::array<int64_t, 3> longest;
    stats::Run current;
  };
  // In the dozen row, 25 30 36 run 3 long on side 2, 13 runs 1 on side 1, and 12 11 run 2 on side
  // 0, still open: {2, 1, 3} and {0, 2}.
  const Case cases[] = {
      // 1 3 red, 2 4 6 black, zero, 5 red
      {"colour", {1, 3, 2, 4, 6, 0, 5}, DivisionId::Colour, {2, 3, 0}, {0, 1}},
      // zero breaks a run of red that goes on after it
      {"colour across zero", {1, 3, 0, 5, 7}, DivisionId::Colour, {2, 0, 0}, {0, 2}},
      {"ending in zero", {2, 4, 0}, DivisionId::Colour, {0, 2, 0}, {-1, 0}},
      {"parity", {2, 4, 6, 8, 1}, DivisionId::Parity, {1, 4, 0}, {0, 1}},
      {"half", {18, 19, 20, 36, 1}, DivisionId::Half, {1, 3, 0}, {0, 1}},
      {"dozen", {25, 30, 36, 13, 12, 11}, DivisionId::Dozen, {2, 1, 3}, {0, 2}},
      {"column", {3, 6, 1, 4, 7, 9}, DivisionId::Column, {3, 0, 2}, {2, 1}},
      {"no spins", {}, DivisionId::Dozen, {0, 0, 0}, {-1, 0}},
  };
  for (const Case& c : cases) {
    const SpinCounts counts = countsOfSpins(c.spins);
    for (int side = 0; side < 3; ++side)
      EXPECT_EQ(counts.longestRun(c.division, side), c.longest[static_cast<size_t>(side)])
          << c.name << ", side " << side;
    EXPECT_EQ(counts.currentRun(c.division).side, c.current.side) << c.name;
    EXPECT_EQ(counts.currentRun(c.division).length, c.current.length) << c.name;
  }
}

// follow() keeps counts equal to counting the log afresh, whatever the log did.
TEST(Follow, CountsTheLogAsItGrowsAndAgainWhenItChanges) {
  ControlRegistry registry;
  NumberList log{registry, "NumbersList", {}, {}, false};
  SpinCounts followed;
  auto expectSame = [&](const char* step) {
    follow(followed, log);
    const SpinCounts fresh = countsOf(log);
    // A failed ASSERT_EQ leaves only the lambda, so the later steps still run.
    ASSERT_EQ(followed.spins(), fresh.spins()) << step;
    for (int n = 0; n < kPockets; ++n) {
      EXPECT_EQ(followed.hits(n), fresh.hits(n)) << step << ", " << n;
      EXPECT_EQ(followed.longestGap(n), fresh.longestGap(n)) << step << ", " << n;
    }
    for (const Division& division : kDivisions)
      EXPECT_EQ(followed.currentRun(division.id).length, fresh.currentRun(division.id).length)
          << step;
  };
  for (int n : {7, 7, 12, 0}) log.appendNumber(n);
  expectSame("four spins");
  log.appendNumber(7);
  expectSame("one more");
  // Positions count from 0: with five spins logged, 4 is the last.
  log.takeNumber(4);
  expectSame("the last taken back");
  log.appendNumber(9);
  log.appendNumber(9);
  expectSame("the last taken back and two more since");
  // The log goes from six spins to five and back to six before follow() sees it, so its length
  // alone cannot show that the final 9 became 30.
  log.takeNumber(5);
  log.appendNumber(30);
  expectSame("the last taken back and another in its place");
  log.clear();
  expectSame("a new session");
}

}  // namespace
}  // namespace kelvora::stats
