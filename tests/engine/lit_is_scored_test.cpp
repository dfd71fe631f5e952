// SPDX-License-Identifier: GPL-3.0-or-later
// What the player sees is what is scored: the paths on which the gold cells,
// the list a spin is scored against and the tally could part ways, each in
// the game modes it touches. Every Table test also checks the rules after
// each event (PlayCheck); these drive the paths that once broke them.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/bet_tally.h"
#include "engine/engine.h"
#include "engine/play_check.h"
#include "tests/engine/engine_setup.h"
#include "tests/engine/table_fixture.h"

namespace kelvora {
namespace {

using testing::Table;

// The tests play whole spins through the user's entry points and compare three views of the same
// bet: the gold cells from lit(), the numbers in Prediction_List, and the BetTally that scores
// them. LitIsScored supplies the helpers for this, and most of its tests take a snapshot, play or
// undo a spin, then compare against the snapshot. Money reuses them at the edges of the 64-bit
// range, where a refused spin must leave everything as it stood. The last test feeds a BetTally
// directly, without an engine.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

class LitIsScored : public Table {
 protected:
  // With the status refresh tied to events instead of a timer of its own, each clock step taken
  // during a run belongs to that run, so ticks can be counted.
  LitIsScored() { engine.setStatusRefresh(StatusRefresh::AfterEachEvent); }
  // Selecting the mode that is already set is no change and would not return true, so it is
  // skipped. A failed ASSERT here leaves only this helper, not the calling test.
  void choose(int mode) {
    if (engine.Game_Mode.itemIndex() != mode) {
      ASSERT_TRUE(engine.userSelect(engine.Game_Mode, mode));
    }
  }
  std::vector<int> proposal() const { return numbersOf(engine.Prediction_List); }
  // A square's line can list a number twice while its cell lights once. Sorting first matters
  // twice over: std::unique drops only neighbouring repeats, and lit() comes in ascending order.
  std::vector<int> distinctProposal() const {
    std::vector<int> numbers = sorted(proposal());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
  }
};

TEST_F(LitIsScored, AnUndoWaitsForTheLightsAtEveryTickInEveryMode) {
  for (int mode = 0; mode <= 3; ++mode) {
    SCOPED_TRACE("game mode " + std::to_string(mode));
    choose(mode);
    spins({1, 2, 3, 4, 5, 6});
    ASSERT_TRUE(engine.userClickNumber(7));
    int ticks = 0;
    // The limit is a point on the clock, not a duration: a run that never unlocks makes runNext
    // fail after ten seconds of virtual time instead of looping for ever.
    const int64_t limit = clock.nowMs() + 10'000;
    while (engine.inputLocked()) {
      EXPECT_FALSE(engine.userClick(engine.Undo)) << "at tick " << ticks;
      ASSERT_TRUE(clock.runNext(limit));
      ++ticks;
    }
    // Without a single locked tick the loop above would have checked nothing.
    EXPECT_GT(ticks, 0);
    EXPECT_EQ(lit(), distinctProposal());
    const std::vector<std::string> log = engine.NumbersList.lines();
    ASSERT_TRUE(engine.userClick(engine.Undo));  // once the lights are done
    EXPECT_EQ(engine.NumbersList.count() + 1, static_cast<int>(log.size()));
    EXPECT_EQ(lit(), distinctProposal());
    ASSERT_TRUE(engine.userClick(engine.Reset_Bets));
  }
}

TEST_F(LitIsScored, AnUndoneSpinLeavesTheTallyAndTheLog) {
  spins({1, 2, 3, 4, 5});
  // Taken before the losing spin, because the undo must bring back this very proposal for the
  // number to be a hit again.
  const int hit = proposal().front();
  const BetTally before = engine.tally();
  spin(missingNumber());  // a live loss of 18 numbers at bet 1
  ASSERT_EQ(engine.tally().liveBets(), 1);
  ASSERT_EQ(engine.tally().netResult(), -18);
  ASSERT_TRUE(engine.userClick(engine.Undo));
  EXPECT_EQ(engine.tally(), before) << "as before the undone spin";
  spin(hit);
  EXPECT_EQ(engine.tally().liveBets(), 1);
  EXPECT_EQ(engine.tally().hits(), 1);
  // A hit pays 36 and the 18 lit numbers cost 18. Had the undone loss stayed in the tally, the
  // result would be -18 + 18 = 0 over two live bets.
  EXPECT_EQ(engine.tally().netResult(), 36 - 18);
  EXPECT_EQ(engine.NumbersList.lines(),
            (std::vector<std::string>{"1", "2", "3", "4", "5", std::to_string(hit)}));
}

TEST_F(LitIsScored, ABetOnNothingIsNoBet) {
  struct Case {
    const char* name;
    // Each step runs inside the loop below, after a lit run in mode 0, and must end with every
    // gold cell dark.
    std::function<void()> leaveNothingLit;
  } cases[] = {
      {"entering Sequential 3.2 after a lit run", [&] { choose(2); }},
      {"a Reset inside Sequential 3.2",
       [&] {
         choose(2);
         spin(8);
         ASSERT_FALSE(lit().empty());
         ASSERT_TRUE(engine.userClick(engine.Reset_Bets));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    choose(0);
    spins({1, 2, 3, 4, 5});
    ASSERT_FALSE(lit().empty());
    c.leaveNothingLit();
    ASSERT_TRUE(lit().empty());
    // The flag stays at 1 though nothing is lit, which is the point of both cases: a tally that
    // went by Bet_Active alone would book the next spin as a lost bet.
    ASSERT_EQ(engine.Bet_Active, 1);
    const BetTally before = engine.tally();
    spin(6);
    EXPECT_EQ(engine.tally().liveBets(), before.liveBets());
    EXPECT_EQ(engine.tally().missesInARow(), before.missesInARow());
    EXPECT_EQ(engine.tally().staked(), before.staked());
    // The spin itself is still counted; only the betting figures stand still.
    EXPECT_EQ(engine.tally().spinsScored(), before.spinsScored() + 1);
  }
}

TEST_F(LitIsScored, AReplayAfterALongSequenceScoresOnlyTheEighteenItLights) {
  choose(2);
  ASSERT_TRUE(engine.userSelect(engine.Mode3_Reset, 2));  // "Manual"
  ASSERT_TRUE(engine.userSetValue(engine.Increase_Till, 35));
  // The first four spins draw nothing and each later one adds a number, so 39 spins give exactly
  // 35. "Manual" keeps a hit along the way from starting the sequence again.
  for (int i = 0; i < 39; ++i) spin(i % 37);
  ASSERT_EQ(engine.Prediction_List.count(), 35);
  const std::vector<int> sequence = proposal();
  choose(0);
  ASSERT_TRUE(engine.userSetChecked(engine.Fixed_Matrix, true));
  spin(sequence.front());  // a hit: the same numbers are lit again
  ASSERT_EQ(engine.Last_Spin_Won, 1);
  // The replay cuts the list itself to its first 18 entries, so the list that is scored cannot be
  // longer than what is lit.
  EXPECT_EQ(proposal(), std::vector<int>(sequence.begin(), sequence.begin() + 18));
  EXPECT_EQ(lit(), distinctProposal());

  const int dark = sequence.back();  // listed in the sequence, not among the 18
  const BetTally before = engine.tally();
  spin(dark);
  // Scored against the old list of 35, this number would have counted as a hit.
  EXPECT_EQ(engine.Last_Spin_Won, 0);
  EXPECT_EQ(engine.tally().hits(), before.hits());
  EXPECT_EQ(engine.tally().liveBets(), before.liveBets() + 1);
}

TEST_F(LitIsScored, UndosNeverGrowASequencePastItsBound) {
  choose(2);
  ASSERT_TRUE(engine.userSelect(engine.Mode3_Reset, 2));  // "Manual": no reset on a hit
  ASSERT_TRUE(engine.userSetValue(engine.Increase_Till, 9));
  for (int i = 0; i < 14; ++i) spin(5);
  ASSERT_EQ(engine.Prediction_List.count(), 9);
  // A full sequence draws nothing on a spin, so every undo has to give back the same nine;
  // repeated rounds also expose a drift that builds up slowly.
  for (int round = 0; round < 40; ++round) {
    spin(round % 2 == 0 ? 6 : 7);
    ASSERT_TRUE(engine.userClick(engine.Undo));
    ASSERT_EQ(engine.Prediction_List.count(), 9) << "round " << round;
    ASSERT_EQ(engine.Sequence_Length, 9) << "round " << round;
    ASSERT_EQ(lit(), distinctProposal()) << "round " << round;
  }
}

// A hit that brings the balance back starts a new sequence with a full pool;
// its undo brings the old sequence back, and none of its numbers may be
// drawn into it again from that pool.
TEST_F(LitIsScored, ASequenceBroughtBackByAnUndoNeverDrawsItsNumbersAgain) {
  choose(2);  // "+ OR =": a new sequence once the balance is back at its start
  spins({1, 2, 3, 4});
  for (int i = 0; i < 6; ++i) spin(missingNumber());
  const std::vector<int> sequence = proposal();
  ASSERT_EQ(sequence.size(), 6u);
  // The five earlier live spins cost 1 + 2 + 3 + 4 + 5 = 15. This one stakes 6 and wins 36, which
  // puts the balance 15 above its start and triggers the reset.
  spin(sequence.front());  // the hit brings the balance back above its start
  ASSERT_EQ(engine.Sequence_Length, 1) << "a new sequence";
  ASSERT_TRUE(engine.userClick(engine.Undo));
  ASSERT_EQ(proposal(), sequence);
  // Twelve draws take the six numbers to the default bound of 18, enough for a pool that still
  // held the old six to give itself away.
  for (int i = 0; i < 12; ++i) spin(missingNumber());
  EXPECT_EQ(proposal().size(), 18u);
  EXPECT_EQ(distinctProposal().size(), proposal().size()) << "a number drawn twice";
}

TEST_F(LitIsScored, AGameModeChangeWithdrawsTheUndoOfTheOtherGame) {
  spins({1, 2, 3, 4, 5, 6});
  ASSERT_TRUE(engine.Undo.visible());
  choose(2);
  EXPECT_FALSE(engine.Undo.visible());
  EXPECT_FALSE(engine.userClick(engine.Undo));
  spin(7);
  EXPECT_TRUE(engine.Undo.visible());
}

// ---- Money that never wraps ----

class Money : public LitIsScored {};

TEST_F(Money, ASumPastThe64BitRangeRefusesTheSpinAndChangesNothing) {
  struct Case {
    const char* name;
    int mode;
    // Applied only after the opening spins, so those play at ordinary amounts. A hit credits 36
    // times the stake: even at stake 1, kMax - 35 would end one past kMax. A stake of kMax / 35
    // already overflows in the multiplication. The debit needs six numbers at stake 1, since kMin
    // + 5 - 6 is one below kMin; the cases share one engine, so by then the four opening spins
    // without a draw are long past.
    testing::EngineSetup edge;
    bool spinHits;
    const char* figure;
  } cases[] = {
      {"a credit to Balance_Amount", 0, {.Balance_Amount = kMax - 35}, true, "Balance_Amount"},
      {"a credit to Balance_Peak", 0, {.Balance_Peak = kMax - 35}, true, "Balance_Peak"},
      {"36 stakes", 1, {.Stake = kMax / 35}, true, "Balance_Amount"},
      {"the debit of a sequence", 2, {.Balance_Amount = kMin + 5}, false, "Balance_Amount"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::EngineSetup{.Balance_Amount = 100000, .Balance_Peak = 100000, .Stake = 1}.applyTo(
        engine);
    choose(c.mode);
    spins({1, 2, 3, 4, 5, 6});
    ASSERT_FALSE(proposal().empty());
    c.edge.applyTo(engine);
    const std::vector<std::string> log = engine.NumbersList.lines();
    const std::string newest = engine.Num[1].caption();
    const int spinCount = engine.Spin_Count;
    const BetTally tally = engine.tally();
    const int64_t amount = engine.Balance_Amount, peak = engine.Balance_Peak;
    errors.clear();

    // The click counts as taken even though the spin is refused; the refusal shows in the error
    // list.
    EXPECT_TRUE(engine.userClickNumber(c.spinHits ? proposal().front() : missingNumber()));
    EXPECT_EQ(errors,
              std::vector<std::string>{"The spin was not entered: " + std::string(c.figure) +
                                       " would pass the largest amount the program "
                                       "can hold"});
    EXPECT_FALSE(engine.inputLocked());
    EXPECT_EQ(engine.NumbersList.lines(), log);
    EXPECT_EQ(engine.Num[1].caption(), newest);
    EXPECT_EQ(engine.Spin_Count, spinCount);
    EXPECT_EQ(engine.tally(), tally);
    // Both balances are compared in every case, so a refusal over Balance_Peak also proves that
    // Balance_Amount was not credited first.
    EXPECT_EQ(engine.Balance_Amount, amount);
    EXPECT_EQ(engine.Balance_Peak, peak);
    errors.clear();
  }
}

// Whether the sum fails as the spin is scored (its cost, its payout) or as
// the tally adds it up, the tally is left as it was.
TEST(BetTallyMoney, ASumPastThe64BitRangeLeavesTheTallyAsItWas) {
  // A live bet of `bet` on the numbers 0 to lit - 1, spun as a hit (0) or a miss.
  struct Bet {
    int64_t bet;
    int lit;
    bool hit;
  };
  auto live = [](int64_t bet, int lit, bool hit) { return Bet{bet, lit, hit}; };
  auto scored = [](const Bet& b) {
    return scoredSpin(b.hit ? 0 : b.lit, (uint64_t{1} << b.lit) - 1, b.bet, true);
  };
  struct Case {
    const char* name;
    std::vector<Bet> before;
    Bet last;
    const char* figure;
  } cases[] = {
      {"the cost of one bet", {}, live(kMax / 10, 18, false), "the amount staked"},
      {"the amount staked",
       {live(kMax / 2, 1, false)},
       live(kMax / 2 + 2, 1, false),
       "the amount staked"},
      {"what a hit pays", {}, live(kMax / 30, 1, true), "the net result"},
      {"the net result", {live(kMax / 37, 1, true)}, live(kMax / 37, 1, true), "the net result"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BetTally tally;
    for (const Bet& bet : c.before) tally.add(scored(bet));
    const BetTally before = tally;
    try {
      tally.add(scored(c.last));
      ADD_FAILURE() << "no error";
    } catch (const MoneyRangeError& error) {
      EXPECT_NE(std::string(error.what()).find(c.figure), std::string::npos) << error.what();
    }
    EXPECT_EQ(tally, before);
  }
}

// The play check holds the tally to the bet the player saw: a live bet that
// the tally counted at another bet than the one shown when the spin came is
// a broken rule, and the bet as it was shown is none.
TEST(PlayCheckMoney, ALiveBetCountedAtAnotherBetThanTheOneShownIsBroken) {
  struct Session {
    VirtualScheduler clock{1'700'000'000'000};
    Engine engine{clock};
    void spin(int n) {
      ASSERT_TRUE(engine.userClickNumber(n));
      while (engine.inputLocked() && clock.runNext(clock.nowMs() + 10'000)) {
      }
    }
  } shown, counted;
  ASSERT_TRUE(counted.engine.userSetValue(counted.engine.Initial_Bet, 2));
  for (int n : {1, 2, 3, 4, 5}) {
    shown.spin(n);
    counted.spin(n);
  }
  ASSERT_EQ(shown.engine.Act_Number.shown(), counted.engine.Act_Number.shown())
      << "both drew the same proposal";
  ASSERT_EQ(std::popcount(shown.engine.Act_Number.shown()), 18);

  PlayCheck fair, unfair;
  EXPECT_EQ(fair.afterEvent(shown.engine), std::nullopt);
  EXPECT_EQ(unfair.afterEvent(shown.engine), std::nullopt);
  shown.spin(6);
  counted.spin(6);
  EXPECT_EQ(fair.afterEvent(shown.engine), std::nullopt);
  const std::optional<std::string> broken = unfair.afterEvent(counted.engine);
  ASSERT_TRUE(broken);
  EXPECT_NE(broken->find("as costing 36"), std::string::npos) << *broken;
  EXPECT_NE(broken->find("the bet of 1 on the 18 numbers lit costs 18"), std::string::npos)
      << *broken;
}

}  // namespace
}  // namespace kelvora
