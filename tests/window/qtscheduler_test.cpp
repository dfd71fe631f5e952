// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's timers on real Qt timers. These waits end as soon as the
// awaited tick arrives; the bounds are only there to fail instead of hanging.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTest>

#include "engine/controls.h"
#include "window/qtscheduler.h"

namespace kelvora::testing {
namespace {

constexpr int kBoundMs = 5000;

class RealTimers : public ::testing::Test {
 protected:
  QtScheduler scheduler;
  ControlRegistry registry;
};

TEST_F(RealTimers, TellTheCalendarTime) {
  EXPECT_NEAR(static_cast<double>(scheduler.nowMs()),
              static_cast<double>(QDateTime::currentMSecsSinceEpoch()), 1000.0);
}

TEST_F(RealTimers, TickUntilDisabledAndRestartOnANewInterval) {
  Timer fast(registry, "fast", 10, false, scheduler);
  Timer slow(registry, "slow", 50, false, scheduler);
  int fastTicks = 0;
  int slowTicks = 0;
  fast.onTimer = [&] {
    if (++fastTicks == 2) fast.setEnabled(false);
  };
  slow.onTimer = [&] { ++slowTicks; };

  fast.setEnabled(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return fastTicks >= 2; }, kBoundMs));
  // Were the fast timer still running, it would be due before the slow one.
  slow.setEnabled(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return slowTicks >= 1; }, kBoundMs));
  EXPECT_EQ(fastTicks, 2);

  // A long period shortened while running: the new period starts at once.
  Timer late(registry, "late", 600'000, true, scheduler);
  int lateTicks = 0;
  late.onTimer = [&] { ++lateTicks; };
  late.setInterval(10);
  EXPECT_TRUE(QTest::qWaitFor([&] { return lateTicks >= 1; }, kBoundMs));
}

}  // namespace
}  // namespace kelvora::testing
