// The undo of the last spin: what it puts back, what it leaves, the history
// strip, the withdrawn cell and the offer of undo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/engine/engine_setup.h"
#include "tests/engine/table_fixture.h"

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

}  // namespace
}  // namespace kelvora
