// SPDX-License-Identifier: GPL-3.0-or-later
// The classic pools: made ready for the run of "Equal field (3.2)".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/engine/table_fixture.h"

namespace kelvora {
namespace {

using testing::Table;
using Classic = Table;

// Spoils the three current pools in different ways, then checks that one click of Analize_Classic
// refills them from 0-12, 13-24 and 25-36, empties the proposal and starts the classic timer. The
// spin count, streak and bet are copied beforehand to show that preparing leaves them alone.
TEST_F(Classic, PreparingRefillsThePoolsAndClearsTheProposal) {
  spins({1, 2, 3, 4, 5});
  ASSERT_FALSE(lit().empty());
  // One pool loses a line, one is emptied and one gains a stray number, so merely adding what is
  // missing would not pass.
  engine.Classic_Numbers_Cur1.remove(0);
  engine.Classic_Numbers_Cur2.clear();
  engine.Classic_Numbers_Cur3.append("7");
  const int32_t spins = engine.Spin_Count, streak = engine.Loss_Streak, active = engine.Bet_Active;
  const std::string bet = engine.Bet.caption();

  engine.Analize_Classic.Click();
  EXPECT_EQ(engine.Classic_Numbers_Cur1.lines(), numberLines(0, 12));
  EXPECT_EQ(engine.Classic_Numbers_Cur2.lines(), numberLines(13, 24));
  EXPECT_EQ(engine.Classic_Numbers_Cur3.lines(), numberLines(25, 36));
  EXPECT_EQ(engine.Classic_Numbers_Def1.lines(), numberLines(0, 12));
  EXPECT_TRUE(lit().empty());
  EXPECT_EQ(engine.Prediction_List.count(), 0);
  EXPECT_TRUE(engine.Timer_Classic.enabled());
  // Preparing starts the timer without locking the input.
  EXPECT_FALSE(engine.inputLocked());

  EXPECT_EQ(engine.Spin_Count, spins);
  EXPECT_EQ(engine.Loss_Streak, streak);
  EXPECT_EQ(engine.Bet_Active, active);
  EXPECT_EQ(engine.Bet.caption(), bet);
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace kelvora
