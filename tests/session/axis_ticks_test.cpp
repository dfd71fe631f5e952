// SPDX-License-Identifier: GPL-3.0-or-later
// The round values a chart marks its axes with.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "session/axis_ticks.h"

namespace kelvora::session {
namespace {

TEST(AxisTicks, AreRoundStepsInsideTheRange) {
  struct Case {
    int64_t low, high;
    int count;
    std::vector<int64_t> ticks;
  };
  // The count is a target, not a limit: 0 to 100 with 10 gives 11 ticks. From 1 to 37, 36 / 10 =
  // 3.6 goes up to a step of 5.
  const Case cases[] = {
      {0, 100, 10, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
      {1, 37, 10, {5, 10, 15, 20, 25, 30, 35}},
      {-36, 18, 4, {-20, 0}},
      {1, 1, 10, {1}},
      {-3'770'000'000, 0, 4, {-3'000'000'000, -2'000'000'000, -1'000'000'000, 0}},
      {5, 4, 4, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(roundTicks(c.low, c.high, c.count), c.ticks) << c.low << " to " << c.high;
}

TEST(AxisTicks, NeverOverflowAtTheEndsOfTheRange) {
  // The width of this range doesn't fit in an int64_t.
  const std::vector<int64_t> ticks = roundTicks(INT64_MIN + 1, INT64_MAX, 8);
  ASSERT_FALSE(ticks.empty());
  // A tick that wrapped round would be smaller than the one before it.
  for (size_t i = 1; i < ticks.size(); ++i) EXPECT_GT(ticks[i], ticks[i - 1]);
  EXPECT_LE(ticks.size(), 20u);
}

}  // namespace
}  // namespace kelvora::session
