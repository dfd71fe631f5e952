// SPDX-License-Identifier: GPL-3.0-or-later
// The engine and its host: what the host is told, and what a read-only view
// of the engine allows.
#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

#include "engine/engine.h"
#include "tests/engine/engine_setup.h"
#include "tests/engine/table_fixture.h"

namespace kelvora {

// Used only where nothing is evaluated: the type a reader of the engine holds.
const Engine& reader();

namespace {

using testing::Table;

// Through a const Engine every control is const: the model cannot be changed
// by a reader.
template <typename T>
constexpr bool isConstRef = std::is_const_v<std::remove_reference_t<T>>;
template <typename T>
constexpr bool pointsToConst = std::is_const_v<std::remove_pointer_t<std::remove_cvref_t<T>>>;
static_assert(isConstRef<decltype(reader().Act_Number[0])>);
static_assert(isConstRef<decltype(reader().Num[1])>);
static_assert(isConstRef<decltype(*reader().Act_Number.begin())>);
static_assert(isConstRef<decltype((reader().Bet))>);
static_assert(pointsToConst<decltype(reader().find("Bet"))>);
static_assert(pointsToConst<decltype(reader().actNumber(0))>);
static_assert(pointsToConst<decltype(reader().lastNumber(0))>);
static_assert(pointsToConst<decltype(reader().flatButton(0))>);
static_assert(pointsToConst<decltype(reader().controls()[0])>);

using Host = Table;

TEST_F(Host, HearsEachScoredSpinAgainstTheNumbersLitWhenItWasEntered) {
  spins({1, 2, 3, 4});
  EXPECT_TRUE(host.scored.empty()) << "the first four spins are not scored";
  spin(5);  // scored against an empty proposal, then the first run lights 18
  ASSERT_EQ(host.scored.size(), 1u);
  EXPECT_FALSE(host.scored[0].live);
  EXPECT_EQ(host.scored[0].cost, 0);

  const std::vector<int> lit = this->lit();
  ASSERT_EQ(lit.size(), 18u);
  const int hit = lit.front();
  spin(hit);
  ASSERT_EQ(host.scored.size(), 2u);
  const ScoredSpin& won = host.scored[1];
  EXPECT_EQ(won.number, hit);
  EXPECT_TRUE(won.live);
  EXPECT_TRUE(won.hit);
  EXPECT_EQ(won.litCount, 18);
  EXPECT_EQ(won.bet, 1);
  EXPECT_EQ(won.cost, 18);
  EXPECT_EQ(won.paid, 36);

  spin(missingNumber());  // a loss at 1: the bet climbs to 2
  spin(missingNumber());  // a loss at 2
  ASSERT_EQ(host.scored.size(), 4u);
  EXPECT_EQ(host.scored[3].bet, 2);
  EXPECT_FALSE(host.scored[3].hit);
  EXPECT_EQ(host.scored[3].cost, 36);

  // The engine's own account of the same bets.
  const BetTally& tally = engine.tally();
  EXPECT_EQ(tally.spinsScored(), 4);
  EXPECT_EQ(tally.liveBets(), 3);
  EXPECT_EQ(tally.hits(), 1);
  EXPECT_EQ(tally.missesInARow(), 2);
  EXPECT_EQ(tally.longestMissRun(), 2);
  EXPECT_EQ(tally.staked(), 18 + 18 + 36);
  EXPECT_EQ(tally.netResult(), 36 - 18 - 18 - 36);
}

TEST(BetTally, CountsOnlyLiveBetsAndTheLongestRunOfMisses) {
  struct Case {
    bool live, hit;
    int lit;
    int64_t bet;
  } spins[] = {
      {false, true, 18, 1},  // a dark proposal: scored, not staked
      {true, false, 18, 1}, {true, false, 18, 2}, {true, false, 18, 4},
      {true, true, 18, 8},  {true, false, 5, 1},
  };
  BetTally tally;
  // The numbers 0 to lit - 1 lit; 0 spun for a hit, lit for a miss.
  for (const Case& c : spins)
    tally.add(scoredSpin(c.hit ? 0 : c.lit, (uint64_t{1} << c.lit) - 1, c.bet, c.live));
  EXPECT_EQ(tally.spinsScored(), 6);
  EXPECT_EQ(tally.liveBets(), 5);
  EXPECT_EQ(tally.hits(), 1);
  EXPECT_EQ(tally.longestMissRun(), 3);
  EXPECT_EQ(tally.missesInARow(), 1);
  EXPECT_EQ(tally.staked(), 18 * (1 + 2 + 4 + 8) + 5);
  EXPECT_EQ(tally.netResult(), 36 * 8 - tally.staked());
}

TEST_F(Host, IsToldOfEveryEventAndOfRealChangesOnly) {
  engine.setStatusRefresh(StatusRefresh::AfterEachEvent);  // no 10 ms ticks in the count
  const int events = host.events;
  const int changes = host.changes;
  EXPECT_FALSE(engine.userSetPosition(engine.SafeLevel, 0)) << "no change, no handler";
  EXPECT_TRUE(engine.userSetChecked(engine.Fixed_Matrix, true));
  EXPECT_TRUE(engine.userClick(engine.Reset_Bets));
  EXPECT_EQ(host.events, events + 3) << "every input is an event of its own";
  EXPECT_GT(host.changes, changes);

  // Ticks are events too.
  spins({1, 2, 3, 4});
  const int before = host.events;
  ASSERT_TRUE(engine.userClickNumber(5));
  finishRun();
  EXPECT_EQ(host.events, before + 1 + 19) << "the click and the 19 ticks of its run";
}

// A host that leaves the change reports off (the replay, a sweep) hears of
// no change, input or tick taken, and of everything else as one that asked
// for them: every scored spin, error and event end; the play is the same.
TEST(HostWithoutChanges, HearsEveryScoredSpinAndEventEndButNoChange) {
  struct Run {
    VirtualScheduler clock{1'700'000'000'000};
    testing::RecordingHost host;
    Engine engine;
    explicit Run(ChangeReports changes) : engine(clock, host, changes) {
      engine.setStatusRefresh(StatusRefresh::AfterEachEvent);
      for (int n : {3, 3, 8, 13, 21, 34, 0, 5, 8, 13}) {
        engine.userClickNumber(n);
        while (engine.inputLocked() && clock.runNext(clock.nowMs() + 10'000)) {
        }
      }
    }
  };
  const Run quiet(ChangeReports::Off), told(ChangeReports::On);
  EXPECT_EQ(quiet.host.changes, 0);
  EXPECT_GT(told.host.changes, 0);
  EXPECT_EQ(quiet.host.taken, 0);
  EXPECT_EQ(told.host.taken, told.host.events) << "each event is an input or a tick";
  EXPECT_EQ(quiet.host.events, told.host.events);
  EXPECT_EQ(quiet.host.scored.size(), told.host.scored.size());
  EXPECT_EQ(quiet.engine.tally(), told.engine.tally());
  EXPECT_EQ(quiet.engine.Prediction_List.lines(), told.engine.Prediction_List.lines());
  EXPECT_EQ(quiet.engine.Bet.caption(), told.engine.Bet.caption());
}

TEST_F(Host, ACheckOfADisabledBoxOrTheSameValueDoesNothing) {
  engine.Fixed_Matrix.setEnabled(false);
  EXPECT_FALSE(engine.userSetChecked(engine.Fixed_Matrix, true));
  EXPECT_FALSE(engine.Fixed_Matrix.checked());
  engine.Fixed_Matrix.setEnabled(true);
  EXPECT_FALSE(engine.userSetChecked(engine.Fixed_Matrix, false));
}

// The status labels follow the counters either every 10 ms or after every
// event; the model says truthfully which.
TEST_F(Host, TheStatusRefreshRunsOnTheTimerOrAfterEachEvent) {
  testing::EngineSetup{.Loss_Streak = 7}.applyTo(engine);
  clock.advanceBy(10);
  EXPECT_EQ(engine.Label17.caption(), "7") << "the 10 ms timer refreshes";
  EXPECT_TRUE(engine.ShowValues.enabled());

  engine.setStatusRefresh(StatusRefresh::AfterEachEvent);
  EXPECT_FALSE(engine.ShowValues.enabled());
  EXPECT_EQ(clock.nextDue(), -1) << "nothing wakes an idle program";
  testing::EngineSetup{.Loss_Streak = 8}.applyTo(engine);
  clock.advanceBy(1000);
  EXPECT_EQ(engine.Label17.caption(), "7") << "no event, no refresh";
  engine.userSetPosition(engine.SafeLevel, 10);
  EXPECT_EQ(engine.Label17.caption(), "8");
  EXPECT_EQ(engine.Shape1.brushColor(), colors::kMaroon);

  engine.setStatusRefresh(StatusRefresh::Timer);
  EXPECT_TRUE(engine.ShowValues.enabled());
}

}  // namespace
}  // namespace kelvora

namespace kelvora {
namespace {

// A dialog the host shows inside the save's click, during a lighting run,
// while the timers run: the run's tick waits for the click to end and then
// comes at once, at the time it then runs; an input meanwhile is refused.
// The host hears one event after the other, never one inside another.
TEST(Events, NeverNestWhatComesDuringOneWaitsForItsEnd) {
  struct Dialog : EngineHost {
    VirtualScheduler* clock = nullptr;
    Engine* engine = nullptr;
    std::vector<std::string> heard;
    bool inputTakenInside = true;
    void inputTaken(const UserInput& input, int64_t ms) override {
      heard.push_back("input " + input.control->name() + " " + std::to_string(ms));
    }
    void tickTaken(const Timer& timer, int64_t ms) override {
      heard.push_back("tick " + timer.name() + " " + std::to_string(ms));
    }
    void eventDone() override { heard.push_back("done"); }
    std::optional<std::string> chooseSaveFile(SaveDialog&) override {
      heard.push_back("dialog");
      clock->advanceBy(1000);
      inputTakenInside = engine->userClickNumber(7) || engine->userClick(engine->SpeedButton2);
      heard.push_back("answered");
      return std::nullopt;
    }
  };
  VirtualScheduler clock{1'000'000};
  Dialog host;
  Engine engine(clock, host, ChangeReports::On);
  engine.setStatusRefresh(StatusRefresh::AfterEachEvent);  // no ShowValues ticks
  host.clock = &clock;
  host.engine = &engine;
  for (int n : {1, 2, 3, 4, 5}) ASSERT_TRUE(engine.userClickNumber(n));
  ASSERT_TRUE(engine.inputLocked());
  clock.advanceBy(10);
  host.heard.clear();

  ASSERT_TRUE(engine.userClick(engine.SpeedButton2));
  EXPECT_FALSE(host.inputTakenInside);
  const std::vector<std::string> expected = {
      "input SpeedButton2 1000010", "dialog", "answered", "done",
      "tick Timer_Mode2 1001010",   "done"};
  EXPECT_EQ(host.heard, expected);
  // Its period starts again from the tick that waited.
  const int interval = engine.Timer_Mode2.interval();
  EXPECT_EQ(clock.nextDue(), 1'001'010 + interval);
}

}  // namespace
}  // namespace kelvora
