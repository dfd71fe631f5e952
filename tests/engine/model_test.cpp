// SPDX-License-Identifier: GPL-3.0-or-later
// The form as it loads: every control under its name with its initial values.
#include <gtest/gtest.h>

#include <set>

#include "engine/engine.h"
#include "tests/engine/engine_setup.h"
#include "tests/engine/table_fixture.h"

namespace kelvora {
namespace {

using testing::EngineSetup;
using testing::Table;
using Model = Table;

// Spot-checks the lookup over controls of many kinds, then walks the whole control list. The
// lookup goes by exact name, so two controls sharing one would leave one of them out of reach.
TEST_F(Model, EveryControlIsFoundByItsNameAndNamesAreUnique) {
  const char* names[] = {"Act_Number17",
                         "LastNumber0",
                         "FlatButton36",
                         "Button0",
                         "Image2",
                         "Image38",
                         "Num1",
                         "Num11",
                         "Prediction_List",
                         "Square3",
                         "Bet",
                         "Timer_Mode2",
                         "ShowValues",
                         "Panel1",
                         "Sequential_Wins",
                         "Undo",
                         "SpeedButton2",
                         "Label24",
                         "j",
                         "CGauge1"};
  for (const char* name : names) {
    const Control* c = engine.find(name);
    // A fatal check, since the next line reads through the pointer; the loop must not go on with a
    // null one.
    ASSERT_NE(c, nullptr) << name;
    EXPECT_EQ(c->name(), name);
  }
  // The family ends at Act_Number36, so 37 is the first name that has no control. An unknown name
  // gives null.
  EXPECT_EQ(engine.find("Act_Number37"), nullptr);
  std::set<std::string> seen;
  // insert() reports false in its second member when the name is already in the set, so a repeat
  // fails with that name printed.
  for (const Control* c : engine.controls())
    EXPECT_TRUE(seen.insert(c->name()).second) << c->name();
}

TEST_F(Model, FamiliesAreAddressedByNumberAndNothingOutsideZeroToThirtySix) {
  for (int n = 0; n < kNumbers; ++n) {
    EXPECT_EQ(engine.actNumber(n)->name(), "Act_Number" + std::to_string(n));
    EXPECT_EQ(engine.lastNumber(n)->name(), "LastNumber" + std::to_string(n));
    EXPECT_EQ(engine.flatButton(n)->name(), "FlatButton" + std::to_string(n));
    // Button is indexed directly and needs a size_t, while the other families go through accessors
    // that take an int and check its range.
    EXPECT_EQ(engine.Button[static_cast<size_t>(n)].caption(), std::to_string(n));
  }
  // One below the range, one above it and one far beyond; these accessors answer null for each, so
  // a caller has to test the result before using it.
  for (int n : {-1, 37, 1000}) {
    EXPECT_EQ(engine.actNumber(n), nullptr) << n;
    EXPECT_EQ(engine.flatButton(n), nullptr) << n;
  }
  // 37 is the first number without a cell. The click must cope with the missing control and must
  // not count as a live bet either, hence the check of Bet_Active.
  EngineSetup{.Light_Number = 37}.applyTo(engine);
  engine.ActNumber_Light.Click();  // records the number, lights nothing
  EXPECT_TRUE(lit().empty());
  EXPECT_EQ(engine.Bet_Active, 0);
}

TEST_F(Model, CellsAndPlainPicturesSitWhereTheTableDrawsThem) {
  // From 1 up, the column is (n - 1) / 3 and starts at 56 + 32 * column; the remainder of n by 3
  // picks the row: 1 gives top 128, 2 gives 96, 0 gives 64. For 23 that is column 7, left 56 + 224
  // = 280, top 96. Zero stands alone at left 24, in the middle row.
  struct Case {
    int number;
    int left, top;
    const char* picture;
  } cases[] = {{0, 24, 96, "Image26"},   {1, 56, 128, "Image4"},    {2, 56, 96, "Image3"},
               {3, 56, 64, "Image2"},    {22, 280, 128, "Image25"}, {23, 280, 96, "Image28"},
               {26, 312, 96, "Image24"}, {27, 312, 64, "Image27"},  {25, 312, 128, "Image29"},
               {36, 408, 64, "Image36"}, {34, 408, 128, "Image38"}};
  for (const Case& c : cases) {
    const Bounds b = engine.flatButton(c.number)->bounds();
    EXPECT_EQ(b.left, c.left) << c.number;
    EXPECT_EQ(b.top, c.top) << c.number;
    // One more than the 32 between columns, so neighbouring cells overlap by a pixel.
    EXPECT_EQ(b.width, 33) << c.number;
    // The picture names follow no rule from the number (25 has Image29, 34 has Image38), so the
    // pairs must be listed.
    EXPECT_EQ(engine.cellPicture(c.number)->name(), c.picture) << c.number;
  }
}

TEST_F(Model, ListsHoldTheirStartContents) {
  EXPECT_EQ(engine.System_Martingale.count(), 21);
  EXPECT_EQ(engine.System_Martingale.line(0), "1");
  // Lines count from 0 and line i holds 2 to the power i, so the last of the 21 is 2^20 = 1048576.
  EXPECT_EQ(engine.System_Martingale.line(20), "1048576");
  // Reading one past the end gives an empty string, not an error.
  EXPECT_EQ(engine.System_Martingale.line(21), "");
  for (const NumberList* table : {&engine.System_Donald, &engine.System_Blind}) {
    EXPECT_EQ(table->count(), 1000) << table->name();
    EXPECT_EQ(table->line(0), "1") << table->name();
    EXPECT_EQ(table->line(999), "1000") << table->name();
  }
  EXPECT_EQ(numbersOf(engine.Mode2_Numbers_Cur), numbersOf(engine.Mode2_Numbers_Def));
  EXPECT_EQ(engine.Mode2_Numbers_Def.count(), 37);
  EXPECT_EQ(engine.Classic_Numbers_Def1.count(), 13);
  EXPECT_EQ(engine.Classic_Numbers_Cur3.line(11), "36");
  EXPECT_EQ(engine.Sequential_Numbers_Cur.count(), 37);
  EXPECT_EQ(engine.NumbersList.count(), 0);
  EXPECT_EQ(engine.Prediction_List.count(), 0);
}

TEST_F(Model, SettingsStartAtTheirDefaults) {
  EXPECT_EQ(engine.Game_Mode.text(), "Smart 2021 (3.2)");
  EXPECT_EQ(engine.Game_Mode.items().size(), 4u);
  EXPECT_EQ(engine.Betting_System.text(), "Martingale");
  EXPECT_EQ(engine.SafeLevel.position(), 0);
  EXPECT_EQ(engine.SafeLevel.max(), 10);
  EXPECT_FALSE(engine.Fixed_Matrix.checked());
  EXPECT_EQ(engine.Initial_Bet.value(), 1);
  EXPECT_EQ(engine.Initial_Bet.maxValue(), 10000);
  EXPECT_EQ(engine.Mode3_Reset.text(), "+ OR =");
  EXPECT_EQ(engine.Increase_Till.value(), 18);
  EXPECT_EQ(engine.Progression.text(), "Double");
  EXPECT_EQ(engine.Sequential_Losses.value(), 2);
  EXPECT_EQ(engine.Sequential_Wins.value(), 1);
  EXPECT_FALSE(engine.ReCalculate.enabled());
  EXPECT_FALSE(engine.Panel1.visible());
  EXPECT_EQ(engine.Bet.caption(), "1");
  EXPECT_EQ(engine.Label11.caption(), "0");
  // Green from the start, because Safe Level 0 is already met by the starting loss streak of -1.
  EXPECT_EQ(engine.Shape1.brushColor(), colors::kGreen);
  EXPECT_EQ(engine.ProgressBar.maxValue(), 18);
  EXPECT_EQ(engine.Label24.bounds().left, 473);
  EXPECT_EQ(engine.Label24.bounds().top, 259);
}

TEST_F(Model, AfterStartNoGoldMarkIsShownAndOnlyShowValuesRuns) {
  EXPECT_TRUE(lit().empty());
  for (int n = 0; n < kNumbers; ++n) {
    EXPECT_FALSE(engine.lastNumber(n)->visible()) << n;
    EXPECT_TRUE(engine.flatButton(n)->visible()) << n;
    EXPECT_FALSE(engine.Button[static_cast<size_t>(n)].visible()) << n;
  }
  EXPECT_TRUE(engine.ShowValues.enabled());
  EXPECT_FALSE(engine.Timer_Mode2.enabled());
  EXPECT_FALSE(engine.Undo.visible());
  // The streak starts at -1, not 0: a Safe Level of 0 is then met before any spin.
  EXPECT_EQ(engine.Loss_Streak, -1);
}

TEST_F(Model, AClickInCodeRunsTheHandlerWhateverTheControlsState) {
  // Analyse is hidden; a click in code runs the pipeline all the same.
  EngineSetup{.spun = 7}.applyTo(engine);
  engine.Analyse.Click();
  EXPECT_EQ(engine.NumbersList.lines(), std::vector<std::string>{"7"});
  EXPECT_EQ(engine.Spin_Count, 1);
  // The user's hand does not reach it.
  EXPECT_FALSE(engine.userClick(engine.Analyse));
  engine.Reset_Bets.setEnabled(false);
  EXPECT_FALSE(engine.userClick(engine.Reset_Bets));
  engine.Initial_Bet.setValue(3);
  // The handler runs although the button is disabled, and puts the initial bet of 3 into the shown
  // bet.
  engine.Reset_Bets.Click();
  EXPECT_EQ(engine.Bet.caption(), "3");
}

TEST_F(Model, UserChangesRunTheirHandlersOnlyOnARealChangeOfAnEnabledControl) {
  EXPECT_TRUE(engine.userSetPosition(engine.SafeLevel, 7));
  EXPECT_EQ(engine.Label11.caption(), "7");
  // A marker: had the handler run again, it would have written "7" over the "x".
  engine.Label11.setCaption("x");
  EXPECT_FALSE(engine.userSetPosition(engine.SafeLevel, 7));  // no change, no handler
  EXPECT_EQ(engine.Label11.caption(), "x");

  // A balance of 5 makes the reset visible, since the starting 100000 would look the same before
  // and after it.
  EngineSetup{.Balance_Amount = 5}.applyTo(engine);
  EXPECT_TRUE(engine.userSetValue(engine.Sequential_Wins, 3));  // resets the bets
  EXPECT_EQ(engine.Balance_Amount, 100000);

  engine.Initial_Bet.setEnabled(false);
  EXPECT_FALSE(engine.userSetValue(engine.Initial_Bet, 5));
  EXPECT_EQ(engine.Initial_Bet.value(), 1);
  EXPECT_FALSE(engine.userSelect(engine.Betting_System, 3));  // no such item
}

}  // namespace
}  // namespace kelvora

namespace kelvora {
namespace {

using StatusRefresh = testing::Table;

TEST_F(StatusRefresh, TheBadgeTurnsGreenOneMissBeforeTheProposalIsLit) {
  // In the green rows the streak equals the level minus one (10 and 9); the maroon rows fall short
  // of that (3 and 1, where 2 is needed).
  struct Case {
    int safeLevel;
    int lossStreak;
    Rgb badge;
  } cases[] = {{0, -1, colors::kGreen}, {1, -1, colors::kMaroon}, {1, 0, colors::kGreen},
               {10, 9, colors::kGreen}, {10, 8, colors::kMaroon}, {3, 1, colors::kMaroon}};
  for (const Case& c : cases) {
    // The result is not checked, because a row that repeats the current level, as the first does
    // with 0, is no change and returns false.
    engine.userSetPosition(engine.SafeLevel, c.safeLevel);
    EngineSetup{.Loss_Streak = c.lossStreak}.applyTo(engine);
    // The badge is repainted by the status refresh, so 10 ms must pass before its colour is read.
    clock.advanceBy(10);
    EXPECT_EQ(engine.Shape1.brushColor(), c.badge)
        << "level " << c.safeLevel << ", streak " << c.lossStreak;
  }
}

TEST_F(StatusRefresh, CopiesTheCountersIntoTheirLabels) {
  clock.advanceBy(10);
  EXPECT_EQ(engine.Label17.caption(), "-1");
  EXPECT_EQ(engine.Balance.caption(), "100000");
  EXPECT_EQ(engine.CurrentNum.caption(), "0");
  // 3,000,000,000 is above the 32-bit signed limit of 2,147,483,647, so the peak must stay 64 bits
  // wide up to its label. The other values all differ, so that two swapped labels would show.
  EngineSetup{.Balance_Peak = 3'000'000'000,
              .Sequence_Length = 5,
              .Seq_Win_Count = 1,
              .Seq_Loss_Count = 2,
              .spun = 17}
      .applyTo(engine);
  clock.advanceBy(10);
  EXPECT_EQ(engine.Balance2.caption(), "3000000000");
  EXPECT_EQ(engine.Sequential_Numbers_Count.caption(), "5");
  EXPECT_EQ(engine.Label23.caption(), "2");
  EXPECT_EQ(engine.Label24.caption(), "1");
  EXPECT_EQ(engine.CurrentNum.caption(), "17");
}

}  // namespace
}  // namespace kelvora

namespace kelvora {
namespace {

using ModeSetup = testing::Table;

TEST_F(ModeSetup, EachGameModeShowsItsOwnControls) {
  // The order matters: the form starts in mode 0 and userSelect() returns false when nothing
  // changes, so going from 3 down to 0 makes each selection a real one.
  struct Case {
    int mode;
    bool count;  // Label25 and Sequential_Numbers_Count
    bool panel;
    bool fixedMatrix;
  } cases[] = {{3, true, false, false},
               {2, true, true, true},
               {1, false, false, true},
               {0, false, false, true}};
  for (const Case& c : cases) {
    ASSERT_TRUE(engine.userSelect(engine.Game_Mode, c.mode));
    EXPECT_EQ(engine.Label25.visible(), c.count) << c.mode;
    EXPECT_EQ(engine.Sequential_Numbers_Count.visible(), c.count) << c.mode;
    EXPECT_EQ(engine.Panel1.visible(), c.panel) << c.mode;
    EXPECT_EQ(engine.Fixed_Matrix.enabled(), c.fixedMatrix) << c.mode;
    EXPECT_FALSE(engine.ReCalculate.enabled()) << c.mode;
  }
}

TEST_F(ModeSetup, UnlockingKeepsFixedMatrixOffInTessarinOnly) {
  for (int mode : {0, 1, 2, 3}) {
    engine.Game_Mode.setItemIndex(mode);
    // Locking turns the settings off in each mode; unlocking must then look at the mode instead of
    // switching everything back on, or mode 3 would get Fixed Matrix.
    engine.Disable_Buttons.Click();
    EXPECT_FALSE(engine.Fixed_Matrix.enabled()) << mode;
    EXPECT_FALSE(engine.Sequential_Losses.enabled()) << mode;
    engine.Enable_Buttons.Click();
    EXPECT_EQ(engine.Fixed_Matrix.enabled(), mode != 3) << mode;
    EXPECT_TRUE(engine.Sequential_Losses.enabled()) << mode;
    // ReCalculate is not among the controls that unlocking brings back here.
    EXPECT_FALSE(engine.ReCalculate.enabled()) << mode;
    EXPECT_FALSE(engine.Undo.visible()) << mode;  // Spin_Count is 0
  }
}

}  // namespace
}  // namespace kelvora
