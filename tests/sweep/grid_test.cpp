// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sweep/grid.h"

#include <gtest/gtest.h>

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
      {"the default grid", given({{0, "all"}, {1, "all"}, {2, "all"}, {3, "all"}}), 4 * 3 * 11 * 2},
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
  EXPECT_EQ(grid.text(1, grid.setting(0)[1]), "Donald");
  EXPECT_EQ(grid.setting(0)[4], 5);
  EXPECT_EQ(grid.setting(1)[4], 1);
  EXPECT_EQ(grid.text(1, grid.setting(2)[1]), "Martingale");
  EXPECT_TRUE(grid.varies(1));
  EXPECT_FALSE(grid.varies(0));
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
