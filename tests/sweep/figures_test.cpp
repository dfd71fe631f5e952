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
    // A hit and a miss of 18 numbers at 1: net 0 on 36 staked. Each bet is
    // 18 off the ratio 0, so the half width is 1.96 * sqrt(2 * 18^2) / 36.
    SessionFigures f = session(0, 36);
    f.addBet(18, 18);
    f.addBet(-18, 18);
    SettingAccumulator acc;
    ASSERT_TRUE(acc.add(f));
    const SettingFigures s = acc.finish();
    EXPECT_NEAR(s.perUnitHigh, 1.959963984540054 * std::sqrt(648.0) / 36, 1e-12);
    EXPECT_NEAR(s.perUnitLow, -s.perUnitHigh, 1e-12);
    EXPECT_TRUE(s.containsEdge);
  }
  {
    // Every bet lost: no spread at all, and far from the wheel's edge.
    SessionFigures f = session(-1800, 1800);
    for (int i = 0; i < 100; ++i) f.addBet(-18, 18);
    SettingAccumulator acc;
    ASSERT_TRUE(acc.add(f));
    const SettingFigures s = acc.finish();
    EXPECT_DOUBLE_EQ(s.perUnit, -1.0);
    EXPECT_DOUBLE_EQ(s.perUnitLow, -1.0);
    EXPECT_FALSE(s.containsEdge);
  }
  {
    SettingAccumulator acc;
    ASSERT_TRUE(acc.add(session(0, 0)));
    const SettingFigures s = acc.finish();
    EXPECT_TRUE(std::isnan(s.perUnit)) << "nothing staked has no ratio";
    EXPECT_TRUE(s.containsEdge);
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
