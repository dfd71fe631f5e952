// SPDX-License-Identifier: GPL-3.0-or-later
// The relation squares: their lines, the split of a line into a proposal,
// the lighting run with its removal of repeats, and the Safe Level gate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/engine/engine_setup.h"
#include "tests/engine/table_fixture.h"

namespace kelvora {
namespace {

using testing::EngineSetup;
using testing::Table;

// One expected row of a square: the exact text the engine should hold and the two counts that
// follow from it. The distinct count is never above the added one, and they differ only where a
// number comes twice: in Square1, row 28 holds 9 twice, so its 16 added lines leave 15.
struct Row {
  // Compared character by character, so a missing last semicolon is part of the expectation. Rows
  // 1 and 15 of Square2 end in a bare 36.
  const char* line;
  // Counts the fields closed by a semicolon, the leading number included. Square2 row 1 has 16
  // fields but adds 15 lines, because nothing closes its final 36.
  int added;     // lines the split appends to the proposal
  int distinct;  // lines left once the repeats are removed
};

// Square1: the line of each number, the lines it adds to the proposal and the
// distinct numbers left after the repeats are removed.
const Row kSquare1[kNumbers] = {
    {"0;27;11;7;30;26;10;36;31;3;34;6;1;", 13, 13},
    {"1;27;9;32;14;28;24;33;35;8;10;6;34;3;31;36;", 16, 16},
    {"2;27;29;4;13;36;20;7;34;15;33;11;32;22;21;5;", 16, 16},
    {"3;4;22;30;17;35;32;25;7;21;23;29;20;12;19;36;31;34;6;1;", 20, 20},
    {"4;27;29;2;13;36;22;3;30;17;35;20;25;14;31;23;", 16, 16},
    {"5;36;18;23;19;10;12;30;34;16;14;2;22;21;26;35;", 16, 16},
    {"6;28;15;17;26;19;29;11;25;16;24;1;34;3;31;36;", 16, 16},
    {"7;32;25;3;21;23;2;20;34;15;33;27;11;30;26;10;13;22;16;28;", 20, 20},
    {"8;13;31;21;12;26;1;24;33;35;10;19;9;25;34;17;", 16, 16},
    {"9;27;32;14;28;1;11;20;22;31;18;25;34;17;8;", 15, 15},
    {"10;1;24;33;35;8;36;18;23;5;19;27;11;7;30;26;", 16, 16},
    {"11;29;25;16;6;24;9;20;22;31;18;27;7;30;26;10;2;32;", 18, 18},
    {"12;14;16;34;30;5;13;31;21;26;8;29;20;3;19;23;17;33;", 18, 18},
    {"13;27;29;2;4;36;31;21;12;26;8;22;7;16;28;", 15, 15},
    {"14;16;34;30;12;5;27;9;32;28;1;4;20;25;6;33;", 16, 16},
    {"15;28;6;17;26;19;2;20;7;34;33;32;16;35;18;21;30;24;", 18, 18},
    {"16;14;34;30;12;5;29;11;25;6;24;32;15;35;13;22;7;28;", 18, 18},
    {"17;28;6;15;26;19;4;22;3;30;35;9;25;34;8;23;12;33;", 18, 18},
    {"18;9;11;20;22;31;36;23;5;19;10;21;30;15;24;13;", 16, 16},
    {"19;28;6;15;17;26;36;18;23;5;10;29;20;3;12;8;", 16, 16},
    {"20;9;11;22;31;18;2;7;34;15;33;29;3;12;19;4;25;14;", 18, 18},
    {"21;32;25;7;3;23;13;31;12;26;8;2;22;5;18;30;15;24;", 18, 18},
    {"22;9;11;20;31;18;4;3;30;17;35;2;21;5;13;7;16;28;", 18, 18},
    {"23;32;25;7;3;21;36;18;5;19;10;4;31;12;17;33;", 16, 16},
    {"24;1;33;35;8;10;29;11;25;16;6;28;18;21;30;15;", 16, 16},
    {"25;32;7;3;21;23;29;11;16;6;24;9;34;17;8;4;20;14;", 18, 18},
    {"26;28;6;15;17;19;13;31;21;12;8;27;11;7;30;10;5;35;", 18, 18},
    {"27;29;2;4;13;36;9;32;14;28;1;11;7;30;26;10;", 16, 16},
    {"28;6;15;17;26;9;27;9;32;14;1;24;16;7;22;13;", 16, 15},
    {"29;27;2;4;13;36;11;25;16;6;24;9;20;3;12;19;", 16, 16},
    {"30;14;16;34;12;5;4;22;3;17;35;27;11;7;26;10;18;21;15;24;", 20, 20},
    {"31;9;11;20;22;18;13;21;12;26;8;36;3;34;6;1;4;23;", 18, 18},
    {"32;25;7;3;21;23;27;9;14;28;1;2;11;16;15;35;", 16, 16},
    {"33;1;24;35;8;10;2;20;7;34;15;14;6;17;12;23;", 16, 16},
    {"34;14;16;30;12;5;2;20;7;15;33;9;25;17;8;1;6;3;31;36;", 20, 20},
    {"35;1;24;33;8;10;4;22;3;30;17;32;16;15;26;5;", 16, 16},
    {"36;27;29;2;4;13;18;23;5;29;10;31;3;34;6;1;", 16, 15},
};

// Square2: the line of each number, the lines it adds to the proposal and the
// distinct numbers left after the repeats are removed.
const Row kSquare2[kNumbers] = {
    {"0;1;8;15;22;29;36;6;11;16;21;26;31;", 13, 13},
    {"1;35;34;3;32;6;30;24;13;12;31;8;15;22;29;36", 15, 15},
    {"2;31;4;33;5;36;35;8;23;17;26;12;9;22;14;7;", 16, 16},
    {"3;1;35;34;32;6;27;16;22;10;33;28;23;13;11;19;", 16, 16},
    {"4;31;2;33;5;36;34;28;15;21;9;13;26;10;20;19;", 16, 16},
    {"5;31;2;4;33;36;32;11;14;20;29;25;30;23;21;10;", 16, 16},
    {"6;1;35;34;3;32;7;19;18;25;36;11;16;21;26;31;", 16, 16},
    {"7;30;8;28;27;11;6;19;28;25;36;32;14;22;9;2;", 16, 15},
    {"8;30;28;27;11;7;35;23;17;26;2;34;24;1;15;22;29;36;", 18, 18},
    {"9;12;26;10;29;25;34;28;15;21;4;24;17;33;2;22;14;7;", 18, 18},
    {"10;12;26;9;29;25;3;27;16;22;33;30;23;21;5;19;20;4;", 18, 18},
    {"11;30;8;28;27;7;32;14;20;29;5;3;19;6;16;21;26;31;", 18, 18},
    {"12;26;9;10;29;25;1;30;24;13;31;2;17;15;27;32;", 16, 16},
    {"13;17;21;22;20;18;1;30;24;12;31;26;4;23;28;3;", 16, 16},
    {"14;24;23;15;16;19;32;11;20;29;5;34;27;18;7;22;9;2;", 18, 18},
    {"15;24;23;16;14;19;34;28;21;9;4;12;17;27;32;1;8;22;29;36", 19, 19},
    {"16;24;23;15;14;19;3;27;22;10;33;35;28;20;25;6;11;21;26;31;", 20, 20},
    {"17;13;21;22;20;18;35;8;23;26;2;24;9;33;12;15;27;32;", 18, 18},
    {"18;13;17;21;22;20;6;7;19;25;36;29;33;34;27;14;", 16, 16},
    {"19;24;23;15;16;14;6;7;18;25;36;3;11;4;10;20;", 16, 16},
    {"20;13;17;21;22;18;32;11;14;29;5;4;10;19;35;28;16;25;", 18, 18},
    {"21;13;17;22;20;18;34;28;15;9;4;30;23;10;5;6;11;16;26;31;", 20, 20},
    {"22;13;17;21;20;18;3;27;16;10;33;1;8;15;29;36;7;14;9;2;", 20, 20},
    {"23;24;15;16;14;19;35;8;17;26;2;30;21;10;5;3;28;13;", 18, 18},
    {"24;23;15;16;14;19;1;30;13;12;21;8;34;17;9;33;", 16, 16},
    {"25;12;26;10;9;29;6;7;19;18;36;5;35;28;16;20;", 16, 16},
    {"26;12;10;9;29;35;35;8;23;17;2;13;4;6;11;16;21;31;", 18, 17},
    {"27;30;8;28;11;7;3;16;22;10;33;35;28;20;25;6;11;16;21;31;", 20, 17},
    {"28;30;8;27;11;7;34;15;21;9;4;35;16;20;25;3;23;13;", 18, 18},
    {"29;12;26;9;10;25;32;11;14;20;5;1;8;15;22;36;18;33;", 18, 18},
    {"30;8;28;27;11;7;1;24;13;12;21;35;23;10;5;", 15, 15},
    {"31;1;30;24;13;12;2;4;33;5;36;6;11;16;21;26;", 16, 16},
    {"32;1;35;34;3;6;11;14;20;29;5;7;27;15;17;12;", 16, 16},
    {"33;31;2;4;5;36;3;27;16;22;10;18;29;24;17;9;", 16, 16},
    {"34;1;35;3;32;6;28;15;21;9;4;8;24;27;14;8;", 16, 15},
    {"35;1;34;3;32;6;8;23;17;26;2;30;28;16;20;25;", 16, 16},
    {"36;31;2;4;33;5;6;7;19;18;25;1;8;15;22;29;", 16, 16},
};

// Square3: the line of each number, the lines it adds to the proposal and the
// distinct numbers left after the repeats are removed.
const Row kSquare3[kNumbers] = {
    {"0;8;5;2;17;14;11;24;23;22;33;32;31;", 13, 13},
    {"1;8;6;26;19;24;5;9;28;32;36;3;7;22;10;16;", 16, 16},
    {"2;4;9;22;27;20;6;7;33;34;29;8;5;17;14;11;19;21;28;30;", 20, 20},
    {"3;5;7;21;23;25;8;4;35;30;31;1;9;33;12;28;", 16, 16},
    {"4;9;2;22;27;20;8;3;35;30;31;6;5;28;34;13;", 16, 16},
    {"5;3;7;21;23;25;1;9;28;32;36;6;4;8;2;17;14;11;", 18, 18},
    {"6;8;1;26;19;24;7;2;33;34;29;5;4;21;27;15;", 16, 16},
    {"7;3;5;21;23;25;6;2;33;34;29;26;9;35;1;22;10;16;", 18, 18},
    {"8;1;6;26;19;24;3;4;35;30;31;5;2;17;14;11;", 16, 16},
    {"9;4;2;22;27;20;1;5;28;32;36;26;7;35;3;33;12;28;", 18, 17},
    {"10;35;28;33;17;15;19;23;27;14;18;1;7;22;16;20;12;29;", 18, 18},
    {"11;31;36;29;13;18;24;25;20;15;16;8;5;2;17;14;", 16, 16},
    {"12;30;32;34;14;16;26;21;22;17;13;3;9;33;18;20;10;29;", 18, 18},
    {"13;31;36;29;18;11;26;21;22;17;12;15;14;4;28;34;", 16, 16},
    {"14;30;32;34;16;19;23;27;10;18;8;5;2;17;11;15;13;", 17, 17},
    {"15;35;28;33;17;10;24;25;20;16;11;14;13;6;21;27;", 16, 16},
    {"16;30;32;34;12;14;24;25;20;15;11;18;1;7;22;10;", 16, 16},
    {"17;35;28;33;10;15;26;21;22;12;13;25;27;34;36;8;5;2;14;11;", 20, 20},
    {"18;31;36;29;13;11;19;23;27;10;14;16;3;9;33;12;", 16, 16},
    {"19;8;1;6;26;24;23;27;10;14;18;25;21;2;28;30;", 16, 16},
    {"20;4;9;2;22;27;24;25;15;16;11;26;23;10;12;29;", 16, 16},
    {"21;3;5;7;23;25;26;22;17;12;13;19;2;28;30;6;27;15;", 18, 18},
    {"22;4;9;2;27;20;26;21;17;12;13;1;7;10;16;24;23;33;32;31;", 20, 20},
    {"23;2;5;7;21;25;19;27;10;14;18;26;20;24;22;33;32;31;", 18, 18},
    {"24;8;1;6;26;19;25;20;15;16;11;23;22;33;32;31;", 16, 16},
    {"25;3;5;7;21;23;24;20;15;16;11;27;17;34;36;", 15, 15},
    {"26;8;1;6;19;24;21;22;17;12;13;23;20;7;9;35;", 16, 16},
    {"27;4;9;2;22;20;19;23;10;14;18;6;21;15;25;17;34;36;", 18, 18},
    {"28;35;33;17;10;15;1;5;9;32;36;4;34;13;19;21;2;30;", 18, 18},
    {"29;31;36;13;18;11;6;7;2;33;34;20;10;12;35;32;", 16, 16},
    {"30;32;34;12;14;16;8;3;4;35;31;36;19;21;2;28;", 16, 16},
    {"31;36;29;13;18;11;8;3;4;35;30;24;23;22;33;32;", 16, 16},
    {"32;30;34;12;14;16;1;5;9;28;36;35;29;24;23;22;33;31;", 18, 18},
    {"33;35;28;17;10;15;6;7;2;34;29;3;9;12;18;24;23;22;32;31;", 20, 20},
    {"34;30;32;12;14;16;6;7;2;33;29;4;28;13;25;27;17;36;", 18, 18},
    {"35;28;33;17;10;15;8;3;4;30;31;26;7;9;32;29;", 16, 16},
    {"36;31;29;13;18;11;1;5;9;28;32;30;25;27;17;34;", 16, 16},
};

// Any table other than 1 or 2 yields Square3, so callers must keep to 1 to 3. The result refers
// into the engine and must not outlive it.
const NumberList& squareList(const Engine& e, int table) {
  return table == 1 ? e.Square1 : table == 2 ? e.Square2 : e.Square3;
}

// Adds to the table fixture the two steps the tests below share: splitting a square's line into
// the proposal, and reading that proposal back as text.
class Squares : public Table {
 protected:
  // The proposal for `number` from square `table`, as a driver would ask for it.
  void convert(int table, int number) {
    // The square and the spun number are written straight into the engine's state before the
    // click, because the conversion takes its input from there. No spin is played, so a test can
    // ask for any row in any order.
    EngineSetup{.Square_Table = table, .spun = number}.applyTo(engine);
    engine.SquareConvert.Click();
  }
  // Returned by value, so a caller can keep the lines as they were split even after the engine
  // shortens its own list.
  std::vector<std::string> proposal() const { return engine.Prediction_List.lines(); }
};

// Runs every row of the three squares through text, split and removal in turn. The removal works
// on the list the split has just left, so the order of the two clicks matters.
TEST_F(Squares, EveryLineSplitsIntoItsFieldsAndLosesItsRepeats) {
  const Row* tables[] = {kSquare1, kSquare2, kSquare3};
  int checked = 0;
  for (int table = 1; table <= 3; ++table) {
    const NumberList& square = squareList(engine, table);
    // Fatal, unlike the checks inside the row loop: with another number of lines, reading line n
    // for all 37 numbers would make no sense.
    ASSERT_EQ(square.count(), kNumbers) << "Square" << table;
    for (int n = 0; n < kNumbers; ++n) {
      const Row& row = tables[table - 1][n];
      const std::string name = "Square" + std::to_string(table) + " row " + std::to_string(n);
      EXPECT_EQ(square.line(n), row.line) << name;
      convert(table, n);
      EXPECT_EQ(engine.Prediction_List.count(), row.added) << name;
      // Each row begins with its own number, so the first proposed line also shows that the split
      // took the row asked for and kept its order.
      EXPECT_EQ(engine.Prediction_List.line(0), std::to_string(n)) << name << ": spun number first";
      engine.SquareActNumbers_Check.Click();
      EXPECT_EQ(engine.Prediction_List.count(), row.distinct) << name;
      // The removal must also bring the recorded length in line with the shortened list. For
      // Square2 row 27 both go to 17, from 20 lines.
      EXPECT_EQ(engine.Sequence_Length, row.distinct) << name;
      ++checked;
    }
  }
  // Three squares of 37 rows each. The total guards against loops that pass because they checked
  // too little.
  EXPECT_EQ(checked, 111);
}

// Pins the treatment of the last field. A number becomes a line only when a semicolon follows it,
// and whatever is left over stays in the label: row 15 of Square2 gives 19 lines and leaves 36
// there. Row 7 shows that the split itself keeps repeats, with 28 listed twice.
TEST_F(Squares, ConvertSplitsOnlyFieldsFollowedBySemicolon) {
  struct Case {
    int table;
    int number;
    std::vector<std::string> lines;
    std::string caption;  // what the split leaves in SquareLabel1
  } cases[] = {
      {1, 0, {"0", "27", "11", "7", "30", "26", "10", "36", "31", "3", "34", "6", "1"}, ""},
      {2,
       1,
       {"1", "35", "34", "3", "32", "6", "30", "24", "13", "12", "31", "8", "15", "22", "29"},
       "36"},
      {2,
       15,
       {"15", "24", "23", "16", "14", "19", "34", "28", "21", "9", "4", "12", "17", "27", "32", "1",
        "8", "22", "29"},
       "36"},
      {2,
       7,
       {"7", "30", "8", "28", "27", "11", "6", "19", "28", "25", "36", "32", "14", "22", "9", "2"},
       ""},
      {0, 5, {}, ""},  // no square selected: nothing is split
      {4, 5, {}, ""},
  };
  for (const Case& c : cases) {
    // Old lines that no square contains are planted first, so a conversion that appended without
    // emptying the list would show them. The cases with no valid square rely on this too: they
    // expect an empty proposal, not an untouched one.
    EngineSetup{.proposal = std::vector<int>{99, 98}}.applyTo(engine);
    // The label starts with a text no case expects, so an empty caption at the end proves that the
    // conversion cleared it, even when nothing was split.
    engine.SquareLabel1.setCaption("SquareLabel1");
    convert(c.table, c.number);
    EXPECT_EQ(proposal(), c.lines) << "square " << c.table << " number " << c.number;
    EXPECT_EQ(engine.SquareLabel1.caption(), c.caption)
        << "square " << c.table << " number " << c.number;
  }
}

// A lighting run as a driver of "TESSARIN-3" starts it, one tick every 100 ms.
class SquareRun : public Squares {
 protected:
  // The selection is checked with EXPECT because a fatal assertion cannot be used in a
  // constructor. Game mode 3 is the one whose runs these tests follow.
  SquareRun() {
    EXPECT_TRUE(engine.userSelect(engine.Game_Mode, 3));
    // A spin has been scored: the gate is open at Safe Level 0.
    EngineSetup{.Loss_Streak = 0}.applyTo(engine);
  }
  // The timer is enabled last, once the old marks are hidden and the proposal is in place, so the
  // first tick finds a line to light. The virtual clock does not move here: no tick comes until
  // the caller advances it.
  void start(int table, int number) {
    engine.Disable_Buttons.Click();
    engine.Hide_Active.Click();
    convert(table, number);
    engine.SquareTimer.setEnabled(true);
  }
  // Ticks until the run ends; the number of ticks it took.
  int runToEnd() {
    // The limit of 100 keeps a run that never stops from hanging the test. The longest row has 20
    // lines, so a result of 100 fails the caller's comparison.
    int ticks = 0;
    while (engine.SquareTimer.enabled() && ticks < 100) {
      // One step equals one timer interval, which makes the number of steps the number of ticks.
      clock.advanceBy(100);
      ++ticks;
    }
    return ticks;
  }
};

// Follows a run tick by tick up to the last but one, then checks the closing tick apart, since
// that one also removes the repeats and returns the engine to idle. The first of two equal lines
// keeps its place, and the later one goes.
TEST_F(SquareRun, LightsEveryLineThenRemovesTheRepeats) {
  struct Case {
    int table;
    int number;
    int ticks;
    std::vector<std::string> final;
  } cases[] = {
      // 11, 16 and 28 twice each.
      {2,
       27,
       20,
       {"27", "30", "8", "28", "11", "7", "3", "16", "22", "10", "33", "35", "20", "25", "6", "21",
        "31"}},
      // 28 twice: the ninth line stays, the last goes.
      {3,
       9,
       18,
       {"9", "4", "2", "22", "27", "20", "1", "5", "28", "32", "36", "26", "7", "35", "3", "33",
        "12"}},
  };
  for (const Case& c : cases) {
    const std::string name =
        "square " + std::to_string(c.table) + " number " + std::to_string(c.number);
    // Both values are cleared for each case, so what is read after the run was set by that run and
    // not left by the case before.
    EngineSetup{.Bet_Active = 0, .Sequence_Length = 0}.applyTo(engine);
    start(c.table, c.number);
    // Taken before the first tick, because the engine's list loses its repeats at the end while
    // the loop below needs the full order.
    const std::vector<std::string> drawn = proposal();
    ASSERT_EQ(static_cast<int>(drawn.size()), c.ticks) << name;

    // Each tick lights the next line, the progress bar counting up to the last line's index.
    for (int tick = 1; tick < c.ticks; ++tick) {
      clock.advanceBy(100);
      // Tick 1 lights index 0 of the drawn lines. A repeated number finds its mark already lit, so
      // this holds for the second 28 as well.
      EXPECT_TRUE(engine.actNumber(std::stoi(drawn[static_cast<size_t>(tick - 1)]))->visible())
          << name << " tick " << tick;
      EXPECT_EQ(engine.Square_Tick, tick) << name;
      EXPECT_EQ(engine.ProgressBar.progress(), tick) << name;
      // Already the final maximum on the first tick: 19 for a run of 20 lines, which the progress
      // reaches on tick 19.
      EXPECT_EQ(engine.ProgressBar.maxValue(), c.ticks - 1) << name;
      EXPECT_TRUE(engine.inputLocked()) << name;
    }
    // The loop above has used all ticks but one, so exactly one must remain: 19 and 1 for the row
    // of 20 lines.
    EXPECT_EQ(runToEnd(), 1) << name << ": the run takes one tick per line";

    EXPECT_EQ(proposal(), c.final) << name;
    EXPECT_EQ(engine.Sequence_Length, static_cast<int>(c.final.size())) << name;
    std::vector<int> expectedLit;
    for (const std::string& line : c.final) expectedLit.push_back(std::stoi(line));
    // The lit numbers come back in ascending order, so the expected ones are sorted first.
    // Removing a repeated line must not darken its number, since the first line still proposes it.
    EXPECT_EQ(lit(), sorted(expectedLit)) << name;
    EXPECT_EQ(engine.Bet_Active, 1) << name;
    // Idle again, with the cells unlocked; the gauge keeps the last maximum.
    EXPECT_FALSE(engine.inputLocked()) << name;
    EXPECT_EQ(engine.Square_Tick, 0) << name;
    EXPECT_EQ(engine.ProgressBar.progress(), 0) << name;
    EXPECT_EQ(engine.ProgressBar.maxValue(), c.ticks - 1) << name;
    EXPECT_EQ(errors, std::vector<std::string>{}) << name;
  }
}

// A row of 13 lines sets the maximum to 12, and neither the change of mode nor the spins that
// follow may alter it.
TEST_F(SquareRun, TheGaugeKeepsTheLastMaximumForOtherModes) {
  start(1, 0);  // 13 lines
  EXPECT_EQ(runToEnd(), 13);
  EXPECT_EQ(engine.ProgressBar.maxValue(), 12);
  ASSERT_TRUE(engine.userSelect(engine.Game_Mode, 0));
  // Five spins, because the fifth is the first to bring a live proposal in mode 0, so the gauge is
  // checked after that mode has really played.
  spins({1, 2, 3, 4, 5});
  EXPECT_EQ(engine.ProgressBar.maxValue(), 12);
}

// A streak of 2 against a level of 3 keeps the gate shut. The run still takes its 20 ticks,
// removes the repeats down to 17 lines and releases the input; only the marks and the active bet
// are withheld.
TEST_F(SquareRun, BelowTheSafeLevelNothingIsLitButTheProposalStands) {
  ASSERT_TRUE(engine.userSetPosition(engine.SafeLevel, 3));
  // Replaces the streak of 0 set by the fixture. It stays one short of the level, the nearest
  // value that must not light.
  EngineSetup{.Loss_Streak = 2}.applyTo(engine);
  start(2, 27);
  EXPECT_EQ(runToEnd(), 20);
  EXPECT_TRUE(lit().empty());
  EXPECT_EQ(engine.Bet_Active, 0);
  EXPECT_EQ(engine.Prediction_List.count(), 17);
  EXPECT_EQ(engine.Sequence_Length, 17);
  EXPECT_FALSE(engine.inputLocked());
}

// A mark lights when the loss streak has reached the Safe Level and the number lies from 0 to 36.
// The cases sit on the edges: streak 3 opens level 3 and streak 2 does not, streak -1 fails even
// level 0, and 37 and -1 have no mark.
TEST_F(Squares, LightingAMarkFollowsTheSafeLevelGate) {
  struct Case {
    int safeLevel;
    int lossStreak;
    int number;
    bool lights;
  } cases[] = {{0, 0, 17, true},  {3, 2, 17, false}, {3, 3, 17, true}, {0, -1, 17, false},
               {0, 0, 37, false}, {0, 0, -1, false}, {0, 5, 0, true}};
  for (const Case& c : cases) {
    // A new engine for each case, so no mark or active bet carries over. The scheduler is declared
    // first because the engine works on it and must be destroyed before it.
    VirtualScheduler cl;
    Engine e(cl);
    e.SafeLevel.setPosition(c.safeLevel);
    // The proposal holds only 4, a number no case lights, so the last check can tell that lighting
    // a mark neither needs the number in the proposal nor changes it.
    EngineSetup{
        .Loss_Streak = c.lossStreak, .Light_Number = c.number, .proposal = std::vector<int>{4}}
        .applyTo(e);
    e.SquareActNumber_Light.Click();
    int shown = 0;
    // Each visible mark adds one, over all marks, so a wrong mark lit beside or instead of the
    // right one is caught.
    for (const Image& mark : e.Act_Number) shown += mark.visible();
    const std::string name = "level " + std::to_string(c.safeLevel) + " streak " +
                             std::to_string(c.lossStreak) + " number " + std::to_string(c.number);
    EXPECT_EQ(shown, c.lights ? 1 : 0) << name;
    // The mark is looked up only when it should be lit, which keeps 37 and -1 from being used to
    // reach one.
    if (c.lights) {
      EXPECT_TRUE(e.actNumber(c.number)->visible()) << name;
    }
    // The bet becomes active exactly when a mark is lit, so a refused number must leave it at 0.
    EXPECT_EQ(e.Bet_Active, c.lights ? 1 : 0) << name;
    EXPECT_EQ(e.Prediction_List.lines(), std::vector<std::string>{"4"}) << name;
  }
}

}  // namespace
}  // namespace kelvora
