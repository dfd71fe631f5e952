// SPDX-License-Identifier: GPL-3.0-or-later
// A spin from the click on its cell to the end of its lighting run.
#include <gtest/gtest.h>

#include <set>

#include "engine/engine.h"
#include "engine/random.h"
#include "tests/engine/engine_setup.h"
#include "tests/engine/table_fixture.h"

namespace kelvora {
namespace {

using testing::ExpectedRun;
using testing::Table;

using Spin = Table;

// Scoring needs a proposal to score against, and none is drawn before the fifth spin. Loss_Streak
// therefore stays at -1 here, which sets "not scored yet" apart from the 0 that the fifth spin
// gives it.
TEST_F(Spin, TheFirstFourSpinsAreRecordedButNeitherScoredNorLocked) {
  for (int n : {7, 7, 0, 36}) {
    spin(n);
    EXPECT_FALSE(engine.inputLocked());
    EXPECT_FALSE(engine.Timer_Mode2.enabled());
  }
  EXPECT_EQ(engine.NumbersList.lines(), (std::vector<std::string>{"7", "7", "0", "36"}));
  EXPECT_EQ(engine.Spin_Count, 4);
  EXPECT_EQ(engine.Loss_Streak, -1);
  EXPECT_EQ(engine.Num[1].caption(), "36");
  EXPECT_FALSE(engine.Bet_Change_Timer.enabled());
  EXPECT_TRUE(engine.Undo.visible());  // every spin can be taken back
}

TEST_F(Spin, TheFifthSpinLocksTheWindowUntilTheNineteenthTickOfItsRun) {
  spins({1, 1, 1, 1});
  ASSERT_TRUE(engine.userClickNumber(1));
  EXPECT_EQ(engine.NumbersList.count(), 5);
  // The fifth spin moves the streak from -1 to 0 whatever the number, so it is neither a hit nor a
  // miss.
  EXPECT_EQ(engine.Loss_Streak, 0);
  for (int n = 0; n < kNumbers; ++n) EXPECT_FALSE(engine.flatButton(n)->visible()) << n;
  for (const Control* c : std::initializer_list<const Control*>{
           &engine.Reset_Bets, &engine.Initial_Bet, &engine.Game_Mode, &engine.Betting_System,
           &engine.SafeLevel, &engine.Fixed_Matrix, &engine.Sequential_Wins})
    EXPECT_FALSE(c->enabled()) << c->name();
  EXPECT_FALSE(engine.userClickNumber(2));  // a hidden cell takes no click

  // Ticks are run one at a time so that the state can be read between the 18th and the 19th. The
  // limit and the assertion turn a run that stalls into a failed test instead of an endless loop.
  const int64_t limit = clock.nowMs() + 10'000;
  while (engine.Mode2_Tick < 18) ASSERT_TRUE(clock.runNext(limit));
  EXPECT_TRUE(engine.inputLocked());
  EXPECT_EQ(engine.ProgressBar.progress(), 18);
  EXPECT_EQ(engine.Prediction_List.count(), 18);

  while (engine.Mode2_Tick == 18) ASSERT_TRUE(clock.runNext(limit));
  // Ticks 1 to 18 each add a number. The 19th only closes the run: it unlocks the input and sets
  // the tick count and the progress back to 0.
  EXPECT_FALSE(engine.inputLocked());
  EXPECT_EQ(engine.Mode2_Tick, 0);
  EXPECT_EQ(engine.ProgressBar.progress(), 0);
  EXPECT_FALSE(engine.Timer_Mode2.enabled());
  EXPECT_EQ(engine.Prediction_List.count(), 18);  // the 19th tick adds nothing
  for (int n = 0; n < kNumbers; ++n) EXPECT_TRUE(engine.flatButton(n)->visible()) << n;
  EXPECT_TRUE(engine.Fixed_Matrix.enabled());
  EXPECT_FALSE(engine.ReCalculate.enabled());
  EXPECT_TRUE(engine.Undo.visible());  // Spin_Count is 5
  EXPECT_TRUE(engine.Button_Back_Enabled.visible());
}

TEST_F(Spin, ARunLightsEighteenDifferentNumbersInTheOrderDrawn) {
  spins({3, 1, 4, 1, 5});
  const std::vector<int> proposal = numbersOf(engine.Prediction_List);
  ASSERT_EQ(proposal.size(), 18u);
  EXPECT_EQ(std::set<int>(proposal.begin(), proposal.end()).size(), 18u);
  EXPECT_EQ(lit(), sorted(proposal));
  EXPECT_EQ(engine.Bet_Active, 1);

  // What is left of the pool once the drawn numbers are taken out: 37 - 18 = 19. Joined with the
  // proposal it must give the full list again, which shows that no number was lost or drawn twice.
  std::vector<int> rest = numbersOf(engine.Mode2_Numbers_Cur);
  EXPECT_EQ(rest.size(), 19u);
  EXPECT_TRUE(std::is_sorted(rest.begin(), rest.end()));
  std::vector<int> all = proposal;
  all.insert(all.end(), rest.begin(), rest.end());
  EXPECT_EQ(sorted(all), numbersOf(engine.Mode2_Numbers_Def));
}

TEST_F(Spin, TheProposalIsTheGeneratorsFunctionOfTheTicksSeconds) {
  // The very first run starts with the timer's load interval of 60 ms; each
  // later run with the last interval of the run before.
  spins({3, 1, 4, 1, 5});
  // The first four spins start no timer, so the clock still stands at kStartMs when the fifth
  // click starts the run.
  ExpectedRun first = testing::expectedRun(kStartMs, 60, {testing::numberRange(0, 36)});
  EXPECT_EQ(numbersOf(engine.Prediction_List), first.numbers);
  EXPECT_EQ(clock.nowMs(), first.endMs);
  EXPECT_EQ(engine.Timer_Mode2.interval(), first.lastInterval);

  // The pause puts the second run at a moment unrelated to the end of the first, so its start has
  // to be read from the clock. Only the interval carries over from run to run.
  clock.advanceBy(1234);
  const int64_t secondStart = clock.nowMs();
  spin(missingNumber());
  ExpectedRun second =
      testing::expectedRun(secondStart, first.lastInterval, {testing::numberRange(0, 36)});
  EXPECT_EQ(numbersOf(engine.Prediction_List), second.numbers);
  EXPECT_EQ(clock.nowMs(), second.endMs);

  // Another table started at the same second proposes the same numbers.
  VirtualScheduler otherClock(kStartMs);
  // The five clicks need no waiting between them, since the first four lock nothing. The ten
  // seconds that follow are more than the one run takes.
  Engine other(otherClock);
  for (int n : {3, 1, 4, 1, 5}) other.userClickNumber(n);
  otherClock.advanceBy(10'000);
  EXPECT_EQ(numbersOf(other.Prediction_List), first.numbers);
}

TEST(Draws, EveryRunFollowsTheSecondsOfItsTicks) {
  // Tables started at times across whole seconds, before 1970 as well: a
  // run's numbers and end follow the seconds of its ticks. So do those of the
  // next run, spun so that its first tick falls on the first millisecond of
  // the second after the last tick, where that moment is still to come, or
  // else as the last run ends, in the second of its last tick.
  const std::vector<int> wheel = testing::numberRange(0, 36);
  // Counts the cases that reach the aligned start below. Whether one does depends on where its
  // first run ends, so without the count the test could pass with that start never tried.
  int onASecondsStart = 0;
  for (const int64_t startMs :
       {int64_t{1'700'000'000'000}, int64_t{1'700'000'000'999}, int64_t{-2'500}, int64_t{-1},
        int64_t{0}, int64_t{4'999}, int64_t{7'777}, int64_t{-9'123}}) {
    VirtualScheduler clock(startMs);
    Engine engine(clock);
    // Stepping from tick to tick leaves the clock at the run's last tick, which is what the
    // comparisons with endMs rely on. Advancing by a fixed time would carry it past that.
    auto finishRun = [&] {
      while (engine.inputLocked() && clock.runNext(clock.nowMs() + 10'000)) {
      }
    };
    auto proposal = [&] {
      std::vector<int> numbers;
      for (int i = 0; i < engine.Prediction_List.count(); ++i)
        numbers.push_back(engine.Prediction_List.number(i));
      return numbers;
    };
    for (int n : {3, 1, 4, 1, 5}) engine.userClickNumber(n);
    finishRun();
    const ExpectedRun first = testing::expectedRun(startMs, 60, {wheel});
    EXPECT_EQ(proposal(), first.numbers) << startMs;
    EXPECT_EQ(clock.nowMs(), first.endMs) << startMs;

    // The remainder of a negative number is negative in C++, so it is shifted to 0..999 to round
    // down before 1970 too. For -1234 the remainder is -234, shifted to 766, and the second starts
    // at -2000.
    const int64_t lastSecondMs = first.endMs - ((first.endMs % 1000) + 1000) % 1000;
    // A run's first tick comes one interval after the click, so the click goes that much before
    // the next second. With an end at 5400 and an interval of 150, a click at 5850 ticks at 6000.
    // With an end at 5900 that moment has passed, and the spin follows at once.
    const int64_t spunMs = lastSecondMs + 1000 - first.lastInterval;
    if (spunMs >= first.endMs) {
      clock.advanceTo(spunMs);
      ++onASecondsStart;
    }
    const int64_t nextStartMs = clock.nowMs();
    // Whether 0 hits or misses does not matter: with Fixed Matrix off, both draw a new set.
    engine.userClickNumber(0);
    finishRun();
    const ExpectedRun next = testing::expectedRun(nextStartMs, first.lastInterval, {wheel});
    EXPECT_EQ(proposal(), next.numbers) << startMs;
    EXPECT_EQ(clock.nowMs(), next.endMs) << startMs;
  }
  EXPECT_GT(onASecondsStart, 0) << "no next run started on a second's first millisecond";
}

TEST_F(Spin, EveryEvaluatedSpinDrawsAFreshSetWithoutFixedMatrix) {
  spins({3, 1, 4, 1, 5});
  const std::vector<int> before = numbersOf(engine.Prediction_List);
  spin(proposedNumber());  // a hit
  EXPECT_EQ(engine.Last_Spin_Won, 1);
  // The lists are compared in the order drawn, so the same numbers in another order would count as
  // a fresh set too.
  EXPECT_NE(numbersOf(engine.Prediction_List), before);
}

using SafeLevel = Table;

TEST_F(SafeLevel, ZeroLightsTheFirstRun) {
  spins({1, 2, 3, 4, 5});
  EXPECT_EQ(lit().size(), 18u);
}

// A run is lit when Loss_Streak has reached the SafeLevel. With level 2 the streaks 0 and 1 stay
// dark and 2 lights.
TEST_F(SafeLevel, TwoLightsARunOnlyAfterTwoMissesInARow) {
  ASSERT_TRUE(engine.userSetPosition(engine.SafeLevel, 2));
  spins({1, 2, 3, 4, 5});
  EXPECT_TRUE(lit().empty());                     // Loss_Streak 0
  EXPECT_EQ(engine.Prediction_List.count(), 18);  // drawn and recorded all the same
  EXPECT_EQ(engine.Bet_Active, 0);
  // A dark run's proposal is scored like a lit one. If it were not, the streak could never climb
  // to the level that lights a run.
  spin(missingNumber());
  EXPECT_TRUE(lit().empty());  // Loss_Streak 1
  spin(missingNumber());
  EXPECT_EQ(engine.Loss_Streak, 2);
  EXPECT_EQ(lit(), sorted(numbersOf(engine.Prediction_List)));
  EXPECT_EQ(engine.Bet_Active, 1);
  spin(proposedNumber());  // a hit ends the streak: dark again
  EXPECT_TRUE(lit().empty());
}

using FixedMatrix = Table;

TEST_F(FixedMatrix, AHitRelightsTheSameEighteenInOrderOneEveryHundredMs) {
  ASSERT_TRUE(engine.userSetChecked(engine.Fixed_Matrix, true));
  spins({1, 2, 3, 4, 5});
  const std::vector<int> proposal = numbersOf(engine.Prediction_List);
  const std::vector<std::string> pool = engine.Mode2_Numbers_Cur.lines();

  // A number from the proposal makes this a hit. The bare click leaves the replay at its start, so
  // its steps can be followed one by one.
  ASSERT_TRUE(engine.userClickNumber(proposal[4]));
  EXPECT_TRUE(engine.Fixed_Matrix_Timer.enabled());
  EXPECT_FALSE(engine.Timer_Mode2.enabled());
  EXPECT_TRUE(lit().empty());
  const int64_t start = clock.nowMs();
  for (size_t k = 0; k < proposal.size(); ++k) {
    clock.advanceBy(100);
    EXPECT_TRUE(engine.actNumber(proposal[k])->visible()) << "line " << k;
    EXPECT_EQ(lit().size(), k + 1);
  }
  EXPECT_FALSE(engine.inputLocked());
  EXPECT_EQ(clock.nowMs() - start, 1800);
  EXPECT_EQ(engine.Fixed_Matrix_Timer.tag(), 0);
  EXPECT_EQ(engine.ProgressBar.progress(), 0);
  EXPECT_EQ(numbersOf(engine.Prediction_List), proposal);
  EXPECT_EQ(engine.Mode2_Numbers_Cur.lines(), pool);  // nothing drawn
}

TEST_F(FixedMatrix, AMissDrawsANewSet) {
  ASSERT_TRUE(engine.userSetChecked(engine.Fixed_Matrix, true));
  spins({1, 2, 3, 4, 5});
  // The timers are read while the run is under way, since both are off once it has ended.
  ASSERT_TRUE(engine.userClickNumber(missingNumber()));
  EXPECT_TRUE(engine.Timer_Mode2.enabled());
  EXPECT_FALSE(engine.Fixed_Matrix_Timer.enabled());
  finishRun();
}

// A replay follows a hit, and a hit sets the streak to 0, which is below every level but 0. At
// level 1 the fifth spin's run is dark (streak 0), the miss lights one (streak 1) and the hit
// replays in the dark.
TEST_F(FixedMatrix, AReplayLightsNothingAboveSafeLevelZero) {
  ASSERT_TRUE(engine.userSetChecked(engine.Fixed_Matrix, true));
  ASSERT_TRUE(engine.userSetPosition(engine.SafeLevel, 1));
  spins({1, 2, 3, 4, 5});
  spin(missingNumber());
  ASSERT_EQ(lit().size(), 18u);
  const std::vector<int> proposal = numbersOf(engine.Prediction_List);
  spin(proposal[0]);
  EXPECT_TRUE(lit().empty());
  EXPECT_EQ(numbersOf(engine.Prediction_List), proposal);
}

// The timer is started by hand, without a spin, and 1800 ms give it its 18 ticks. Repeating the
// two numbers in turn puts 4 on the even lines, such as 2, and 9 on the odd ones, such as 17.
TEST_F(FixedMatrix, AReplayOfAShortListFillsItUpWithRepeats) {
  testing::EngineSetup{.proposal = std::vector<int>{4, 9}}.applyTo(engine);
  engine.Fixed_Matrix_Timer.setEnabled(true);
  clock.advanceBy(1800);
  EXPECT_EQ(engine.Prediction_List.count(), 18);
  EXPECT_EQ(engine.Prediction_List.line(2), "4");
  EXPECT_EQ(engine.Prediction_List.line(17), "9");
  EXPECT_FALSE(engine.Fixed_Matrix_Timer.enabled());
}

using HistoryStrip = Table;

TEST_F(HistoryStrip, ShowsTheNewestNumberFirstInItsPocketColour) {
  // Parity alone does not give the colour: 2 and 10 are even and dark but 36 is even and maroon,
  // while 1 and 19 are odd and maroon but 29 is odd and dark.
  struct Case {
    int number;
    Rgb color;
  } cases[] = {{0, colors::kGreen},   {10, colors::kDarkGrey}, {36, colors::kMaroon},
               {19, colors::kMaroon}, {29, colors::kDarkGrey}, {1, colors::kMaroon},
               {2, colors::kDarkGrey}};
  for (const Case& c : cases) {
    // A new engine for each case keeps the second cell empty and black.
    VirtualScheduler cl;
    Engine e(cl);
    e.userClickNumber(c.number);
    EXPECT_EQ(e.Num[1].caption(), std::to_string(c.number));
    EXPECT_EQ(e.Num[1].color(), c.color) << c.number;
    EXPECT_EQ(e.Num[2].caption(), "") << c.number;
    EXPECT_EQ(e.Num[2].color(), colors::kBlack) << c.number;
  }
}

TEST_F(HistoryStrip, KeepsTheEleventhNumberInReserveAndDropsTheTwelfth) {
  const std::vector<int> numbers = {5, 5, 8, 0, 13, 14, 15, 16, 17, 18, 19, 20};
  // Cell 1 holds the newest number, so after 11 spins cell i shows numbers[11 - i]: cell 8 shows
  // numbers[3], the 0. The twelfth spin moves each number one cell on, and the first 5 drops out.
  for (size_t k = 0; k < 11; ++k) spin(numbers[k]);
  EXPECT_EQ(engine.Num[11].caption(), "5");
  EXPECT_EQ(engine.Num[10].caption(), "5");  // the same number twice takes two cells
  EXPECT_EQ(engine.Num[8].caption(), "0");
  EXPECT_EQ(engine.Num[8].color(), colors::kGreen);
  spin(numbers[11]);
  EXPECT_EQ(engine.Num[11].caption(), "5");
  EXPECT_EQ(engine.Num[10].caption(), "8");
  EXPECT_EQ(engine.Num[1].caption(), "20");
  EXPECT_EQ(engine.Num[1].color(), colors::kDarkGrey);
  EXPECT_FALSE(engine.Num[11].visible());
}

}  // namespace
}  // namespace kelvora

namespace kelvora {
namespace {

using ErrorBoundary = testing::Table;

TEST_F(ErrorBoundary, AFailureEndsTheWholeSpinKeepsWhatWasDoneAndUnlocks) {
  spins({1, 2, 3, 4, 5});
  spin(missingNumber());
  host.checked = nullptr;  // a list the engine never writes, set up by hand
  // The line is replaced in place, so the list keeps its length and only the conversion of this
  // entry can fail.
  engine.Prediction_List.remove(3);
  engine.Prediction_List.insert(3, "12a");
  const int64_t bet = engine.Last_Shown_Bet;
  ASSERT_TRUE(engine.userClickNumber(missingNumber()));
  EXPECT_EQ(errors, std::vector<std::string>{"'12a' is not a valid integer value"});
  // The miss before made the streak 1 and this one makes it 2, because the streak is counted
  // before the list's bad line is read.
  EXPECT_EQ(engine.Loss_Streak, 2);            // done before the failure: stays done
  EXPECT_EQ(engine.Progression_Step, 1);       // Calc_Bet never ran
  EXPECT_FALSE(engine.Timer_Mode2.enabled());  // no new run
  EXPECT_EQ(engine.Last_Shown_Bet, bet);       // Bet_Change_Save never ran
  // A lock normally ends with the run it covers. No run starts here, so the unlocking has to come
  // from the handling of the error.
  EXPECT_FALSE(engine.inputLocked());
  EXPECT_TRUE(engine.flatButton(0)->visible());
}

TEST_F(ErrorBoundary, AFailingTickStopsItsRunAndUnlocks) {
  host.checked = nullptr;  // a run set up by hand, on a list the engine never writes
  // A streak of 0 meets the SafeLevel of 0, so the replay lights the numbers it reads.
  testing::EngineSetup{.Loss_Streak = 0}.applyTo(engine);
  engine.Disable_Buttons.Click();
  engine.Prediction_List.assign(std::vector<std::string>{"4", "", "9"});
  engine.Fixed_Matrix_Timer.setEnabled(true);
  // The tick at 100 ms lights 4 and the one at 200 ms fails on the empty line. A third would come
  // at 300 ms, so the 9 is not reached.
  clock.advanceBy(250);
  EXPECT_EQ(errors, std::vector<std::string>{"'' is not a valid integer value"});
  EXPECT_TRUE(engine.actNumber(4)->visible());
  EXPECT_FALSE(engine.Fixed_Matrix_Timer.enabled());
  // Tag and progress return to 0 as after a complete replay, so nothing of the broken run is left
  // over for the next.
  EXPECT_EQ(engine.Fixed_Matrix_Timer.tag(), 0);
  EXPECT_EQ(engine.ProgressBar.progress(), 0);
  EXPECT_FALSE(engine.inputLocked());
  EXPECT_TRUE(engine.SafeLevel.enabled());
}

}  // namespace
}  // namespace kelvora
