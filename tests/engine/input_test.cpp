// SPDX-License-Identifier: GPL-3.0-or-later
// A host's hand on the engine (EngineInput): it names a control by the const
// control it reads, and the engine acts on its own control as on the user's input.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/engine/engine_setup.h"
#include "tests/support/engine_state.h"

namespace kelvora {
namespace {

constexpr int64_t kStartMs = 1'700'000'000'000;

// Keeps the inputs the engine is about to act on.
struct InputHost : EngineHost {
  void inputTaken(const UserInput& input, int64_t) override { inputs.push_back(input); }
  std::vector<UserInput> inputs;
};

struct Play {
  VirtualScheduler clock{kStartMs};
  InputHost host;
  Engine engine{clock, host, ChangeReports::On};  // the inputs are told
  const Engine& model = engine;
  EngineInput& hand = engine;
};

TEST(EngineInput, ActsOnTheEnginesOwnControlAsTheUsersInput) {
  struct Case {
    const char* name;
    std::function<bool(EngineInput&, const Engine&)> act;
    std::function<const Control&(const Engine&)> control;
    int value;  // as the host hears it
    std::function<bool(const Engine&)> done;
  } cases[] = {
      {"a click", [](EngineInput& h, const Engine& m) { return h.userClick(m.Reset_Bets); },
       [](const Engine& m) -> const Control& { return m.Reset_Bets; }, 0,
       [](const Engine& m) { return m.Progression_Step == 0; }},
      {"a choice", [](EngineInput& h, const Engine& m) { return h.userSelect(m.Game_Mode, 2); },
       [](const Engine& m) -> const Control& { return m.Game_Mode; }, 2,
       [](const Engine& m) { return m.Panel1.visible(); }},
      {"a position",
       [](EngineInput& h, const Engine& m) { return h.userSetPosition(m.SafeLevel, 3); },
       [](const Engine& m) -> const Control& { return m.SafeLevel; }, 3,
       [](const Engine& m) { return m.Label11.caption() == "3"; }},
      {"a check",
       [](EngineInput& h, const Engine& m) { return h.userSetChecked(m.Fixed_Matrix, true); },
       [](const Engine& m) -> const Control& { return m.Fixed_Matrix; }, 1,
       [](const Engine& m) { return m.Fixed_Matrix.checked(); }},
      {"a value", [](EngineInput& h, const Engine& m) { return h.userSetValue(m.Initial_Bet, 5); },
       [](const Engine& m) -> const Control& { return m.Initial_Bet; }, 5,
       [](const Engine& m) { return m.Balance_Amount == 500000; }},
      {"a number's cell", [](EngineInput& h, const Engine&) { return h.userClickNumber(7); },
       [](const Engine& m) -> const Control& { return *m.flatButton(7); }, 0,
       [](const Engine& m) { return m.Num[1].caption() == "7"; }},
  };
  for (const Case& c : cases) {
    Play play;
    testing::EngineSetup{.Progression_Step = 3}.applyTo(play.engine);  // for the reset to undo
    EXPECT_TRUE(c.act(play.hand, play.model)) << c.name;
    ASSERT_EQ(play.host.inputs.size(), 1u) << c.name;
    EXPECT_EQ(play.host.inputs[0].control, &c.control(play.model)) << c.name;
    EXPECT_EQ(play.host.inputs[0].value, c.value) << c.name;
    EXPECT_TRUE(c.done(play.model)) << c.name << ": the control's handler did not run";
  }
}

// A host that kept a control of an earlier engine (the window starts a new
// session on a new one) must not reach into either engine through it.
TEST(EngineInput, RefusesAControlOfAnotherEngine) {
  Play mine, other;
  const Engine& o = other.model;
  const std::string before = testing::engineState(mine.model);
  const std::string otherBefore = testing::engineState(o);
  EXPECT_FALSE(mine.hand.userClick(o.Reset_Bets));
  EXPECT_FALSE(mine.hand.userClick(*o.flatButton(7)));
  EXPECT_FALSE(mine.hand.userSelect(o.Game_Mode, 2));
  EXPECT_FALSE(mine.hand.userSetPosition(o.SafeLevel, 3));
  EXPECT_FALSE(mine.hand.userSetChecked(o.Fixed_Matrix, true));
  EXPECT_FALSE(mine.hand.userSetValue(o.Initial_Bet, 5));
  EXPECT_EQ(mine.host.inputs.size(), 0u);
  EXPECT_EQ(other.host.inputs.size(), 0u);
  EXPECT_EQ(testing::engineState(mine.model), before);
  EXPECT_EQ(testing::engineState(o), otherBefore);
}

// An input as the engine told it to the host, entered again (the journal's
// player): taken whenever the function of its kind would take it, a change
// to the value the control holds included, since the host heard of that one
// too; refused, with nothing done and nothing told, for what the control
// does not take then.
TEST(EngineInput, TakesAnInputAsItWasToldOrRefusesItWhole) {
  struct Case {
    const char* name;
    UserInput::Kind kind;
    std::function<const Control*(const Engine&)> control;
    int value;
    bool locked;  // a lighting run holds the table
    bool taken;
  } cases[] = {
      {"a click", UserInput::Kind::Click, [](const Engine& m) { return &m.Reset_Bets; }, 0, false,
       true},
      {"a click on a hidden button", UserInput::Kind::Click,
       [](const Engine& m) { return &m.Redo; }, 0, false, false},
      {"a click on what is no button", UserInput::Kind::Click,
       [](const Engine& m) { return &m.Game_Mode; }, 0, false, false},
      {"the item already chosen", UserInput::Kind::Select,
       [](const Engine& m) { return &m.Game_Mode; }, 0, false, true},
      {"an item past the list", UserInput::Kind::Select,
       [](const Engine& m) { return &m.Game_Mode; }, 4, false, false},
      {"a check", UserInput::Kind::Check, [](const Engine& m) { return &m.Fixed_Matrix; }, 1, false,
       true},
      {"a check of 2", UserInput::Kind::Check, [](const Engine& m) { return &m.Fixed_Matrix; }, 2,
       false, false},
      {"the value already there", UserInput::Kind::Value,
       [](const Engine& m) { return &m.Initial_Bet; }, 1, false, true},
      {"a value while the lights run", UserInput::Kind::Value,
       [](const Engine& m) { return &m.Initial_Bet; }, 5, true, false},
      {"a click on a disabled button", UserInput::Kind::Click,
       [](const Engine& m) { return &m.ReCalculate; }, 0, false, false},
      {"a number typed to wait", UserInput::Kind::Typed,
       [](const Engine& m) { return m.flatButton(8); }, 8, true, true},
      {"a number typed with the table free", UserInput::Kind::Typed,
       [](const Engine& m) { return m.flatButton(8); }, 8, false, false},
      {"a number typed named by another cell", UserInput::Kind::Typed,
       [](const Engine& m) { return m.flatButton(9); }, 8, true, false},
      {"no control", UserInput::Kind::Position, [](const Engine&) { return nullptr; }, 1, false,
       false},
  };
  for (const Case& c : cases) {
    Play play;
    if (c.locked) {
      for (int n : {1, 2, 3, 4, 5}) ASSERT_TRUE(play.hand.userClickNumber(n)) << c.name;
      ASSERT_TRUE(play.model.inputLocked()) << c.name;
    }
    play.host.inputs.clear();
    const std::string before = testing::engineState(play.model);
    const UserInput input{c.kind, c.control(play.model), c.value};
    EXPECT_EQ(play.hand.userInput(input), c.taken) << c.name;
    EXPECT_EQ(play.host.inputs.size(), c.taken ? 1u : 0u) << c.name;
    if (!c.taken) {
      EXPECT_EQ(testing::engineState(play.model), before) << c.name << ": refused whole";
    }
  }
  // A control of another engine is refused as by the functions of its kind.
  Play mine, other;
  EXPECT_FALSE(mine.hand.userInput({UserInput::Kind::Click, &other.model.Reset_Bets, 0}));
  EXPECT_EQ(mine.host.inputs.size(), 0u);
}

}  // namespace
}  // namespace kelvora
