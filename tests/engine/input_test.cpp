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

}  // namespace
}  // namespace kelvora
