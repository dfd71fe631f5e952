// SPDX-License-Identifier: GPL-3.0-or-later
// The four game modes, each playing whole spins: "Equal field (3.2)" draws
// six numbers from each third, "Sequential 3.2" grows a sequence by one
// number a spin and pays for it, "TESSARIN-3" proposes a relation square's
// line; and switching between them between spins.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/game_rules.h"
#include "tests/engine/engine_setup.h"
#include "tests/engine/table_fixture.h"

namespace kelvora {
namespace {

using testing::ExpectedRun;
using testing::Table;

// The fields of a square's line that end in ";", as numbers, repeats included.
std::vector<int> squareFields(const std::string& line) {
  std::vector<int> fields;
  size_t begin = 0;
  for (size_t end = line.find(';'); end != std::string::npos; end = line.find(';', begin)) {
    fields.push_back(std::stoi(line.substr(begin, end - begin)));
    begin = end + 1;
  }
  return fields;
}

class Mode : public Table {
 protected:
  // Only the runs' own timers tick: the 10 ms status refresh follows events instead.
  Mode() { engine.setStatusRefresh(StatusRefresh::AfterEachEvent); }
  void choose(int mode) { ASSERT_TRUE(engine.userSelect(engine.Game_Mode, mode)); }
  // A spin whose run is left to the test.
  void enter(int n) { ASSERT_TRUE(engine.userClickNumber(n)) << "cell " << n << " takes no click"; }
  std::vector<int> proposal() const { return numbersOf(engine.Prediction_List); }
  std::vector<int> outlined() const {
    std::vector<int> numbers;
    for (int n = 0; n < kNumbers; ++n)
      if (engine.lastNumber(n)->visible()) numbers.push_back(n);
    return numbers;
  }
  // A number of the proposal (a hit) and one outside it (a miss).
  int hit() const { return proposal().front(); }
  int miss() const { return missingNumber(); }
};

// ---- "Equal field (3.2)" ----

using EqualField = Mode;

TEST_F(EqualField, ARunDrawsSixNumbersFromEachThirdInTurnAndUnlocksOnItsNineteenthTick) {
  choose(1);
  spins({1, 2, 3, 4});
  const int64_t start = clock.nowMs();
  enter(5);
  EXPECT_TRUE(engine.Timer_Classic.enabled());
  EXPECT_FALSE(engine.Timer_Mode2.enabled());
  // The first run starts with the timer's load interval of 60 ms.
  const ExpectedRun run = testing::expectedRun(
      start, 60,
      {testing::numberRange(0, 12), testing::numberRange(13, 24), testing::numberRange(25, 36)});

  for (int tick = 1; tick <= 18; ++tick) ASSERT_TRUE(clock.runNext(run.endMs)) << tick;
  EXPECT_TRUE(engine.inputLocked()) << "locked until the 19th tick";
  EXPECT_EQ(engine.ProgressBar.progress(), 18);
  EXPECT_EQ(engine.Timer_Classic.tag(), 18);
  ASSERT_TRUE(clock.runNext(run.endMs));
  EXPECT_FALSE(engine.inputLocked());
  EXPECT_EQ(clock.nowMs(), run.endMs);
  EXPECT_EQ(engine.ProgressBar.progress(), 0);
  EXPECT_EQ(engine.Timer_Classic.tag(), 0);
  EXPECT_FALSE(engine.Timer_Classic.enabled());
  EXPECT_EQ(engine.Timer_Classic.interval(), run.lastInterval);

  EXPECT_EQ(proposal(), run.numbers);
  EXPECT_EQ(lit(), sorted(run.numbers));
  int thirds[3] = {};
  for (int n : run.numbers) ++thirds[n <= 12 ? 0 : n <= 24 ? 1 : 2];
  EXPECT_EQ(thirds[0], 6);
  EXPECT_EQ(thirds[1], 6);
  EXPECT_EQ(thirds[2], 6);
  EXPECT_EQ(engine.Classic_Numbers_Cur1.count(), 7);
  EXPECT_EQ(engine.Classic_Numbers_Cur2.count(), 6);
  EXPECT_TRUE(errors.empty());
}

TEST_F(EqualField, FixedMatrixReplaysTheSetAfterAHitAndAMissDrawsAnew) {
  choose(1);
  ASSERT_TRUE(engine.userSetChecked(engine.Fixed_Matrix, true));
  spins({1, 2, 3, 4, 5});
  const std::vector<int> first = proposal();
  spin(hit());
  EXPECT_EQ(proposal(), first) << "a hit replays the same numbers in the same order";
  EXPECT_EQ(lit(), sorted(first));
  EXPECT_TRUE(engine.Fixed_Matrix.enabled()) << "Fixed Matrix applies to this mode";
  spin(miss());
  EXPECT_NE(proposal(), first);
}

// ---- "Sequential 3.2" ----

class Sequence : public Mode {
 protected:
  Sequence() { choose(2); }
};

TEST_F(Sequence, GrowsOneLitNumberASpinOutlinedFromTheSecondUntilItIsFull) {
  ASSERT_TRUE(engine.userSetValue(engine.Increase_Till, 9));
  spins({1, 2, 3, 4});
  std::vector<int> sequence;
  for (int length = 1; length <= 11; ++length) {
    if (length == 1)
      spin(5);
    else
      spin(miss());
    const int expected = std::min(length, 9);
    ASSERT_EQ(engine.Sequence_Length, expected) << "spin " << length;
    const std::vector<int> now = proposal();
    ASSERT_EQ(static_cast<int>(now.size()), expected);
    // The sequence keeps its numbers and adds the newest at the end.
    EXPECT_TRUE(std::equal(sequence.begin(), sequence.end(), now.begin())) << "spin " << length;
    EXPECT_EQ(lit(), sorted(now)) << "every number of the sequence is lit";
    EXPECT_EQ(std::set<int>(now.begin(), now.end()).size(), now.size()) << "no repeats";
    const std::vector<int> outline =
        length >= 2 && length <= 9 ? std::vector<int>{now.back()} : std::vector<int>{};
    EXPECT_EQ(outlined(), outline) << "spin " << length;
    EXPECT_FALSE(engine.inputLocked());
    sequence = now;
  }
  EXPECT_EQ(engine.Sequential_Numbers_Cur.count(), 37 - 9);
  EXPECT_EQ(engine.Bet_Active, 1);
}

// The sequence climbs a stake table of its own: the Betting System, which
// would do nothing, is off in this mode, after every run too, and back on in
// the others.
TEST_F(Sequence, TurnsTheBettingSystemOffUntilAnotherModeIsChosen) {
  EXPECT_FALSE(engine.Betting_System.enabled());
  spins({1, 2, 3, 4, 5});
  EXPECT_FALSE(engine.Betting_System.enabled()) << "after the run";
  for (int mode : {0, 3, 1}) {
    choose(mode);
    EXPECT_TRUE(engine.Betting_System.enabled()) << "mode " << mode;
    spin(miss());
    EXPECT_TRUE(engine.Betting_System.enabled()) << "mode " << mode << ", after the run";
  }
}

// The stakes of each live spin leave both balances and a hit brings back 36
// times the stake, to the unit.
TEST_F(Sequence, DebitsTheStakeOnEveryNumberAndCreditsEachHit) {
  ASSERT_TRUE(engine.userSelect(engine.Mode3_Reset, 2));  // "Manual": no reset meddles
  spins({1, 2, 3, 4, 5});                                 // the first number of the sequence
  EXPECT_EQ(engine.Balance_Amount, 100000) << "nothing was staked before the sequence";
  spin(miss());  // one number staked and lost
  EXPECT_EQ(engine.Balance_Amount, 99999);
  EXPECT_EQ(engine.Balance_Peak, 99999);
  spin(miss());  // two staked and lost
  EXPECT_EQ(engine.Balance_Amount, 99997);
  ASSERT_EQ(engine.Sequence_Length, 3);
  spin(hit());  // three staked, one of them hit
  EXPECT_EQ(engine.Balance_Amount, 99997 - 3 + 36);
  EXPECT_EQ(engine.Balance_Peak, 99997 - 3 + 36);

  ASSERT_TRUE(engine.userSetValue(engine.Initial_Bet, 5));  // a new sequence at 5
  spin(miss());
  ASSERT_EQ(engine.Sequence_Length, 1);
  const int64_t before = engine.Balance_Amount;
  spin(hit());
  EXPECT_EQ(engine.Balance_Amount, before - 5 + 36 * 5);
}

// Once the sequence is full, the stake climbs as the progression's worked
// sequence gives it: L, L, W to 2; L, W stays; L, L, W to 4.
TEST_F(Sequence, TheStakeClimbsOnceTheSequenceIsFull) {
  ASSERT_TRUE(engine.userSelect(engine.Mode3_Reset, 2));
  ASSERT_TRUE(engine.userSetValue(engine.Increase_Till, 9));
  spins({1, 2, 3, 4, 5});
  while (engine.Sequence_Length < 9) spin(miss());
  const struct {
    char result;
    const char* bet;
  } steps[] = {{'L', "1"}, {'L', "1"}, {'W', "2"}, {'L', "2"},
               {'W', "2"}, {'L', "2"}, {'L', "2"}, {'W', "4"}};
  int k = 0;
  for (const auto& step : steps) {
    spin(step.result == 'W' ? hit() : miss());
    EXPECT_EQ(engine.Bet.caption(), step.bet) << "step " << k;
    EXPECT_EQ(engine.Stake, std::stoll(step.bet)) << "step " << k;
    ++k;
  }
  EXPECT_EQ(engine.Sequence_Length, 9);
  EXPECT_EQ(engine.Progression_Step, 2);
}

// A spin's reset rule looks at the balance once the spin is paid: "+ OR ="
// starts a new sequence when it is back at its start, "ONLY +" only above
// it, "Manual" never.
TEST_F(Sequence, EachResetRuleStartsANewSequenceWhenItsBalanceIsReached) {
  struct Case {
    int rule;
    int64_t afterSpin;  // the balance after the spin's debit and credit, from its start
    bool resets;
  } cases[] = {{0, 0, true}, {0, 1, true},   {0, -1, false}, {1, 0, false},
               {1, 1, true}, {1, -1, false}, {2, 1, false},  {2, 0, false}};
  for (const Case& c : cases) {
    VirtualScheduler cl(kStartMs);
    Engine e(cl);
    ASSERT_TRUE(e.userSelect(e.Game_Mode, 2));
    e.userSelect(e.Mode3_Reset, c.rule);
    ASSERT_EQ(e.Mode3_Reset.itemIndex(), c.rule);
    auto play = [&](int n) {
      e.userClickNumber(n);
      cl.advanceBy(1000);
    };
    auto miss = [&e] {  // a number outside the sequence
      for (int n = 0;; ++n) {
        bool in = false;
        for (int i = 0; i < e.Prediction_List.count(); ++i)
          in = in || e.Prediction_List.line(i) == std::to_string(n);
        if (!in) return n;
      }
    };
    for (int n : {1, 2, 3, 4, 5}) play(n);
    play(miss());
    play(miss());
    const int length = e.Sequence_Length;
    ASSERT_EQ(length, 3);
    // A losing spin that leaves the balance where the case wants it.
    testing::EngineSetup{.Balance_Amount = 100000 + c.afterSpin + length}.applyTo(e);
    play(miss());
    const std::string name = e.Mode3_Reset.text() + " at " + std::to_string(c.afterSpin);
    EXPECT_EQ(e.Sequence_Length, c.resets ? 1 : length + 1) << name;
    EXPECT_EQ(e.Balance_Amount, c.resets ? 100000 : 100000 + c.afterSpin) << name;
    EXPECT_EQ(e.Prediction_List.count(), e.Sequence_Length) << name;
  }
}

TEST_F(Sequence, AnUndoInTheMiddleTakesTheNewestNumberBackButNotIntoThePool) {
  ASSERT_TRUE(engine.userSelect(engine.Mode3_Reset, 2));
  spins({1, 2, 3, 4, 5});
  spin(miss());
  spin(miss());
  ASSERT_EQ(engine.Sequence_Length, 3);
  const std::vector<int> beforeSpin = proposal();
  const int64_t balance = engine.Balance_Amount;
  spin(miss());
  ASSERT_EQ(engine.Sequence_Length, 4);
  const int drawn = proposal().back();

  ASSERT_TRUE(engine.userClick(engine.Undo));
  EXPECT_EQ(engine.Sequence_Length, 3);
  EXPECT_EQ(proposal(), beforeSpin);
  EXPECT_EQ(lit(), sorted(beforeSpin));
  EXPECT_EQ(engine.Balance_Amount, balance) << "the undone spin's stakes come back";
  const std::vector<int> pool = numbersOf(engine.Sequential_Numbers_Cur);
  EXPECT_EQ(std::count(pool.begin(), pool.end(), drawn), 0) << "the drawn number stays out";

  spin(miss() == engine.CurrentNum.tag() ? 36 : miss());
  EXPECT_EQ(engine.Sequence_Length, 4);
  EXPECT_EQ(engine.Prediction_List.count(), 4);
  EXPECT_EQ(engine.Balance_Amount, balance - 3);
}

TEST_F(Sequence, AnEmptyPoolIsRefilledWithWhatTheSequenceLacks) {
  ASSERT_TRUE(engine.userSelect(engine.Mode3_Reset, 2));
  spins({1, 2, 3, 4, 5});
  spin(miss());
  ASSERT_EQ(engine.Sequence_Length, 2);
  const std::vector<int> sequence = proposal();
  engine.Sequential_Numbers_Cur.clear();  // as many undos would leave it
  spin(miss());
  ASSERT_EQ(engine.Sequence_Length, 3);
  std::vector<int> all = numbersOf(engine.Sequential_Numbers_Cur);
  all.push_back(proposal().back());
  all.insert(all.end(), sequence.begin(), sequence.end());
  EXPECT_EQ(sorted(all), testing::numberRange(0, 36));
  const std::vector<int> pool = numbersOf(engine.Sequential_Numbers_Cur);
  EXPECT_TRUE(std::is_sorted(pool.begin(), pool.end())) << "refilled in ascending order";
}

// ---- "TESSARIN-3" ----

class Tessarin : public Mode {
 protected:
  Tessarin() { choose(3); }
};

TEST_F(Tessarin, ASpinLightsItsSquareLineOneNumberATickAndKeepsTheDistinctOnes) {
  testing::EngineSetup{.Square_Table = 2}.applyTo(engine);
  spins({1, 2, 3, 4});
  enter(27);  // Square2 row 27: 20 fields, 11, 16 and 28 twice each
  EXPECT_EQ(proposal(), squareFields(engine.Square2.line(27)));
  EXPECT_TRUE(engine.SquareTimer.enabled());
  int ticks = 0;
  while (engine.inputLocked() && clock.runNext(clock.nowMs() + 1000)) ++ticks;
  EXPECT_EQ(ticks, 20);
  EXPECT_EQ(engine.Prediction_List.count(), 17);
  EXPECT_EQ(engine.Sequence_Length, 17);
  EXPECT_EQ(lit(), sorted(proposal()));
  EXPECT_EQ(lit().size(), 17u);
  EXPECT_EQ(engine.Square_Tick, 0);
  EXPECT_EQ(engine.ProgressBar.progress(), 0);
  EXPECT_EQ(engine.ProgressBar.maxValue(), 19);
  EXPECT_FALSE(engine.Fixed_Matrix.enabled()) << "Fixed Matrix stays off after the run";
  EXPECT_FALSE(engine.inputLocked());
}

TEST_F(Tessarin, ALostLiveBetMovesToTheNextSquareBeforeTheProposal) {
  spins({1, 2, 3, 4, 5});  // Square1's line of 5, lit as a live bet
  ASSERT_EQ(proposal(), squareFields(engine.Square1.line(5)));
  ASSERT_EQ(engine.Bet_Active, 1);
  const int n = miss();
  spin(n);
  EXPECT_EQ(engine.Square_Table, 2);
  EXPECT_EQ(engine.Bet.caption(), "2");
  std::vector<int> fields = squareFields(engine.Square2.line(n));
  std::vector<int> distinct;
  for (int f : fields)
    if (std::find(distinct.begin(), distinct.end(), f) == distinct.end()) distinct.push_back(f);
  EXPECT_EQ(proposal(), distinct);

  spin(hit());  // a win keeps the square
  EXPECT_EQ(engine.Square_Table, 2);
}

TEST_F(Tessarin, BelowTheSafeLevelTheRunStaysDarkButTheProposalStands) {
  ASSERT_TRUE(engine.userSetPosition(engine.SafeLevel, 3));
  spins({1, 2, 3, 4, 9});
  EXPECT_TRUE(lit().empty());
  EXPECT_EQ(engine.Bet_Active, 0);
  EXPECT_EQ(engine.Sequence_Length, engine.Prediction_List.count());
  EXPECT_GT(engine.Prediction_List.count(), 0);
  EXPECT_FALSE(engine.Fixed_Matrix.enabled());
  EXPECT_FALSE(engine.userSetChecked(engine.Fixed_Matrix, true));
}

// ---- Switching ----

TEST_F(Mode, SwitchingBetweenSpinsPlaysEachModeFromTheNextSpin) {
  spins({1, 2, 3, 4, 5});
  ASSERT_EQ(engine.Prediction_List.count(), 18);

  choose(1);
  spin(miss());
  EXPECT_EQ(engine.Prediction_List.count(), 18);
  int low = 0;
  for (int n : proposal()) low += n <= 12 ? 1 : 0;
  EXPECT_EQ(low, 6) << "six of the first third";

  choose(2);  // a sequence of its own, not the last proposal
  EXPECT_EQ(engine.Prediction_List.count(), 0);
  EXPECT_TRUE(lit().empty());
  EXPECT_EQ(engine.Sequence_Length, 0);
  EXPECT_TRUE(engine.Panel1.visible());
  spin(7);
  EXPECT_EQ(engine.Sequence_Length, 1);
  spin(miss());
  EXPECT_EQ(engine.Sequence_Length, 2);
  EXPECT_EQ(outlined().size(), 1u);

  choose(3);
  EXPECT_TRUE(outlined().empty()) << "the sequence's outline goes with its mode";
  EXPECT_FALSE(engine.Panel1.visible());
  EXPECT_FALSE(engine.Fixed_Matrix.enabled());
  const int n = miss();
  spin(n);
  EXPECT_EQ(proposal().front(), n) << "the spun number's square line";

  choose(0);
  EXPECT_TRUE(engine.Fixed_Matrix.enabled());
  spin(miss());
  EXPECT_EQ(engine.Prediction_List.count(), 18);
  EXPECT_FALSE(engine.Label25.visible());
  EXPECT_TRUE(errors.empty());
}

// ---- The table of rules ----

// What one session came to: everything play decides (the proposal, what is
// lit, the bet, the balances and the account of the bets).
struct Played {
  std::vector<std::string> proposal;
  uint64_t lit = 0;
  std::string bet;
  int64_t lowestBalance = 0;  // after any spin
  int64_t start = 0;          // the balance before the first
  int32_t square = 0;
  BetTally tally;
  bool operator==(const Played&) const = default;
};

// The same spins in game mode `mode`, a setting first given its value by
// `tweak` (before the mode is chosen, which may turn it off): five to start,
// then misses and hits of the proposal in a fixed pattern, so that a setting
// that counts makes a difference (two misses in a row climb a progression,
// a hit keeps a Fixed Matrix).
Played playSession(int mode, const std::function<void(Engine&)>& tweak) {
  VirtualScheduler clock{1'700'000'000'000};
  testing::RecordingHost host;
  Engine engine(clock, host);
  host.checked = &engine;
  tweak(engine);
  EXPECT_TRUE(engine.userSelect(engine.Game_Mode, mode) || mode == 0);
  const int64_t start = engine.Balance_Amount;
  int64_t lowest = start;
  auto spin = [&](int n) {
    EXPECT_TRUE(engine.userClickNumber(n)) << n;
    while (engine.inputLocked() && clock.runNext(clock.nowMs() + 10'000)) {
    }
    lowest = std::min(lowest, engine.Balance_Amount);
  };
  for (int n : {1, 2, 3, 4, 5}) spin(n);
  for (const bool hit : {false, false, true, false, false, true, true, false, true, false}) {
    const std::vector<std::string> lines = engine.Prediction_List.lines();
    int n = 0;
    if (hit && !lines.empty()) {
      n = std::stoi(lines.front());
    } else {
      while (std::find(lines.begin(), lines.end(), std::to_string(n)) != lines.end()) ++n;
    }
    spin(n);
  }
  EXPECT_EQ(host.brokenRules, std::vector<std::string>{});
  EXPECT_EQ(host.errors, std::vector<std::string>{});
  return {engine.Prediction_List.lines(),
          engine.Act_Number.shown(),
          engine.Bet.caption(),
          lowest,
          start,
          engine.Square_Table,
          engine.tally()};
}

TEST(GameRules, ThereIsARowForEachGameMode) {
  VirtualScheduler clock{0};
  const Engine engine(clock);
  EXPECT_EQ(kGameRules.size(), engine.Game_Mode.items().size());
}

// A setting that a mode's row says applies changes what is played; one it
// says is inert or off changes nothing. And the balances pay for the stakes
// only in a mode that debits them.
TEST(GameRules, EachModeReadsTheSettingsItsRowSaysApply) {
  struct Setting {
    const char* name;
    SettingUse GameRules::*use;
    std::function<void(Engine&)> tweak;
  } settings[] = {
      {"Fixed Matrix", &GameRules::fixedMatrix,
       [](Engine& e) { EXPECT_TRUE(e.userSetChecked(e.Fixed_Matrix, true)); }},
      {"Safe Level", &GameRules::safeLevel,
       [](Engine& e) { EXPECT_TRUE(e.userSetPosition(e.SafeLevel, 3)); }},
      {"Betting System", &GameRules::bettingSystem,
       [](Engine& e) { EXPECT_TRUE(e.userSelect(e.Betting_System, Engine::kDonald)); }},
  };
  for (const GameRules& rules : kGameRules) {
    const Played plain = playSession(rules.item, [](Engine&) {});
    for (const Setting& setting : settings) {
      const bool applies = rules.*setting.use == SettingUse::kApplies;
      EXPECT_EQ(playSession(rules.item, setting.tweak) != plain, applies)
          << setting.name << " in mode " << rules.item;
    }
    // The first live bet misses: only stakes debited take the balance below its start.
    EXPECT_EQ(plain.lowestBalance < plain.start, rules.debitsStakes) << "mode " << rules.item;
  }
}

}  // namespace
}  // namespace kelvora
