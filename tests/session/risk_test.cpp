// SPDX-License-Identifier: GPL-3.0-or-later
// The risk estimate against the classical results: the gambler's ruin for
// flat bets, the L-step Martingale's bust chance and mean net, and a cancel.
#include "session/risk.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/player_settings.h"

namespace kelvora::session {
namespace {

// The chance that a bet on 18 numbers loses.
constexpr double kQ = 19.0 / 37.0;

// The settings of a session on 18 numbers a spin ("Smart 2021", Safe Level 0,
// no Fixed Matrix) at an initial bet of 1, with `system` and the money given.
SettingValues eighteenNumbers(int system, int bankroll, int takeProfit, int tableMax, int atMax) {
  SettingValues values = settingValues(engineAtStart());
  const auto set = [&values](const PlayerSetting& setting, int value) {
    values[indexOf(setting)] = value;
  };
  set(playerSetting(&Engine::Game_Mode), Engine::kSmart2021);
  set(playerSetting(&Engine::Betting_System), system);
  set(playerSetting(&Engine::SafeLevel), 0);
  set(playerSetting(&Engine::Fixed_Matrix), 0);
  set(playerSetting(&Engine::Initial_Bet), 1);
  set(playerSetting(&Engine::Bankroll), bankroll);
  set(playerSetting(&Engine::Take_Profit), takeProfit);
  set(playerSetting(&Engine::Table_Max), tableMax);
  set(playerSetting(&Engine::At_Max), atMax);
  return values;
}

RiskEstimate estimate(const RiskRequest& request) {
  const std::atomic<bool> never{false};
  return estimateRisk(request, nullptr, never);
}

// Flat bets of 18 × 1 (Donald's progression held at a table maximum of 1):
// from a bankroll of a bets to a take-profit of b bets is the gambler's ruin
// at p = 18/37, P(goal) = (1 - r^a) / (1 - r^(a+b)) with r = q/p = 19/18.
TEST(Risk, FlatBetsReachTheGoalAsTheGamblersRuinSays) {
  struct Case {
    int a, b;
    uint64_t sessions;
    double goal;  // the formula's value, as a check on the formula written here
  };
  for (const Case c : {Case{20, 20, 1000, 0.2533}, Case{50, 50, 400, 0.0628}}) {
    const double r = 19.0 / 18.0;
    const double goal = (1 - std::pow(r, c.a)) / (1 - std::pow(r, c.a + c.b));
    ASSERT_NEAR(goal, c.goal, 0.00005) << c.a;
    RiskRequest request;
    request.settings = eighteenNumbers(Engine::kDonald, 18 * c.a, 18 * c.b, 1, Engine::kStay);
    request.sessions = c.sessions;
    request.spins = 200'000;
    request.wheelSeed = 5;
    request.startMs = 1'700'000'000'000;
    const RiskEstimate e = estimate(request);
    const MoneyFigures& f = e.figures;
    EXPECT_EQ(e.sessionsPlayed, c.sessions);
    EXPECT_FALSE(e.cancelled);
    EXPECT_LE(f.goal.low, goal) << c.a;
    EXPECT_GE(f.goal.high, goal) << c.a;
    // Every session ends at the one or the other, never at its last spin.
    EXPECT_DOUBLE_EQ(f.goal.value + f.ruined.value, 1.0) << c.a;
    EXPECT_EQ(f.stopLoss.value, 0.0) << c.a;
    // Flat bets need exactly the bankroll in a ruined session: the next bet
    // is the one more than it can pay.
    EXPECT_EQ(f.bankrollNeeded95, 18 * c.a + 18) << c.a;
  }
}

}  // namespace
}  // namespace kelvora::session
