// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sweep/figures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace kelvora::sweep {
namespace {

SessionFigures session(int64_t net, int64_t staked) {
  SessionFigures f;
  f.net = net;
  f.staked = staked;
  return f;
}

TEST(SettingAccumulator, PercentilesByNearestRankAndTheShareAhead) {
  SettingAccumulator acc;
  for (int64_t net : {20, -10, 5, 0}) ASSERT_TRUE(acc.add(session(net, 100)));
  const SettingFigures f = acc.finish();
  EXPECT_EQ(f.sessions, 4);
  EXPECT_EQ(f.netTotal, 15);
  EXPECT_DOUBLE_EQ(f.netMean, 3.75);
  EXPECT_EQ(f.netP5, -10);              // the 1st of 4
  EXPECT_EQ(f.netP25, -10);             // the 1st
  EXPECT_EQ(f.netMedian, 0);            // the 2nd
  EXPECT_EQ(f.netP75, 5);               // the 3rd
  EXPECT_EQ(f.netP95, 20);              // the 4th
  EXPECT_DOUBLE_EQ(f.aheadShare, 0.5);  // 0 is not ahead
  EXPECT_DOUBLE_EQ(f.perUnit, 15.0 / 400);
}

TEST(SettingAccumulator, IntervalOfTheNetPerUnitStaked) {
  {
    // 50 hits and 50 misses of 18 numbers at 1: net 0 on 1800 staked. Each
    // bet is 18 off the ratio 0, so the half width is
    // 1.96 * sqrt(100 * 18^2) / 1800 = 0.196, and the ratio's distance from
    // the edge, 1/37, is 0.27027 standard errors (0.1): two-sided p = 0.786952.
    SessionFigures f = session(0, 1800);
    for (int i = 0; i < 50; ++i) {
      f.addBet(18, 18);
      f.addBet(-18, 18);
    }
    f.liveBets = 100;
    SettingAccumulator acc;
    ASSERT_TRUE(acc.add(f));
    const SettingFigures s = acc.finish();
    EXPECT_NEAR(s.perUnitHigh, 0.1959963984540054, 1e-12);
    EXPECT_NEAR(s.perUnitLow, -s.perUnitHigh, 1e-12);
    EXPECT_TRUE(s.containsEdge);
    EXPECT_NEAR(s.pValue, 0.786952, 1e-6);
  }
  {
    // Every bet lost: no spread at all, and far from the wheel's edge.
    SessionFigures f = session(-1800, 1800);
    for (int i = 0; i < 100; ++i) f.addBet(-18, 18);
    f.liveBets = 100;
    SettingAccumulator acc;
    ASSERT_TRUE(acc.add(f));
    const SettingFigures s = acc.finish();
    EXPECT_DOUBLE_EQ(s.perUnit, -1.0);
    EXPECT_DOUBLE_EQ(s.perUnitLow, -1.0);
    EXPECT_FALSE(s.containsEdge);
    EXPECT_EQ(s.pValue, 0.0);
  }
  {
    // One live bet short of an interval: the ratio, and nothing to judge it by.
    SessionFigures f = session(-18 * 99, 18 * 99);
    for (int i = 0; i < 99; ++i) f.addBet(-18, 18);
    f.liveBets = 99;
    SettingAccumulator acc;
    ASSERT_TRUE(acc.add(f));
    const SettingFigures s = acc.finish();
    EXPECT_DOUBLE_EQ(s.perUnit, -1.0);
    EXPECT_FALSE(s.hasInterval());
    EXPECT_TRUE(std::isnan(s.pValue));
    EXPECT_TRUE(s.containsEdge) << "no interval, no mark";
  }
  {
    SettingAccumulator acc;
    ASSERT_TRUE(acc.add(session(0, 0)));
    const SettingFigures s = acc.finish();
    EXPECT_TRUE(std::isnan(s.perUnit)) << "nothing staked has no ratio";
    EXPECT_TRUE(s.containsEdge);
  }
}

TEST(SessionFigures, LongestLosingRunCountsLiveBetsLostInARow) {
  struct Case {
    const char* name;
    std::vector<int64_t> nets;  // each live bet's net
    int64_t longest;
  };
  const Case cases[] = {
      {"no bets", {}, 0},
      {"only wins", {18, 18}, 0},
      {"a run at the end", {18, -18, 18, -18, -18, -18}, 3},
      {"the longer of two runs", {-18, -18, -18, -18, 18, -18, -18}, 4},
      {"a bet that breaks even ends a run", {-18, -18, 0, -18}, 2},
  };
  for (const Case& c : cases) {
    SessionFigures figures;
    for (int64_t net : c.nets) figures.addBet(net, 18);
    EXPECT_EQ(figures.longestLosingRun, c.longest) << c.name;
  }
}

TEST(SettingAccumulator, BankrollNeededIsThe95thPercentileOfTheDrawdowns) {
  // Drawdowns 1 to 40 in a shuffled order: the 38th smallest (ceil(0.95 * 40)).
  SettingAccumulator acc;
  for (int i = 0; i < 40; ++i) {
    SessionFigures f = session(0, 10);
    f.drawdown = (i * 17) % 40 + 1;
    f.longestLosingRun = i % 7;
    ASSERT_TRUE(acc.add(f));
  }
  const SettingFigures f = acc.finish();
  EXPECT_EQ(f.bankrollNeeded, 38);
  EXPECT_EQ(f.deepestDrawdown, 40);
  EXPECT_EQ(f.longestLosingRun, 6);
}

// Holm's step-down against its definition worked by hand: the k-th smallest
// of m p-values is compared with 5% / (m - k + 1), until one fails.
TEST(MarkDifferences, HolmsStepDownOverTheSettingsWithAnInterval) {
  constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<double> p;  // NaN: a setting with no interval
    std::vector<bool> differs;
    size_t compared;
  };
  const Case cases[] = {
      // Bonferroni would mark only the first (0.02 * 3 > 5%).
      {"steps down past Bonferroni", {0.012, 0.02, 0.3}, {true, true, false}, 3},
      // Counted among the compared, the withheld one would stop 0.02 (0.02 * 3 > 5%).
      {"a setting with no interval is not compared",
       {0.012, kNone, 0.02, 0.3},
       {true, false, true, false},
       3},
      {"stops at the first that fails", {0.02, 0.024, 0.6}, {false, false, false}, 3},
      {"in any order", {0.04, 0.001, 0.011}, {true, true, true}, 3},
      {"nothing compared", {kNone, kNone}, {false, false}, 0},
      {"one alone at 5%", {0.05}, {true}, 1},
  };
  for (const Case& c : cases) {
    std::vector<SettingFigures> figures(c.p.size());
    std::vector<SettingFigures*> settings;
    for (size_t i = 0; i < c.p.size(); ++i) {
      figures[i].pValue = c.p[i];
      figures[i].perUnitLow = figures[i].perUnitHigh = std::isnan(c.p[i]) ? kNone : 0.0;
      figures[i].differs = true;  // set afresh
      settings.push_back(&figures[i]);
    }
    EXPECT_EQ(markDifferences(settings), c.compared) << c.name;
    for (size_t i = 0; i < c.p.size(); ++i)
      EXPECT_EQ(figures[i].differs, c.differs[i]) << c.name << ", setting " << i;
  }
}

// A sum past the 64-bit range is refused whole, and the setting keeps the
// figures it had: nothing wraps, nothing is half added.
TEST(SettingAccumulator, ASessionThatWouldPassTheRangeIsRefusedAndAddsNothing) {
  constexpr int64_t kMost = std::numeric_limits<int64_t>::max();
  auto with = [](auto set) {
    SessionFigures f = session(0, 0);
    set(f);
    return f;
  };
  struct Case {
    const char* name;
    SessionFigures first, second;
  };
  const Case cases[] = {
      {"staked", session(0, kMost), session(0, 1)},
      {"net upwards", session(kMost, 0), session(1, 0)},
      {"net downwards", session(-kMost, kMost), session(-2, 2)},
      {"spins", with([](SessionFigures& f) { f.spins = kMost; }),
       with([](SessionFigures& f) { f.spins = 1; })},
      {"live bets", with([](SessionFigures& f) { f.liveBets = kMost; }),
       with([](SessionFigures& f) { f.liveBets = 1; })},
      {"squares", with([](SessionFigures& f) { f.xx = 1e308; }),
       with([](SessionFigures& f) { f.xx = 1e308; })},
  };
  for (const Case& c : cases) {
    SettingAccumulator acc;
    ASSERT_TRUE(acc.add(c.first)) << c.name;
    const SettingFigures before = SettingAccumulator(acc).finish();
    EXPECT_FALSE(acc.add(c.second)) << c.name;
    const SettingFigures after = acc.finish();
    EXPECT_EQ(after.sessions, 1) << c.name;
    EXPECT_EQ(after.staked, before.staked) << c.name;
    EXPECT_EQ(after.netTotal, before.netTotal) << c.name;
    EXPECT_EQ(after.spins, before.spins) << c.name;
    EXPECT_EQ(after.liveBets, before.liveBets) << c.name;
  }
}

}  // namespace
}  // namespace kelvora::sweep
