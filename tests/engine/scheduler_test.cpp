// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/scheduler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/controls.h"
#include "engine/engine.h"
#include "engine/random.h"

namespace kelvora {
namespace {

class Clock : public ::testing::Test {
 protected:
  Clock() {
    for (Timer* t : {&a, &b})
      t->onTimer = [this, t] { ticks.emplace_back(t->name(), clock.nowMs()); };
  }
  using Ticks = std::vector<std::pair<std::string, int64_t>>;

  VirtualScheduler clock{1000};
  ControlRegistry registry;
  Timer a{registry, "a", 100, false, clock};
  Timer b{registry, "b", 50, false, clock};
  Ticks ticks;
};

TEST_F(Clock, TicksEveryIntervalFromTheMomentItIsEnabled) {
  clock.advanceBy(30);
  a.setEnabled(true);
  clock.advanceBy(250);
  EXPECT_EQ(ticks, (Ticks{{"a", 1130}, {"a", 1230}}));
  EXPECT_EQ(clock.nowMs(), 1280);
}

TEST_F(Clock, EnablingAnEnabledTimerChangesNothingAndDisablingStopsIt) {
  a.setEnabled(true);
  clock.advanceBy(90);
  a.setEnabled(true);
  clock.advanceBy(20);
  EXPECT_EQ(ticks, (Ticks{{"a", 1100}}));
  a.setEnabled(false);
  clock.advanceBy(1000);
  EXPECT_EQ(ticks.size(), 1u);
  EXPECT_EQ(clock.nextDue(), -1);
}

TEST_F(Clock, ANewIntervalRestartsThePeriod) {
  a.setEnabled(true);
  clock.advanceBy(80);
  a.setInterval(40);  // due at 1120, not 1100
  clock.advanceBy(100);
  EXPECT_EQ(ticks, (Ticks{{"a", 1120}, {"a", 1160}}));
}

TEST_F(Clock, AnIntervalSetInsideTheTickDecidesTheNextOne) {
  a.onTimer = [this] {
    ticks.emplace_back(a.name(), clock.nowMs());
    a.setInterval(a.interval() + 10);
  };
  a.setEnabled(true);
  clock.advanceBy(400);
  EXPECT_EQ(ticks, (Ticks{{"a", 1100}, {"a", 1210}, {"a", 1330}}));
}

TEST_F(Clock, TicksDueTogetherRunInTheOrderTheTimersWereEnabled) {
  b.setEnabled(true);  // due 1050, 1100, ...
  a.setEnabled(true);  // due 1100, ...
  clock.advanceBy(100);
  EXPECT_EQ(ticks, (Ticks{{"b", 1050}, {"b", 1100}, {"a", 1100}}));
}

// Either side may go first: a timer disarms itself as it goes, and a
// scheduler that goes first leaves its timers inert. Run under
// AddressSanitizer, a dangling pointer on either side fails these.
TEST(Lifetimes, ASchedulerOutlivesTheEngineWhoseRunItWasTiming) {
  VirtualScheduler clock;
  {
    Engine engine(clock);
    for (int n : {1, 2, 3, 4, 5}) engine.userClickNumber(n);
    ASSERT_TRUE(engine.Timer_Mode2.enabled()) << "the fifth spin started no run";
    ASSERT_NE(clock.nextDue(), -1);
  }
  EXPECT_EQ(clock.nextDue(), -1) << "a timer of the engine is still armed";
  clock.advanceBy(10'000);  // nothing left to tick

  ControlRegistry registry;
  { Timer gone(registry, "gone", 10, true, clock); }
  EXPECT_EQ(clock.nextDue(), -1);
}

TEST(Lifetimes, AnEngineOutlivesItsScheduler) {
  auto clock = std::make_unique<VirtualScheduler>();
  Engine engine(*clock);
  for (int n : {1, 2, 3, 4, 5}) engine.userClickNumber(n);
  ASSERT_TRUE(engine.inputLocked());
  clock.reset();
  // The timers keep their properties but never tick again.
  engine.Timer_Mode2.setInterval(500);
  engine.Timer_Mode2.setEnabled(false);
  engine.Bet_Change_Timer.setEnabled(true);
  EXPECT_TRUE(engine.Bet_Change_Timer.enabled());
  EXPECT_EQ(engine.NumbersList.count(), 5);
}

TEST(Random, DrawsFollowTheGeneratorFormula) {
  // Seed t: S = t * 22695477 + 1 mod 2^32. Draw: S = S * (346 * 2^32 + 20021) + 1
  // mod 2^64, value (S div 2^32) mod 2^31. For t = 0, S = 1 and the first draw
  // is 346 + (20021 + 1) div 2^32 = 346. For t = 1, S = 22695478: 22695478 * 346
  // + (22695478 * 20021 + 1) div 2^32 = 7852635388 + 105 = 7852635493, which is
  // 3557668197 mod 2^32 and 1410184549 mod 2^31.
  struct Case {
    uint32_t seed;
    uint32_t draws[3];
  } cases[] = {
      {0, {346, 13854878, 1621890440}},
      {1, {1410184549, 672584604, 1915668986}},
      {1700000000, {228694345, 396287962, 1659082375}},
      {0xFFFFFFFF, {737319811, 1903449241, 1408188579}},
  };
  for (const Case& c : cases) {
    RandomSource random;
    random.seed(c.seed);
    for (uint32_t expected : c.draws) EXPECT_EQ(random.draw(), expected) << "seed " << c.seed;
  }
}

TEST(Random, ReseedingRestartsTheSequence) {
  RandomSource random;
  random.seed(42);
  const uint32_t first = random.draw();
  random.draw();
  random.seed(42);
  EXPECT_EQ(random.draw(), first);
  EXPECT_LT(first, 1u << 31);
}

}  // namespace
}  // namespace kelvora
