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
    // Last_Spin_Won has to be in place before the click, since it decides how Calc_Bet counts the
    // result. Fields not named in the setup keep their values, which lets the counts build up from
    // one call to the next.
    EngineSetup{.Last_Spin_Won = result == 'W' ? 1 : 0}.applyTo(engine);
    engine.Calc_Bet.Click();
  }
};

// A climb needs a win that comes straight after enough losses in a row and brings the win count up
// to its own setting. A win clears the loss count, but a loss leaves the win count alone. In
// "defaults" (1 win, 2 losses) LLW doubles 1 to 2; the next LW only counts a win, "2 1 0", because
// one loss is too few; LLW then doubles to 4 and clears both counts.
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
    // Set last, because a change of the settings above puts the length back to 0, and results
    // count only once it has reached Increase_Till.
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
  // One short of full. On a full sequence these six results would climb twice, from 1 to 2 to 4,
  // so an unchanged stake shows that none of them counted.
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

// With an initial bet of 2 the balance starts at 200000. Rule 0 resets at 200000 and above, rule 1
// from 200001, and rule 2 at none of the three balances.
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
    // A stake of 8 and a length of 7 differ from what a reset leaves, 2 and 0, so a reset shows
    // even where the balance already equals its start.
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
    // The reset raises the peak to the starting balance but doesn't lower it: with a bet of 3 the
    // start is 300000, so 100000 becomes 300000 and 500000 stays.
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
    // Number 9 is lit, outlined and missing from the pool, so the reset has something to undo in
    // all three places.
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

// Row 0 holds the initial bet, here 1. Doubling reaches 2 to the power 20, 1048576, on row 20;
// adding 1 a row reaches 1000 on row 999. The next row is past the end of either table.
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
    // A full sequence with two losses behind it and a win to score, so with the default settings
    // the next Calc_Bet has to climb. It is called twice because the first failure moves the row.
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
    // Clicked outside runEvent, the error reaches the test and nothing is tidied up. The row moves
    // on before the stake is read, which is why it ends at 21 or 1000.
    EXPECT_THROW(e.Calc_Bet.Click(), TableEndError) << name;
    EXPECT_EQ(e.Progression_Step, c.lastRow + 1) << name;
    EXPECT_EQ(e.Seq_Step_Due, 1) << name;
    EXPECT_EQ(e.Stake, StrToInt64(c.lastStake)) << name;
    EXPECT_EQ(e.Bet.caption(), c.lastStake) << name;

    // At the event boundary: unlocked, and a new sequence on the first row.
    dueStepAtTheLastRow();
    // Still 1 from the failure above, and dueStepAtTheLastRow doesn't touch it.
    EngineSetup{.Seq_Step_Due = 0}.applyTo(e);
    e.Disable_Buttons.Click();  // as during a spin
    e.runEvent([&e] { e.Calc_Bet.Click(); });
    EXPECT_EQ(host.errors, std::vector<std::string>{"'' is not a valid integer value"}) << name;
    // The text reads like an ordinary failed conversion; the kind is what marks the end of the
    // table.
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
    // An old outline on 5, a number no case uses, has to go on each click, whether or not a new
    // one appears.
    engine.lastNumber(5)->setVisible(true);
    // The outline needs a length from 2 to 18, the flag at 1 and a number from 0 to 36. Length 18
    // is the last to show one and drops the flag to 0; length 19 shows none and leaves the flag
    // alone.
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
  // The first click outlines 3 and takes the flag to 0; the second finds the same length but a
  // flag of 0, and so only clears.
  engine.LastNumber_Light.Click();
  EXPECT_TRUE(engine.lastNumber(3)->visible());
  engine.LastNumber_Light.Click();
  EXPECT_FALSE(engine.lastNumber(3)->visible());
}

// The bets of a run of losses foreseen in a sequence played from its start
// ("+ OR =", Increase_Till 9: the fifth spin starts the sequence with one
// number, each miss grows it by one), then set by hand where the case says;
// and the same losses played, which must show them.
TEST(SequentialProgression, TheBetsOfALosingRunAreForeseenAsPlayShowsThem) {
  // One foreseen bet: what the table writes, what is shown, on how many numbers.
  struct Bet {
    int64_t own, bet;
    int numbers;
    bool startsOver = false;
    bool operator==(const Bet&) const = default;
  };
  struct Case {
    const char* name;
    int misses;  // after the first five spins
    EngineSetup setup;
    int tableMax;
    int atMax;
    int resetOn;
    std::vector<Bet> bets;  // now, then after each loss
  };
  const Case cases[] = {
      {"growing to the full sequence, the stake as it is",
       3,
       {},
       0,
       Engine::kStartOver,
       Engine::kBackToStart,
       {{1, 1, 4}, {1, 1, 5}, {1, 1, 6}, {1, 1, 7}, {1, 1, 8}, {1, 1, 9}, {1, 1, 9}}},
      // Row 2 of "Double", a step due: the first loss climbs to row 3 (8),
      // which the maximum of 6 holds there, or sends back to row 0.
      {"a step due, held at the maximum",
       8,
       {.Stake = 4, .Progression_Step = 2, .Seq_Step_Due = 1, .betShown = "4"},
       6,
       Engine::kStay,
       Engine::kBackToStart,
       {{4, 4, 9}, {8, 6, 9}, {8, 6, 9}, {8, 6, 9}}},
      {"a step due, starting over",
       8,
       {.Stake = 4, .Progression_Step = 2, .Seq_Step_Due = 1, .betShown = "4"},
       6,
       Engine::kStartOver,
       Engine::kBackToStart,
       {{4, 4, 9}, {8, 1, 9, true}, {1, 1, 9}, {1, 1, 9}}},
      // 100 above the start: the first loss (2 × 9 = 18) leaves 82 above
      // it, so a new sequence starts on one number; the next loss (1) goes
      // below the start.
      {"the reset rule after a loss",
       8,
       {.Balance_Amount = 100'100, .Stake = 2, .betShown = "2"},
       0,
       Engine::kStartOver,
       Engine::kBackToStart,
       {{1, 2, 9}, {1, 1, 1}, {1, 1, 2}, {1, 1, 3}}},
      {"above the start only",
       8,
       {.Balance_Amount = 100'018, .Stake = 2, .betShown = "2"},
       0,
       Engine::kStartOver,
       Engine::kAboveStart,
       {{1, 2, 9}, {1, 2, 9}, {1, 2, 9}}},
      {"a manual reset never",
       8,
       {.Balance_Amount = 100'100, .Stake = 2, .betShown = "2"},
       0,
       Engine::kStartOver,
       Engine::kManualReset,
       {{1, 2, 9}, {1, 2, 9}, {1, 2, 9}}},
  };
  for (const Case& c : cases) {
    VirtualScheduler cl{1'700'000'000'000};
    Engine e(cl);
    ASSERT_TRUE(e.userSelect(e.Game_Mode, 2));
    ASSERT_TRUE(e.userSetValue(e.Increase_Till, 9));
    e.userSelect(e.Mode3_Reset, c.resetOn);
    e.userSetValue(e.Table_Max, c.tableMax);
    e.userSelect(e.At_Max, c.atMax);
    const auto play = [&](int n) {
      ASSERT_TRUE(e.userClickNumber(n)) << c.name;
      const int64_t limit = cl.nowMs() + 10'000;
      while (e.inputLocked() && cl.runNext(limit)) {
      }
    };
    const auto aMiss = [&e] {
      int n = 0;
      while (e.actNumber(n)->visible()) ++n;
      return n;
    };
    for (int n = 0; n < 5; ++n) play(n);
    for (int i = 0; i < c.misses; ++i) play(aMiss());
    c.setup.applyTo(e);

    std::vector<Bet> foreseen;
    for (const Engine::ForeseenBet& b : e.nextBets(static_cast<int>(c.bets.size()) - 1))
      foreseen.push_back({b.own, b.bet, b.numbers, b.startsOver});
    EXPECT_EQ(foreseen, c.bets) << c.name;
    for (size_t k = 0; k < c.bets.size(); ++k) {
      if (k > 0) play(aMiss());
      EXPECT_EQ(e.Bet.number(), c.bets[k].bet) << c.name << ", loss " << k;
      EXPECT_EQ(std::popcount(e.Act_Number.shown()), c.bets[k].numbers) << c.name << ", loss " << k;
    }
  }
}

// No foresight where the numbers the sequence adds cannot be told: a
// sequence that lists a number it has not lit.
TEST_F(Sequential, NoBetsAreForeseenWhereTheListedNumbersAreNotTheLitOnes) {
  host.checked = nullptr;  // the state is set by hand
  spins({0, 1, 2, 3, 4});
  spin(missingNumber());
  ASSERT_EQ(engine.nextBets(2).size(), 3u);
  engine.Prediction_List.appendNumber(missingNumber());
  EngineSetup{.Sequence_Length = engine.Prediction_List.count()}.applyTo(engine);
  EXPECT_TRUE(engine.nextBets(2).empty());
}

}  // namespace
}  // namespace kelvora
