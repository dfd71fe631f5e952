// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sweep/grid.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/engine.h"
#include "session/session.h"

namespace kelvora::sweep {
namespace {

using Given = std::array<std::optional<std::string>, kPlayerSettings.size()>;

Given given(std::initializer_list<std::pair<size_t, std::string>> values) {
  Given g;
  for (const auto& [axis, text] : values) g[axis] = text;
  return g;
}

class GridTest : public ::testing::Test {
 protected:
  session::Session session_{0, 0};
  const Engine& engine_ = session_.engine();
};

TEST_F(GridTest, ListsRangesAndAll) {
  struct Case {
    const char* name;
    Given values;
    size_t settings;
  };
  const Case cases[] = {
      {"nothing given: the start values", {}, 1},
      {"a range", given({{0, "0-3"}}), 4},
      {"a list and a range", given({{2, "0,2,5-9"}}), 7},
      {"the systems by name", given({{1, "all"}}), 3},
      // "Sequential 3.2" reads none of the three, "TESSARIN-3" no Fixed Matrix.
      {"the default grid", given({{0, "all"}, {1, "all"}, {2, "all"}, {3, "all"}}),
       2 * 3 * 11 * 2 + 1 + 3 * 11},
      {"sequential settings multiply the sequential mode only",
       given({{0, "0,2"}, {8, "1-3"}, {7, "all"}}), 1 + 3 * 2},
      {"sequential settings without that mode add nothing", given({{0, "0,1"}, {9, "1-5"}}), 2},
  };
  for (const Case& c : cases) {
    const Grid grid = Grid::parse(c.values, engine_);
    EXPECT_EQ(grid.size(), c.settings) << c.name;
  }
}

TEST_F(GridTest, SettingsInTheOrderGivenAndTheirTexts) {
  const Grid grid = Grid::parse(given({{1, "Donald,Martingale"}, {4, "5,1"}}), engine_);
  ASSERT_EQ(grid.size(), 4u);
  // The first axis varies slowest: Donald 5, Donald 1, Martingale 5, Martingale 1.
  EXPECT_EQ(grid.text(1, grid.setting(0)[1]), "Donald");
  EXPECT_EQ(grid.setting(0)[4], 5);
  EXPECT_EQ(grid.setting(1)[4], 1);
  EXPECT_EQ(grid.text(1, grid.setting(2)[1]), "Martingale");
  EXPECT_TRUE(grid.varies(1));
  EXPECT_FALSE(grid.varies(0));
}

// Settings that a mode's rules leave inert or turn off play alike: played
// once, at the first value given, and shown with every value they stand for.
TEST_F(GridTest, SettingsAModeDoesNotReadArePlayedOnceForAllTheirValues) {
  const Grid grid = Grid::parse(
      given({{0, "Smart,Sequential,tessarin-3"}, {1, "Donald,Blind"}, {2, "0,2,3,4"}, {3, "all"}}),
      engine_);
  const size_t system = 1, safeLevel = 2, fixedMatrix = 3;
  struct Expected {
    int mode;
    std::string system, safeLevel, fixedMatrix;
  };
  std::vector<Expected> rows;
  for (size_t i = 0; i < grid.size(); ++i)
    rows.push_back({grid.setting(i)[0], grid.valueText(i, system), grid.valueText(i, safeLevel),
                    grid.valueText(i, fixedMatrix)});
  ASSERT_EQ(grid.size(), 2u * 4 * 2 + 1 + 2 * 4);
  // "Sequential 3.2": one setting, at the first values, standing for them all.
  const auto sequential =
      std::find_if(rows.begin(), rows.end(), [](const Expected& e) { return e.mode == 2; });
  ASSERT_NE(sequential, rows.end());
  EXPECT_EQ(sequential->system, "Donald,Blind");
  EXPECT_EQ(sequential->safeLevel, "0,2-4");
  EXPECT_EQ(sequential->fixedMatrix, "all");
  const size_t at = static_cast<size_t>(sequential - rows.begin());
  EXPECT_EQ(grid.setting(at)[system], 1) << "Donald, the first given";
  EXPECT_EQ(grid.setting(at)[safeLevel], 0);
  EXPECT_FALSE(grid.counts(at, system));
  // "TESSARIN-3": every system and Safe Level, Fixed Matrix once.
  size_t tessarin = 0;
  for (const Expected& e : rows)
    if (e.mode == 3) {
      ++tessarin;
      EXPECT_EQ(e.fixedMatrix, "all");
      EXPECT_TRUE(e.system == "Donald" || e.system == "Blind") << e.system;
    }
  EXPECT_EQ(tessarin, 2u * 4);
  EXPECT_EQ(grid.text(0, 3), "TESSARIN-3") << "a mode by its item's text";
}

TEST_F(GridTest, ModesByNameAsKelvoraReplayTakesThem) {
  struct Case {
    const char* given;
    std::vector<int> modes;
  };
  const Case cases[] = {
      {"TESSARIN-3", {3}},           // a dash in a name is no range
      {"tessarin-3,smart", {3, 0}},  // any letter case
      {"Seq,equal field (3.2)", {2, 1}},
      {"0-1,Sequential 3.2", {0, 1, 2}},
  };
  for (const Case& c : cases) {
    const Grid grid = Grid::parse(given({{0, c.given}}), engine_);
    EXPECT_EQ(grid.values()[0], c.modes) << c.given;
  }
  EXPECT_THROW(Grid::parse(given({{0, "S"}}), engine_), SweepError) << "two modes start so";
  EXPECT_THROW(Grid::parse(given({{0, "Smart,0"}}), engine_), SweepError) << "given twice";
}

// The sequential settings multiply the sequential mode only: elsewhere they
// keep their start values, which entering a setting's values leaves alone.
TEST_F(GridTest, SequentialSettingsTakeTheirValuesUnderTheModeThatShowsThem) {
  const Grid grid = Grid::parse(given({{0, "0,2"}, {8, "3"}}), engine_);
  ASSERT_EQ(grid.size(), 2u);
  EXPECT_FALSE(grid.sequential(0));
  ASSERT_TRUE(grid.sequential(1));
  const size_t losses = indexOf(*findSetting("Sequential_Losses"));
  EXPECT_EQ(grid.setting(0)[losses], engine_.Sequential_Losses.value());
  EXPECT_EQ(grid.setting(1)[losses], 3);
  EXPECT_EQ(grid.setting(1)[0], 2);
}

}  // namespace
}  // namespace kelvora::sweep
