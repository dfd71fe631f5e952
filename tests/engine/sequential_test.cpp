// SPDX-License-Identifier: GPL-3.0-or-later
// The sequential stake progression: counting results once the sequence is
// full, the stake's climb, the reset rules and the last-number outline.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/engine/engine_setup.h"
#include "tests/engine/table_fixture.h"

namespace kelvora {
namespace {

using testing::EngineSetup;
using testing::RecordingHost;
using testing::Table;

// Bet, wins counted and losses in a row, as "bet wins losses".
std::string counters(const Engine& e) {
  return e.Bet.caption() + " " + std::to_string(e.Seq_Win_Count) + " " +
         std::to_string(e.Seq_Loss_Count);
}

// "Sequential 3.2" chosen by the user; no step grows the sequence in this
// mode, so tests set Sequence_Length as that step would keep it.
class Sequential : public Table {
 protected:
  Sequential() { EXPECT_TRUE(engine.userSelect(engine.Game_Mode, 2)); }

  // One scored live bet: Calc_Bet hands over to the sequential progression.
  void score(char result) {
    EngineSetup{.Last_Spin_Won = result == 'W' ? 1 : 0}.applyTo(engine);
    engine.Calc_Bet.Click();
  }
};

TEST(SequentialProgression, TheStakeClimbsAfterLossesThenAWin) {
  struct Case {
    const char* name;
    int wins;
    int losses;
    int progression;  // item of Progression: 0 "Double", 1 "+ Init. Bet"
    int initialBet;
    std::string results;
    std::vector<std::string> after;  // counters() after each result
  } cases[] = {
      {"defaults",
       1,
       2,
       0,
       1,
       "LLWLWLLW",
       {"1 0 1", "1 0 2", "2 0 0", "2 0 1", "2 1 0", "2 1 1", "2 1 2", "4 0 0"}},
      {"two wins", 2, 2, 0, 1, "LLWLLW", {"1 0 1", "1 0 2", "1 1 0", "1 1 1", "1 1 2", "2 0 0"}},
      {"plus initial bet",
       1,
       2,
       1,
       3,
       "LLWLLWLLW",
       {"3 0 1", "3 0 2", "6 0 0", "6 0 1", "6 0 2", "9 0 0", "9 0 1", "9 0 2", "12 0 0"}},
      {"a win first never climbs", 1, 1, 0, 1, "WWLW", {"1 1 0", "1 2 0", "1 2 1", "2 0 0"}},
  };
  for (const Case& c : cases) {
    VirtualScheduler cl;
    Engine e(cl);
    ASSERT_TRUE(e.userSelect(e.Game_Mode, 2));
    // Each change of these settings resets the bets, and so the sequence.
    e.userSetValue(e.Sequential_Wins, c.wins);
    e.userSetValue(e.Sequential_Losses, c.losses);
    e.userSelect(e.Progression, c.progression);
    e.userSetValue(e.Initial_Bet, c.initialBet);
    EngineSetup{.Sequence_Length = e.Increase_Till.value()}.applyTo(e);
    std::vector<std::string> after;
    for (char r : c.results) {
      EngineSetup{.Last_Spin_Won = r == 'W' ? 1 : 0}.applyTo(e);
      e.Calc_Bet.Click();
      after.push_back(counters(e));
      EXPECT_EQ(IntToStr(e.Stake), e.Bet.caption()) << c.name;
      EXPECT_EQ(e.Seq_Step_Due, 0) << c.name;
    }
    EXPECT_EQ(after, c.after) << c.name;
  }
}

TEST_F(Sequential, NothingCountsWhileTheSequenceGrows) {
  EngineSetup{.Sequence_Length = engine.Increase_Till.value() - 1}.applyTo(engine);
  for (char r : std::string("LLWLLW")) score(r);
  EXPECT_EQ(counters(engine), "1 0 0");
  EXPECT_EQ(engine.Progression_Step, 0);
  EXPECT_EQ(engine.Stake, 1);

  EngineSetup{.Sequence_Length = engine.Increase_Till.value()}.applyTo(engine);
  for (char r : std::string("LLW")) score(r);
  EXPECT_EQ(counters(engine), "2 0 0");
  EXPECT_EQ(engine.Progression_Step, 1);
  // Calc_Bet itself leaves the live-bet flag in this mode.
  EngineSetup{.Bet_Active = 1}.applyTo(engine);
  score('L');
  EXPECT_EQ(engine.Bet_Active, 1);
}

TEST(SequentialProgression, TheResetRuleComparesTheBalanceWithItsStart) {
  struct Case {
    int rule;  // item of Mode3_Reset: "+ OR =", "ONLY +", "Manual"
    int64_t aboveStart;
    bool resets;
  } cases[] = {{0, -1, false}, {0, 0, true},  {0, 1, true},  {1, -1, false}, {1, 0, false},
               {1, 1, true},   {2, 0, false}, {2, 1, false}, {2, -1, false}};
  for (const Case& c : cases) {
    VirtualScheduler cl;
    Engine e(cl);
    ASSERT_TRUE(e.userSelect(e.Game_Mode, 2));
    e.userSelect(e.Mode3_Reset, c.rule);
    e.userSetValue(e.Initial_Bet, 2);
    EngineSetup{.Balance_Amount = 200000 + c.aboveStart, .Stake = 8, .Sequence_Length = 7}.applyTo(
        e);
    e.Analize_Sequential.Click();
    const std::string name = e.Mode3_Reset.text() + " " + std::to_string(c.aboveStart);
    EXPECT_EQ(e.Sequence_Length, c.resets ? 0 : 7) << name;
    EXPECT_EQ(e.Stake, c.resets ? 2 : 8) << name;
    EXPECT_EQ(e.Balance_Amount, c.resets ? 200000 : 200000 + c.aboveStart) << name;
    EXPECT_TRUE(e.Sequential_Timer.enabled()) << name;
  }
}

TEST(SequentialProgression, ResetStartsANewSequence) {
  struct Case {
    int64_t peak;
    int64_t peakAfter;
  } cases[] = {{500000, 500000}, {100000, 300000}};
  for (const Case& c : cases) {
    VirtualScheduler cl;
    Engine e(cl);
    ASSERT_TRUE(e.userSelect(e.Game_Mode, 2));
    ASSERT_TRUE(e.userSetValue(e.Initial_Bet, 3));
    // A sequence well under way.
    EngineSetup{.Loss_Streak = 4,
                .Last_Spin_Won = 1,
                .Bet_Active = 1,
                .Balance_Amount = 123,
                .Balance_Peak = c.peak,
                .Stake = 48,
                .Progression_Step = 4,
                .Sequence_Length = 18,
                .Last_Light_First = 0,
                .Seq_Win_Count = 1,
                .Seq_Loss_Count = 3,
                .Seq_Step_Due = 1,
                .betShown = "48",
                .proposal = std::vector<int>{9, 10}}
        .applyTo(e);
    e.actNumber(9)->setVisible(true);
    e.lastNumber(9)->setVisible(true);
    e.Sequential_Numbers_Cur.remove(9);

    ASSERT_TRUE(e.userClick(e.Reset_Bets));
    const std::string name = "peak " + std::to_string(c.peak);
    EXPECT_EQ(e.Bet.caption(), "3") << name;
    EXPECT_EQ(e.Stake, 3) << name;
    EXPECT_EQ(e.Last_Shown_Bet, 3) << name;
    EXPECT_EQ(e.Progression_Step, 0) << name;
    EXPECT_EQ(e.Seq_Win_Count, 0) << name;
    EXPECT_EQ(e.Seq_Loss_Count, 0) << name;
    EXPECT_EQ(e.Seq_Step_Due, 0) << name;
    EXPECT_EQ(e.Sequence_Length, 0) << name;
    EXPECT_EQ(e.Last_Light_First, 1) << name;
    EXPECT_EQ(e.Balance_Amount, 300000) << name;
    EXPECT_EQ(e.Balance_Peak, c.peakAfter) << name;
    EXPECT_FALSE(e.actNumber(9)->visible()) << name;
    EXPECT_FALSE(e.lastNumber(9)->visible()) << name;
    EXPECT_EQ(e.Sequential_Numbers_Cur.lines(), numberLines(0, 36)) << name;
    EXPECT_EQ(e.Prediction_List.count(), 0) << name;
    // Left as they were.
    EXPECT_EQ(e.Bet_Active, 1) << name;
    EXPECT_EQ(e.Loss_Streak, 4) << name;
    EXPECT_EQ(e.Last_Spin_Won, 1) << name;
  }
}

TEST(SequentialProgression, TheEndOfTheStakeTableFailsThenANewSequenceStarts) {
  struct Case {
    int progression;
    int lastRow;
    const char* lastStake;
  } cases[] = {{0, 20, "1048576"}, {1, 999, "1000"}};
  for (const Case& c : cases) {
    VirtualScheduler cl;
    RecordingHost host;
    Engine e(cl, host);
    ASSERT_TRUE(e.userSelect(e.Game_Mode, 2));
    e.userSelect(e.Progression, c.progression);
    const std::string name = e.Progression.text();
    auto dueStepAtTheLastRow = [&] {
      EngineSetup{.Last_Spin_Won = 1,
                  .Stake = StrToInt64(c.lastStake),
                  .Progression_Step = c.lastRow,
                  .Sequence_Length = 18,
                  .Seq_Loss_Count = 2,
                  .betShown = c.lastStake}
          .applyTo(e);
    };

    // As it is raised: the row stays past the end, the step due, the stake as it was.
    dueStepAtTheLastRow();
    EXPECT_THROW(e.Calc_Bet.Click(), TableEndError) << name;
    EXPECT_EQ(e.Progression_Step, c.lastRow + 1) << name;
    EXPECT_EQ(e.Seq_Step_Due, 1) << name;
    EXPECT_EQ(e.Stake, StrToInt64(c.lastStake)) << name;
    EXPECT_EQ(e.Bet.caption(), c.lastStake) << name;

    // At the event boundary: unlocked, and a new sequence on the first row.
    dueStepAtTheLastRow();
    EngineSetup{.Seq_Step_Due = 0}.applyTo(e);
    e.Disable_Buttons.Click();  // as during a spin
    e.runEvent([&e] { e.Calc_Bet.Click(); });
    EXPECT_EQ(host.errors, std::vector<std::string>{"'' is not a valid integer value"}) << name;
    EXPECT_EQ(host.errorKinds, std::vector<ErrorKind>{ErrorKind::TableEnd}) << name;
    EXPECT_FALSE(e.inputLocked()) << name;
    EXPECT_EQ(e.Progression_Step, 0) << name;
    EXPECT_EQ(e.Seq_Step_Due, 0) << name;
    EXPECT_EQ(e.Sequence_Length, 0) << name;
    EXPECT_EQ(e.Stake, 1) << name;
    EXPECT_EQ(e.Bet.caption(), "1") << name;
  }
}

TEST_F(Sequential, TheNewestNumberIsOutlinedWhileTheSequenceGrows) {
  struct Case {
    int length;
    int first;
    int number;
    int outlined;  // -1: none
    int firstAfter;
  } cases[] = {
      {1, 1, 7, -1, 1},  {2, 1, 7, 7, 1},   {17, 1, 0, 0, 1},   {18, 1, 36, 36, 0},
      {19, 1, 7, -1, 1}, {10, 0, 7, -1, 0}, {10, 1, 37, -1, 1}, {10, 1, -1, -1, 1},
  };
  for (const Case& c : cases) {
    engine.lastNumber(5)->setVisible(true);
    EngineSetup{.Light_Number = c.number, .Sequence_Length = c.length, .Last_Light_First = c.first}
        .applyTo(engine);
    engine.LastNumber_Light.Click();
    std::vector<int> shown;
    for (int n = 0; n < kNumbers; ++n)
      if (engine.lastNumber(n)->visible()) shown.push_back(n);
    const std::string name = "length " + std::to_string(c.length) + " first " +
                             std::to_string(c.first) + " number " + std::to_string(c.number);
    EXPECT_EQ(shown, c.outlined < 0 ? std::vector<int>{} : std::vector<int>{c.outlined}) << name;
    EXPECT_EQ(engine.Last_Light_First, c.firstAfter) << name;
  }

  // Once the sequence is full the outline goes and stays away.
  EngineSetup{.Light_Number = 3, .Sequence_Length = 18, .Last_Light_First = 1}.applyTo(engine);
  engine.LastNumber_Light.Click();
  EXPECT_TRUE(engine.lastNumber(3)->visible());
  engine.LastNumber_Light.Click();
  EXPECT_FALSE(engine.lastNumber(3)->visible());
}

}  // namespace
}  // namespace kelvora
