// SPDX-License-Identifier: GPL-3.0-or-later
// The table of the player's settings against the engine's controls, and the
// input lock that walks it.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engine/game_rules.h"
#include "engine/player_settings.h"

namespace kelvora::testing {
namespace {

// Each entry is the engine's control of its name and kind, on the sequential
// panel exactly where the form's order says, and the readers of the table
// agree with it: every value of its range, and no other, goes in through the
// user's input and comes back out as it went in.
TEST(PlayerSettings, EachIsTheControlOfItsNameAndTakesExactlyItsRange) {
  for (const PlayerSetting& setting : kPlayerSettings) {
    const std::string name(setting.name());
    VirtualScheduler clock{0};
    Engine engine(clock);
    const Control* found = engine.find(name);
    ASSERT_NE(found, nullptr) << name;
    EXPECT_EQ(found, &setting.control(engine)) << name;
    EXPECT_EQ(found->kind(), setting.kind()) << name;
    EXPECT_EQ(found->parent() == &engine.Panel1, onSequentialPanel(setting)) << name;
    EXPECT_EQ(setting.items(engine).empty(), setting.kind() != ControlKind::ComboBox) << name;

    const SettingRange range = setting.range(engine);
    ASSERT_LT(range.min, range.max) << name;
    for (const int value : {range.max, range.min}) {
      setting.userSet(engine, engine, value);
      EXPECT_EQ(setting.value(engine), value) << name << " set to " << value;
    }
    // An amount's range ends at the largest int: nothing lies beyond it.
    for (const int64_t beyond : {int64_t{range.max} + 1, int64_t{range.min} - 1}) {
      if (beyond > std::numeric_limits<int>::max()) continue;
      const auto outside = static_cast<int>(beyond);
      setting.userSet(engine, engine, outside);
      EXPECT_GE(setting.value(engine), range.min) << name << " set to " << outside;
      EXPECT_LE(setting.value(engine), range.max) << name << " set to " << outside;
    }
  }
}

// A host that keeps the names of the controls the player's inputs went to.
class InputReports : public EngineHost {
 public:
  void inputTaken(const UserInput& input, int64_t) override {
    names.push_back(input.control ? input.control->name() : "");
  }
  std::vector<std::string> names;
};

// Whatever mode the engine is in and whatever mode is wanted, every setting
// ends at the value wanted: one that the mode in force leaves off is entered
// after the mode, one that the wanted mode leaves off before it, so that
// neither refuses its change (only a mode kept keeps refusing what it leaves
// off). Only the settings that differ are entered.
TEST(EnterSettings, PutsEveryValueInPlaceFromAnyModeToAny) {
  for (int from = 0; from < 4; ++from) {
    for (int to = 0; to < 4; ++to) {
      VirtualScheduler clock{0};
      InputReports host;
      Engine engine(clock, host, ChangeReports::On);
      const SettingValues start = settingValues(engine);
      SettingValues before = start;
      before[indexOf(*findSetting("Game_Mode"))] = from;
      enterSettings(engine, engine, before);
      ASSERT_EQ(settingValues(engine), before) << "mode " << from;

      // Every setting other than it was, within its range.
      SettingValues wanted{};
      for (const PlayerSetting& setting : kPlayerSettings) {
        const SettingRange range = setting.range(engine);
        const int was = before[indexOf(setting)];
        wanted[indexOf(setting)] = was == range.max ? range.min : was + 1;
      }
      wanted[indexOf(*findSetting("Game_Mode"))] = to;
      // Staying in a mode, a setting it leaves off takes no change.
      SettingValues after = wanted;
      size_t entered = kPlayerSettings.size() - (from == to ? 1 : 0);
      for (const PlayerSetting& setting : kPlayerSettings) {
        if (from != to || !gameRules(from).turnsOff(setting.member())) continue;
        after[indexOf(setting)] = before[indexOf(setting)];
        --entered;
      }
      host.names.clear();
      enterSettings(engine, engine, wanted);
      EXPECT_EQ(settingValues(engine), after) << "mode " << from << " to " << to;
      EXPECT_EQ(host.names.size(), entered) << "mode " << from << " to " << to;
      wanted = after;

      // Entered again, nothing differs and nothing is entered.
      host.names.clear();
      enterSettings(engine, engine, wanted);
      EXPECT_EQ(host.names, std::vector<std::string>{}) << "mode " << from << " to " << to;
    }
  }
}

// A host that keeps the names of the controls whose Enabled changed, in order.
class EnabledReports : public EngineHost {
 public:
  void controlChanged(const Control& control, Property property) override {
    if (property == Property::Enabled) names.push_back(control.name());
  }
  std::vector<std::string> names;
};

// The input lock takes the settings and gives them back in the order of the
// form (the window hears them in that order), Fixed Matrix given back last,
// and leaves off the one the game mode disables.
TEST(InputLock, TakesAndGivesBackTheSettingsInTheOrderOfTheForm) {
  const std::vector<std::string> locked = {"Reset_Bets",        "Initial_Bet",     "Game_Mode",
                                           "Betting_System",    "SafeLevel",       "Fixed_Matrix",
                                           "Mode3_Reset",       "Increase_Till",   "Progression",
                                           "Sequential_Losses", "Sequential_Wins", "Undo"};
  const std::vector<std::string> unlocked = {"Reset_Bets",      "Initial_Bet",  "Game_Mode",
                                             "Betting_System",  "SafeLevel",    "Mode3_Reset",
                                             "Increase_Till",   "Progression",  "Sequential_Losses",
                                             "Sequential_Wins", "Fixed_Matrix", "Undo"};
  struct Case {
    int mode;
    const char* off;  // disabled by the mode, before and after the lock
  };
  for (const Case& c :
       {Case{0, ""}, Case{1, ""}, Case{2, "Betting_System"}, Case{3, "Fixed_Matrix"}}) {
    auto without = [&c](std::vector<std::string> names) {
      names.erase(std::remove(names.begin(), names.end(), c.off), names.end());
      return names;
    };
    VirtualScheduler clock{0};
    EnabledReports host;
    Engine engine(clock, host, ChangeReports::On);
    engine.userSelect(engine.Game_Mode, c.mode);

    host.names.clear();
    engine.Disable_ButtonsClick();
    EXPECT_EQ(host.names, without(locked)) << "mode " << c.mode;
    // The table and the player's money are no part of the run: never locked.
    for (const PlayerSetting& setting : kPlayerSettings)
      EXPECT_EQ(setting.control(engine).enabled(), isMoneySetting(setting))
          << setting.name() << ", mode " << c.mode;

    host.names.clear();
    engine.Enable_ButtonsClick();
    EXPECT_EQ(host.names, without(unlocked)) << "mode " << c.mode;
    for (const PlayerSetting& setting : kPlayerSettings)
      EXPECT_EQ(setting.control(engine).enabled(), setting.name() != c.off)
          << setting.name() << ", mode " << c.mode;
  }
}

}  // namespace
}  // namespace kelvora::testing
