// SPDX-License-Identifier: GPL-3.0-or-later
// The undo of the last spin: what it puts back, what it leaves, the history
// strip, the withdrawn cell and the offer of undo; and the redo that brings
// the spin back.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/engine/engine_setup.h"
#include "tests/engine/table_fixture.h"
#include "tests/support/engine_state.h"

namespace kelvora {
namespace {

using testing::Table;

class Undo : public Table {
 protected:
  void undo() { ASSERT_TRUE(engine.userClick(engine.Undo)) << "undo is not offered"; }
  bool offered() const { return engine.Undo.visible() && engine.Button_Back_Enabled.visible(); }
  // A number of the current proposal other than `except` (whose cell may be withdrawn).
  int proposedNumberOtherThan(int except) const {
    for (const std::string& line : engine.Prediction_List.lines())
      if (std::stoi(line) != except) return std::stoi(line);
    return -1;
  }
  std::vector<std::string> stripCaptions() const {
    std::vector<std::string> captions;
    for (size_t k = 1; k <= 11; ++k) captions.push_back(engine.Num[k].caption());
    return captions;
  }
  std::vector<Rgb> stripColors() const {
    std::vector<Rgb> colors;
    for (size_t k = 1; k <= 11; ++k) colors.push_back(engine.Num[k].color());
    return colors;
  }
};

TEST_F(Undo, ALosingSpinIsTakenBack) {
  spins({1, 2, 3, 4, 5});
  const std::vector<int> before = numbersOf(engine.Prediction_List);
  const int streak = engine.Loss_Streak;
  const int miss = missingNumber();
  spin(miss);
  ASSERT_EQ(engine.Bet.caption(), "2");
  ASSERT_EQ(engine.Progression_Step, 1);
  ASSERT_TRUE(offered());

  undo();
  EXPECT_EQ(numbersOf(engine.Prediction_List), before);
  EXPECT_EQ(lit(), sorted(before));
  EXPECT_EQ(engine.Light_Number, before.back());
  EXPECT_EQ(engine.Bet.caption(), "1");
  EXPECT_EQ(engine.Stake, 1);
  EXPECT_EQ(engine.Progression_Step, 0);
  EXPECT_EQ(engine.Balance_Amount, 100000);
  EXPECT_EQ(engine.Balance_Peak, 100000);
  EXPECT_EQ(engine.Loss_Streak, streak + 1);  // not part of the snapshot
  EXPECT_EQ(engine.Spin_Count, 0);
  EXPECT_FALSE(engine.Undo.visible());
  EXPECT_FALSE(engine.Button_Back_Enabled.visible());
  EXPECT_EQ(engine.NumbersList.count(), 5);  // the undone number leaves the log
  EXPECT_EQ(engine.CurrentNum.tag(), miss);
  // The undone number's cell is withdrawn, every other cell still takes a click.
  for (int n = 0; n < kNumbers; ++n)
    EXPECT_EQ(engine.flatButton(n)->visible(), n != miss) << "cell " << n;
  EXPECT_FALSE(engine.userClickNumber(miss));
}

TEST_F(Undo, AHitIsTakenBackAndTheNextHitPaysTheRestoredBet) {
  spins({1, 2, 3, 4, 5});
  spin(missingNumber());
  ASSERT_EQ(engine.Bet.caption(), "2");
  const std::vector<int> before = numbersOf(engine.Prediction_List);
  const int hit = proposedNumber();
  spin(hit);
  ASSERT_EQ(engine.Balance_Amount, 100036);  // 36 x Stake 1, whatever the bet shown
  ASSERT_EQ(engine.Bet.caption(), "1");

  undo();
  EXPECT_EQ(engine.Balance_Amount, 100000);
  EXPECT_EQ(engine.Balance_Peak, 100000);
  EXPECT_EQ(engine.Loss_Streak, 0);
  EXPECT_EQ(engine.Last_Spin_Won, 1);
  EXPECT_EQ(engine.Bet.caption(), "2");
  EXPECT_EQ(engine.Stake, 2);
  EXPECT_EQ(engine.Progression_Step, 1);
  EXPECT_EQ(numbersOf(engine.Prediction_List), before);

  spin(proposedNumberOtherThan(hit));
  EXPECT_EQ(engine.Balance_Amount, 100072);
  EXPECT_EQ(engine.Balance_Peak, 100072);
}

TEST_F(Undo, TheFifthSpinLeavesAnEmptySnapshot) {
  spins({1, 2, 3, 4, 5});
  ASSERT_EQ(engine.Bet_Active, 1);
  ASSERT_TRUE(offered());
  undo();
  EXPECT_EQ(engine.Prediction_List.count(), 0);
  EXPECT_TRUE(lit().empty());
  EXPECT_EQ(engine.Bet_Active, 1);  // never cleared by the undo
  EXPECT_EQ(engine.Loss_Streak, 0);
}

TEST_F(Undo, ADarkProposalComesBackLitAndLive) {
  spins({1, 2, 3, 4, 5});
  spin(missingNumber());  // a live loss: the bet goes to 2
  ASSERT_TRUE(engine.userSetPosition(engine.SafeLevel, 10));
  spin(missingNumber());  // the last live loss: 4; the next proposal is held back
  ASSERT_TRUE(lit().empty());
  ASSERT_EQ(engine.Bet_Active, 0);
  const std::vector<int> dark = numbersOf(engine.Prediction_List);
  spin(missingNumber());
  ASSERT_EQ(engine.Bet.caption(), "4");

  undo();
  EXPECT_EQ(numbersOf(engine.Prediction_List), dark);
  EXPECT_EQ(lit(), sorted(dark));  // without the Safe Level gate
  EXPECT_EQ(engine.Bet_Active, 1);
  EXPECT_EQ(engine.Stake, 4);

  spin(proposedNumberOtherThan(engine.CurrentNum.tag()));
  EXPECT_EQ(engine.Balance_Amount, 100000 + 36 * 4);
  EXPECT_EQ(engine.Balance_Peak, 100000 + 36 * 4);
  EXPECT_EQ(engine.Bet.caption(), "1");  // the restored live bet won
}

TEST_F(Undo, TheHistoryStripStepsBack) {
  spins({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  ASSERT_EQ(stripCaptions(),
            (std::vector<std::string>{"12", "11", "10", "9", "8", "7", "6", "5", "4", "3", "2"}));
  const std::vector<Rgb> colors = stripColors();

  undo();
  EXPECT_EQ(stripCaptions(),
            (std::vector<std::string>{"11", "10", "9", "8", "7", "6", "5", "4", "3", "2", "2"}));
  std::vector<Rgb> once(colors.begin() + 1, colors.end());
  once.push_back(colors.back());
  EXPECT_EQ(stripColors(), once);

  // The control is hidden now; a second undo is only reachable in code.
  engine.Undo.Click();
  EXPECT_EQ(stripCaptions(),
            (std::vector<std::string>{"10", "9", "8", "7", "6", "5", "4", "3", "2", "2", "2"}));
  std::vector<Rgb> twice(once.begin() + 1, once.end());
  twice.push_back(once.back());
  EXPECT_EQ(stripColors(), twice);
  // Only the spin taken back leaves the log: no spin came before the second undo.
  EXPECT_EQ(engine.NumbersList.count(), 11);
}

TEST_F(Undo, IsOfferedAfterEverySpinAndWaitsForTheLights) {
  spin(1);
  EXPECT_TRUE(offered());  // from the first spin
  undo();
  EXPECT_FALSE(offered());
  EXPECT_EQ(engine.NumbersList.count(), 0);
  EXPECT_FALSE(engine.flatButton(1)->visible());
  spin(2);
  EXPECT_TRUE(engine.flatButton(1)->visible());  // the next spin gives the cell back
  EXPECT_TRUE(offered());
  spins({3, 4, 5, 6});
  ASSERT_EQ(engine.NumbersList.count(), 5);  // the gate counts the spins that stand

  ASSERT_TRUE(engine.userClickNumber(7));
  ASSERT_TRUE(engine.inputLocked());
  EXPECT_TRUE(offered());  // still offered, but not while the lights run
  EXPECT_FALSE(engine.userClick(engine.Undo));
  finishRun();
  undo();
  EXPECT_EQ(engine.NumbersList.lines(), (std::vector<std::string>{"2", "3", "4", "5", "6"}));
}

TEST_F(Undo, TheSequenceLengthStepsBackAndTheOutlinesGo) {
  spins({1, 2, 3, 4, 5});
  struct Case {
    int length;
    int after;
  } cases[] = {{5, 4}, {1, 0}, {0, 0}};
  for (const Case& c : cases) {
    testing::EngineSetup{.Sequence_Length = c.length}.applyTo(engine);
    engine.lastNumber(7)->setVisible(true);
    engine.Undo.Click();
    EXPECT_EQ(engine.Sequence_Length, c.after) << "from " << c.length;
    EXPECT_FALSE(engine.lastNumber(7)->visible()) << "from " << c.length;
  }
}

TEST_F(Undo, AnUnreadableSnapshotLineStopsTheUndoThere) {
  spins({1, 2, 3, 4, 5});
  host.checked = nullptr;  // a snapshot the engine never takes, set up by hand
  engine.SavePrediction_List.assign(std::vector<std::string>{"4", "x", "6"});
  undo();
  EXPECT_EQ(errors, std::vector<std::string>{"'x' is not a valid integer value"});
  EXPECT_EQ(lit(), std::vector<int>{4});
  // Number_Inactive, the count and the offer are not reached.
  EXPECT_TRUE(engine.flatButton(5)->visible());
  EXPECT_EQ(engine.Spin_Count, 5);
  EXPECT_TRUE(offered());
}

// Two tables on clocks of their own, played alike; one of them takes spins
// back and brings them again. Whatever the game mode, a redo leaves it as
// the other stands, and the two play on alike.
struct Twin {
  explicit Twin(int64_t startMs) : clock(startMs) { host.checked = &engine; }
  void finishRun() {
    const int64_t limit = clock.nowMs() + 10'000;
    while (engine.inputLocked() && clock.runNext(limit)) {
    }
  }
  VirtualScheduler clock;
  testing::RecordingHost host;
  Engine engine{clock, host, ChangeReports::On};
};

TEST(Redo, BringsBackTheSpinTakenBackExactlyInEveryGameMode) {
  struct Case {
    const char* name;
    int mode;
    int safeLevel;
    bool fixedMatrix;
  };
  const Case cases[] = {
      {"Smart 2021", 0, 0, false},
      {"Smart 2021 with Fixed Matrix", 0, 0, true},
      {"Smart 2021 held back by Safe Level", 0, 2, false},
      {"Equal field", 1, 0, true},
      {"Sequential 3.2", 2, 0, false},
      {"TESSARIN-3", 3, 0, false},
      {"TESSARIN-3 held back by Safe Level", 3, 1, false},
  };
  // Spins that hit and miss whatever is lit; the first, the fifth (the first
  // scored) and later ones are taken back and brought again.
  const std::vector<int> numbers = {7, 19, 0, 32, 15, 4, 21, 2, 25, 17, 34, 6, 27, 13, 36, 11};
  const std::vector<size_t> takenBack = {1, 5, 6, 9, 13, 16};
  for (const Case& c : cases) {
    Twin played(1'700'000'000'000), straight(1'700'000'000'000);
    for (Twin* t : {&played, &straight}) {
      Engine& e = t->engine;
      if (c.mode != 0) {
        ASSERT_TRUE(e.userSelect(e.Game_Mode, c.mode)) << c.name;
      }
      if (c.safeLevel != 0) {
        ASSERT_TRUE(e.userSetPosition(e.SafeLevel, c.safeLevel)) << c.name;
      }
      if (c.fixedMatrix) {
        ASSERT_TRUE(e.userSetChecked(e.Fixed_Matrix, true)) << c.name;
      }
    }
    for (size_t i = 0; i < numbers.size(); ++i) {
      for (Twin* t : {&played, &straight}) {
        // Every other spin a lit number, when one is lit and takes a click.
        int n = numbers[i];
        for (int k = 0; k < kNumbers && i % 2 == 1; ++k)
          if (t->engine.actNumber(k)->visible() && t->engine.flatButton(k)->visible()) n = k;
        ASSERT_TRUE(t->engine.userClickNumber(n)) << c.name << ", spin " << i + 1;
        t->finishRun();
        t->clock.advanceBy(2000);  // the bet's blink is over
      }
      if (std::find(takenBack.begin(), takenBack.end(), i + 1) == takenBack.end()) continue;
      Engine& e = played.engine;
      const std::string before = testing::engineState(e);
      ASSERT_EQ(before, testing::engineState(straight.engine)) << c.name << ", spin " << i + 1;
      for (int twice = 0; twice < 2; ++twice) {
        ASSERT_TRUE(e.userClick(e.Undo)) << c.name << ", spin " << i + 1;
        ASSERT_NE(testing::engineState(e), before) << c.name << ", spin " << i + 1;
        EXPECT_FALSE(e.flatButton(e.CurrentNum.tag())->visible()) << "the undone cell waits";
        ASSERT_TRUE(e.userClick(e.Redo)) << c.name << ", spin " << i + 1;
        EXPECT_EQ(testing::engineState(e), before) << c.name << ", spin " << i + 1;
      }
      EXPECT_FALSE(e.Redo.visible()) << c.name;
    }
    const std::vector<ScoredSpin>& scored = played.host.scored;
    EXPECT_TRUE(
        std::any_of(scored.begin(), scored.end(), [](const ScoredSpin& s) { return s.hit; }))
        << c.name << ": no spin hit";
    EXPECT_EQ(testing::engineState(played.engine), testing::engineState(straight.engine))
        << c.name << ": the two no longer play alike";
    EXPECT_EQ(played.host.brokenRules, std::vector<std::string>{}) << c.name;
  }
}

TEST_F(Undo, RedoIsOfferedUntilThePlayerMovesTheGameOn) {
  struct Case {
    const char* name;
    std::function<bool(Engine&)> input;
    bool keepsRedo;
  };
  const Case cases[] = {
      {"a spin of another number", [](Engine& e) { return e.userClickNumber(30); }, false},
      {"Reset", [](Engine& e) { return e.userClick(e.Reset_Bets); }, false},
      {"a new initial bet", [](Engine& e) { return e.userSetValue(e.Initial_Bet, 5); }, false},
      {"another game mode", [](Engine& e) { return e.userSelect(e.Game_Mode, 1); }, false},
      {"another betting system", [](Engine& e) { return e.userSelect(e.Betting_System, 2); },
       false},
      {"the Safe Level moved", [](Engine& e) { return e.userSetPosition(e.SafeLevel, 3); }, false},
      {"Fixed Matrix set", [](Engine& e) { return e.userSetChecked(e.Fixed_Matrix, true); }, false},
      {"the initial bet it already has",
       [](Engine& e) { return !e.userSetValue(e.Initial_Bet, 1); }, true},
      {"a save of the numbers log", [](Engine& e) { return e.userClick(e.SpeedButton2); }, true},
      {"the cell taken back, which takes no click",
       [](Engine& e) { return !e.userClickNumber(e.CurrentNum.tag()); }, true},
  };
  spins({1, 2, 3, 4, 5});
  for (const Case& c : cases) {
    // A miss whose cell takes a click (the last case's undone cell may not).
    int n = 0;
    while (engine.Prediction_List.holdsLine(std::to_string(n)) || !engine.flatButton(n)->visible())
      ++n;
    spin(n);
    undo();
    ASSERT_TRUE(engine.Redo.visible()) << c.name;
    ASSERT_TRUE(c.input(engine)) << c.name;
    finishRun();
    EXPECT_EQ(engine.Redo.visible(), c.keepsRedo) << c.name;
    EXPECT_EQ(engine.userClick(engine.Redo), c.keepsRedo) << c.name;
    EXPECT_FALSE(engine.Redo.visible()) << c.name;
    // Back to the first settings for the next case.
    engine.userSetValue(engine.Initial_Bet, 1);
    engine.userSelect(engine.Game_Mode, 0);
    engine.userSelect(engine.Betting_System, 0);
    engine.userSetPosition(engine.SafeLevel, 0);
    engine.userSetChecked(engine.Fixed_Matrix, false);
  }
}

TEST_F(Undo, AnUndoThatFailsPartWayOffersNoRedo) {
  spins({1, 2, 3, 4, 5});
  host.checked = nullptr;  // a snapshot the engine never takes, set up by hand
  engine.SavePrediction_List.assign(std::vector<std::string>{"4", "x", "6"});
  undo();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_FALSE(engine.Redo.visible());
  EXPECT_FALSE(engine.userClick(engine.Redo));
}

}  // namespace
}  // namespace kelvora
