// SPDX-License-Identifier: GPL-3.0-or-later
// Scoring of spins, the three progressions, the reset and the bet's blink.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "tests/engine/engine_setup.h"
#include "tests/engine/table_fixture.h"

namespace kelvora {
namespace {

using testing::EngineSetup;
using testing::RecordingHost;
using testing::Table;

// Drives the engine through its bet calculation, its scoring and the blink of a changed bet, and
// checks the captions, balances and counters left behind. Some tests write the state they need
// with EngineSetup and click a single step such as Calc_Bet or WinCalc; others play whole spins,
// so that scoring, progression and the next proposal act together. Time moves only when a test
// advances its scheduler, so timers can be checked tick by tick. Cases that need a clean start
// build their own engine instead of using the fixture's.
class Bets : public Table {
 protected:
  // One bet calculation after a live bet that won ('W') or lost ('L').
  std::string calcBet(char result) {
    // Bet_Active is set anew for each call because Calc_Bet clears it. The progression row is left
    // as it stands, so successive calls walk along the table.
    EngineSetup{.Last_Spin_Won = result == 'W' ? 1 : 0, .Bet_Active = 1}.applyTo(engine);
    engine.Calc_Bet.Click();
    return engine.Bet.caption();
  }
  void selectSystem(const std::string& system) {
    // A false from userSelect is accepted if the wanted system is already the one selected.
    ASSERT_TRUE(engine.userSelect(engine.Betting_System, engine.Betting_System.indexOf(system)) ||
                engine.Betting_System.text() == system);
  }
};

TEST_F(Bets, ProgressionsFollowTheirTables) {
  // The bets are the table's units times the initial bet. Martingale doubles on a loss and returns
  // to the first row on a win. Donald goes up one unit on a loss and down one on a win, but not
  // below the first: LLWWW gives 2, 3, 2, 1, 1. Blind adds a unit whatever the result, so from an
  // initial bet of 2, WW gives 4 and 6.
  struct Case {
    const char* system;
    int initialBet;
    std::string results;
    std::vector<std::string> bets;
  } cases[] = {
      {"Martingale", 1, "LLLW", {"2", "4", "8", "1"}},
      {"Martingale", 5, "LL", {"10", "20"}},
      {"Martingale", 3, "LWW", {"6", "3", "3"}},
      {"Donald", 1, "LLWWW", {"2", "3", "2", "1", "1"}},
      {"Donald", 4, "WL", {"4", "8"}},
      {"Blind", 1, "LWLW", {"2", "3", "4", "5"}},
      {"Blind", 2, "WW", {"4", "6"}},
  };
  for (const Case& c : cases) {
    // A new engine for each case, so no row carries over from the case before.
    VirtualScheduler cl;
    Engine e(cl);
    e.userSelect(e.Betting_System, e.Betting_System.indexOf(c.system));
    e.userSetValue(e.Initial_Bet, c.initialBet);
    std::vector<std::string> shown;
    for (char r : c.results) {
      EngineSetup{.Last_Spin_Won = r == 'W', .Bet_Active = 1}.applyTo(e);
      e.Calc_Bet.Click();
      shown.push_back(e.Bet.caption());
      // The calculation uses up the live bet, won or lost.
      EXPECT_EQ(e.Bet_Active, 0) << c.system;
    }
    EXPECT_EQ(shown, c.bets) << c.system << " x" << c.initialBet << " " << c.results;
  }
}

TEST_F(Bets, ANewSystemContinuesFromTheCurrentRow) {
  // Three losses reach row 3 of Martingale, a bet of 8. Rows count from 0, so row 4 of Donald is 5
  // units.
  for (char r : std::string("LLL")) calcBet(r);
  EXPECT_EQ(engine.Progression_Step, 3);
  selectSystem("Donald");
  EXPECT_EQ(engine.Bet.caption(), "8");  // nothing is computed on the change
  EXPECT_EQ(calcBet('L'), "5");          // row 4 of Donald
}

TEST_F(Bets, OnlyALossInTessarinMovesTheSquare) {
  struct Case {
    int mode;
    const char* system;
    std::string results;
    int square;
  } cases[] = {{0, "Martingale", "LLL", 1}, {1, "Donald", "LL", 1},  {2, "Blind", "LL", 1},
               {3, "Martingale", "L", 2},   {3, "Donald", "LLL", 1}, {3, "Blind", "LWW", 2},
               {3, "Martingale", "WWLL", 3}};
  for (const Case& c : cases) {
    VirtualScheduler cl;
    Engine e(cl);
    e.userSelect(e.Betting_System, e.Betting_System.indexOf(c.system));
    e.userSelect(e.Game_Mode, c.mode);
    for (char r : c.results) {
      EngineSetup{.Last_Spin_Won = r == 'W', .Bet_Active = 1}.applyTo(e);
      e.Calc_Bet.Click();
    }
    EXPECT_EQ(e.Square_Table, c.square) << c.mode << " " << c.system << " " << c.results;
  }
}

TEST_F(Bets, MoneyPastThirtyTwoBitsStaysRight) {
  ASSERT_TRUE(engine.userSetValue(engine.Initial_Bet, 10000));
  // One row before the end of Martingale: the loss moves to row 20, which is 2 to the power 20, or
  // 1048576 units. The bet is then more than twice what 32 unsigned bits can hold.
  EngineSetup{.Progression_Step = 19}.applyTo(engine);
  EXPECT_EQ(calcBet('L'), "10485760000");  // 1048576 x 10000
  engine.SaveState.Click();
  EXPECT_EQ(engine.Snapshot.Saved_Stake, 10485760000);
  // The saved stake goes back in as the stake of a certain hit, so the payout is also computed
  // past 32 bits. Bet_Active is 0 so that scoring does not move the progression as well.
  EngineSetup{.Bet_Active = 0,
              .Stake = engine.Snapshot.Saved_Stake,
              .spun = 8,
              .proposal = std::vector<int>{8}}
      .applyTo(engine);
  engine.WinCalc.Click();
  // 1,000,000,000 + 377,487,360,000 = 378,487,360,000.
  EXPECT_EQ(engine.Balance_Amount,
            1'000'000'000 + 36 * 10485760000);  // reset to 10000 x 100000 first
}

using Scoring = Table;

TEST_F(Scoring, AHitCreditsThirtySixStakesToBothBalancesWhateverTheBet) {
  spins({1, 2, 3, 4, 5});
  // Two lost live bets take Martingale from 1 to 2 to 4.
  spin(missingNumber());
  spin(missingNumber());
  ASSERT_EQ(engine.Bet.caption(), "4");
  spin(proposedNumber());
  // The credit is 36 times a stake of 1, although the bet shown before the hit was 4.
  EXPECT_EQ(engine.Balance_Amount, 100036);
  EXPECT_EQ(engine.Balance_Peak, 100036);
  EXPECT_EQ(engine.Loss_Streak, 0);
  EXPECT_EQ(engine.Last_Spin_Won, 1);
  EXPECT_EQ(engine.Bet.caption(), "1");
}

TEST_F(Scoring, ANumberListedTwiceCreditsTwice) {
  EngineSetup{.Stake = 2, .spun = 7, .proposal = std::vector<int>{7, 3, 7}}.applyTo(engine);
  engine.WinCalc.Click();
  // Two matching lines at 36 x 2 each add 144; the 3 between them adds nothing.
  EXPECT_EQ(engine.Balance_Amount, 100144);
  EXPECT_EQ(engine.Balance_Peak, 100144);
  EXPECT_EQ(engine.Last_Spin_Won, 1);
}

TEST_F(Scoring, ALineThatIsNoNumberFailsWhereTheScanReachesIt) {
  // A proposal of other text (a square's field) is read line by line: the
  // hit before the bad line is credited, the one after it is not.
  EngineSetup{.Stake = 2, .spun = 7, .proposal = std::vector<int>{7}}.applyTo(engine);
  engine.Prediction_List.append("x");
  engine.Prediction_List.appendNumber(7);
  EXPECT_THROW(engine.WinCalc.Click(), ConvertError);
  // Credits are made during the scan, so the first 7 has already paid 36 x 2 = 72 when "x" throws.
  // Nothing is rolled back, and the second 7 is never reached.
  EXPECT_EQ(engine.Balance_Amount, 100072);
  EXPECT_EQ(engine.Last_Spin_Won, 1);
}

TEST_F(Scoring, AnEmptyProposalIsALossAndALiveBetStillMovesOn) {
  EngineSetup{.Bet_Active = 1, .spun = 0}.applyTo(engine);
  engine.WinCalc.Click();
  // A loss adds one to the streak, which starts at -1, so the first loss brings it to 0.
  EXPECT_EQ(engine.Loss_Streak, 0);  // from -1
  EXPECT_EQ(engine.Last_Spin_Won, 0);
  EXPECT_EQ(engine.Bet.caption(), "2");
  // A loss takes nothing from the balance.
  EXPECT_EQ(engine.Balance_Amount, 100000);
}

TEST_F(Scoring, AHitOnADarkProposalEndsTheStreakButLeavesTheProgression) {
  // At position 2 the proposal lights up only after the second miss. The first two misses are
  // therefore not live bets, and three misses move the progression by a single row.
  ASSERT_TRUE(engine.userSetPosition(engine.SafeLevel, 2));
  spins({1, 2, 3, 4, 5});
  spin(missingNumber());
  spin(missingNumber());  // lit now: a live bet
  spin(missingNumber());  // a lost live bet: row 1
  ASSERT_EQ(engine.Bet.caption(), "2");
  ASSERT_EQ(engine.Loss_Streak, 3);
  // The next miss makes the streak 4, still short of 5, so the proposal that follows it stays
  // dark.
  ASSERT_TRUE(engine.userSetPosition(engine.SafeLevel, 5));
  spin(missingNumber());  // lost live bet again: row 2; the new run is dark
  ASSERT_TRUE(lit().empty());
  ASSERT_EQ(engine.Bet_Active, 0);
  spin(proposedNumber());
  EXPECT_EQ(engine.Loss_Streak, 0);
  EXPECT_EQ(engine.Balance_Amount, 100036);
  // With no live bet the hit still pays 36 and clears the streak, but the progression keeps its
  // row 2 and its bet of 4.
  EXPECT_EQ(engine.Progression_Step, 2);
  EXPECT_EQ(engine.Bet.caption(), "4");
}

// The end of a table: the bet fails to read back with the state it had, the
// spin ends there, and the window is unlocked with the bets back on their
// first row, so the next spin plays, in every game mode that uses the tables.
class EndOfTable : public Table {};

TEST_F(EndOfTable, TheFailureLeavesTheRowItsTextAndNoLiveBet) {
  // Row 20 is the last of Martingale, and 21 is already past it. The row is raised before the bet
  // fails to read, so a further loss fails again one row higher instead of sticking.
  for (int row : {20, 21}) {
    EngineSetup{.Last_Spin_Won = 0, .Bet_Active = 1, .Progression_Step = row}.applyTo(engine);
    EXPECT_THROW(engine.Calc_Bet.Click(), TableEndError) << row;
    EXPECT_EQ(engine.Bet.caption(), "") << row;
    EXPECT_EQ(engine.Progression_Step, row + 1) << row;
    EXPECT_EQ(engine.Bet_Active, 0) << row;
  }
}

TEST_F(EndOfTable, FailsWithEmptyQuotesThenTheBetsStartOverAndTheNextSpinPlays) {
  struct Case {
    int mode;
    const char* system;
    // The last row that still holds a bet; one more loss runs off the table.
    int lastRow;
  } cases[] = {{0, "Martingale", 20}, {0, "Donald", 999}, {0, "Blind", 999},
               {1, "Martingale", 20}, {1, "Blind", 999},  {3, "Martingale", 20},
               {3, "Donald", 999}};
  for (const Case& c : cases) {
    const std::string name = std::string(c.system) + " in mode " + std::to_string(c.mode);
    VirtualScheduler cl(kStartMs);
    RecordingHost h;
    Engine e(cl, h);
    e.userSelect(e.Game_Mode, c.mode);
    e.userSelect(e.Betting_System, e.Betting_System.indexOf(c.system));
    ASSERT_TRUE(e.userSetValue(e.Initial_Bet, 2));
    for (int n : {1, 2, 3, 4, 5}) e.userClickNumber(n);
    // Long enough for the run to end and unlock the input, as the next line confirms.
    cl.advanceBy(10'000);
    ASSERT_FALSE(e.inputLocked()) << name;
    // A balance of 123 cannot be mistaken for the 200000 that the reset must bring.
    EngineSetup{.Balance_Amount = 123, .Progression_Step = c.lastRow}.applyTo(e);
    const std::vector<std::string> proposal = e.Prediction_List.lines();
    int miss = 0;
    // The lowest number not in the proposal, so that clicking it is sure to lose.
    while (std::find(proposal.begin(), proposal.end(), std::to_string(miss)) != proposal.end())
      ++miss;

    ASSERT_TRUE(e.userClickNumber(miss)) << name;
    // The message quotes the empty bet caption that could not be read as a number.
    EXPECT_EQ(h.errors, std::vector<std::string>{"'' is not a valid integer value"}) << name;
    EXPECT_EQ(h.errorKinds, std::vector<ErrorKind>{ErrorKind::TableEnd}) << name;
    ASSERT_FALSE(h.scored.empty()) << name << ": the failed spin was scored all the same";
    EXPECT_TRUE(h.scored.back().live && !h.scored.back().hit) << name;
    // The bets start over, as "Reset" would have them.
    EXPECT_EQ(e.Bet.caption(), "2") << name;
    EXPECT_EQ(e.Progression_Step, 0) << name;
    EXPECT_EQ(e.Last_Shown_Bet, 2) << name;
    // The initial bet of 2 times 100000.
    EXPECT_EQ(e.Balance_Amount, 200000) << name;
    // Unlocked at once, and no new run: the rest of the spin was dropped.
    EXPECT_FALSE(e.inputLocked()) << name;
    EXPECT_FALSE(e.Timer_Mode2.enabled() || e.Timer_Classic.enabled() || e.SquareTimer.enabled())
        << name;
    EXPECT_FALSE(e.Bet_Change_Timer.enabled()) << name << ": the bet's blink is part of the rest";
    EXPECT_TRUE(e.Game_Mode.enabled()) << name;
    for (int n = 0; n < kNumbers; ++n) EXPECT_TRUE(e.flatButton(n)->visible()) << n;
    // The proposal is still the one that was bet on, since no new run replaced it.
    EXPECT_EQ(e.Prediction_List.lines(), proposal) << name;

    // The next spin plays to the end of its run.
    ASSERT_TRUE(e.userClickNumber(miss)) << name;
    // The bets are back on the first row, so the same miss is now an ordinary loss: the run starts
    // and locks the input, and no second error is reported.
    EXPECT_TRUE(e.inputLocked()) << name;
    cl.advanceBy(10'000);
    EXPECT_FALSE(e.inputLocked()) << name;
    EXPECT_EQ(h.errors.size(), 1u) << name;
    EXPECT_GT(e.Prediction_List.count(), 0) << name;
  }
}

TEST_F(EndOfTable, AWinBringsTheProgressionBack) {
  // The caption is empty, as a failed calculation leaves it. The win must not depend on reading
  // it.
  EngineSetup{.Last_Spin_Won = 1, .Bet_Active = 1, .Progression_Step = 21, .betShown = ""}.applyTo(
      engine);
  engine.Calc_Bet.Click();
  EXPECT_EQ(engine.Bet.caption(), "1");
  engine.userSelect(engine.Betting_System, 1);  // Donald, from row 1000
  // One row past the end of Donald, a win steps back to row 999, which is 1000 units.
  EngineSetup{.Last_Spin_Won = 1, .Progression_Step = 1000}.applyTo(engine);
  engine.Calc_Bet.Click();
  EXPECT_EQ(engine.Bet.caption(), "1000");
}

using Reset = Table;

TEST_F(Reset, ANewInitialBetStartsTheProgressionOverWithoutABlink) {
  EngineSetup{.Balance_Amount = 123, .Balance_Peak = 456, .Progression_Step = 4, .betShown = "16"}
      .applyTo(engine);
  ASSERT_TRUE(engine.userSetValue(engine.Initial_Bet, 5));
  EXPECT_EQ(engine.Progression_Step, 0);
  EXPECT_EQ(engine.Bet.caption(), "5");
  EXPECT_EQ(engine.Last_Shown_Bet, 5);
  EXPECT_EQ(engine.Balance_Amount, 500000);
  // The reset sets the balance to 5 x 100000 but leaves the peak alone.
  EXPECT_EQ(engine.Balance_Peak, 456);
  // Last_Shown_Bet already equals the new bet, so there is no change to announce.
  engine.Bet_Change_Save.Click();
  EXPECT_FALSE(engine.Bet_Change_Timer.enabled());
}

using Blink = Table;

TEST_F(Blink, AChangedBetFlashesFiveTimesInOneSecond) {
  engine.ShowValues.setEnabled(false);
  EngineSetup{.betShown = "4"}.applyTo(engine);
  engine.Bet_Change_Save.Click();
  EXPECT_EQ(engine.Last_Shown_Bet, 4);
  ASSERT_TRUE(engine.Bet_Change_Timer.enabled());
  std::string pattern;
  // Ten ticks of 100 ms make the second. The hint shows on odd ticks and hides on even ones, which
  // makes five flashes.
  for (int tick = 1; tick <= 10; ++tick) {
    clock.advanceBy(100);
    pattern += engine.Bet_Hint.visible() ? '#' : '.';
    if (tick == 4) {  // a second change during the blink does not lengthen it
      EngineSetup{.betShown = "8"}.applyTo(engine);
      engine.Bet_Change_Save.Click();
    }
  }
  EXPECT_EQ(pattern, "#.#.#.#.#.");
  EXPECT_FALSE(engine.Bet_Change_Timer.enabled());
  EXPECT_EQ(engine.Bet_Change_Timer.tag(), 0);
  EXPECT_EQ(engine.Bet_Hint.tag(), 0);
  // The change made at tick 4 was acknowledged even though it started no blink of its own.
  EXPECT_EQ(engine.Last_Shown_Bet, 8);
}

TEST_F(Blink, OffItLeavesTheFrameStillAndChangesNothingElse) {
  // The same spins on two tables in step, one without the blink: every
  // 50 ms they agree on all that the blink does not touch, the bet
  // acknowledged included.
  VirtualScheduler stillClock{kStartMs};
  // It has a scheduler of its own, so both clocks must be advanced by the same steps for the
  // states to be comparable.
  Engine still(stillClock);
  still.setBetBlink(false);
  auto state = [](const Engine& e) {
    std::string s = e.Bet.caption() + " " + std::to_string(e.Last_Shown_Bet) + " " +
                    std::to_string(e.Balance_Amount) + " " + std::to_string(e.Loss_Streak) + " " +
                    std::to_string(e.Act_Number.shown()) + " " + (e.inputLocked() ? "locked" : "");
    for (const std::string& line : e.Prediction_List.lines()) s += " " + line;
    return s;
  };
  const int numbers[] = {3, 15, 0, 32, 3, 19, 4, 21, 2, 25, 17, 34, 6, 27, 13, 36, 11, 30};
  int blinks = 0;
  for (const int n : numbers) {
    ASSERT_TRUE(engine.userClickNumber(n) && still.userClickNumber(n)) << n;
    blinks += engine.Bet_Change_Timer.enabled() ? 1 : 0;
    // The body runs at least once, then goes on until both the run and the blink are over, so no
    // blink reaches into the next spin.
    do {
      clock.advanceBy(50);
      stillClock.advanceBy(50);
      ASSERT_EQ(state(still), state(engine)) << "spin " << n << " at " << clock.nowMs();
      EXPECT_FALSE(still.Bet_Hint.visible() || still.Bet_Change_Timer.enabled()) << n;
    } while (engine.inputLocked() || engine.Bet_Change_Timer.enabled());
  }
  // Without enough blinks the two tables would agree trivially.
  EXPECT_GT(blinks, 5) << "the bet hardly changed: the test shows nothing";
}

}  // namespace
}  // namespace kelvora
