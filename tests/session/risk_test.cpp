// SPDX-License-Identifier: GPL-3.0-or-later
// The risk estimate against the classical results: the gambler's ruin for
// flat bets, the L-step Martingale's bust chance and mean net, and a cancel.
#include "session/risk.h"

#include <gtest/gtest.h>

#include <cmath>

#include "session/fair_wheel.h"
#include "session/session.h"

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

// Wilson's score interval at 95%, against its published values.
TEST(Shares, AreGivenWithWilsonsInterval) {
  struct Case {
    int64_t count, sessions;
    double low, high;
  };
  for (const Case c : {Case{0, 10, 0.0, 0.2775}, Case{5, 10, 0.2366, 0.7634},
                       Case{10, 10, 0.7225, 1.0}, Case{1, 100, 0.0018, 0.0545}}) {
    const Share share = shareOf(c.count, c.sessions);
    EXPECT_DOUBLE_EQ(share.value, static_cast<double>(c.count) / static_cast<double>(c.sessions));
    EXPECT_NEAR(share.low, c.low, 0.00005) << c.count << " of " << c.sessions;
    EXPECT_NEAR(share.high, c.high, 0.00005) << c.count << " of " << c.sessions;
  }
  EXPECT_TRUE(std::isnan(shareOf(0, 0).value));
}

// The money of a few sessions: the shares of each end, the mean spins with
// the interval of a mean, and the bankroll needed by 95 in 100 by nearest
// rank, between the ranks a binomial count of 0.95 gives it.
TEST(Shares, ASettingsSessionsComeToTheirFigures) {
  MoneyAccumulator money;
  for (int64_t k = 1; k <= 100; ++k)
    money.add({.end = k <= 20   ? MoneyEnd::Ruined
                      : k <= 50 ? MoneyEnd::Goal
                                : MoneyEnd::None,
               .spins = k,
               .tableMaxHits = k % 2,
               .needed = 101 - k});
  const MoneyFigures f = money.finish();
  EXPECT_EQ(f.sessions, 100);
  EXPECT_DOUBLE_EQ(f.ruined.value, 0.2);
  EXPECT_DOUBLE_EQ(f.goal.value, 0.3);
  EXPECT_DOUBLE_EQ(f.stopLoss.value, 0.0);
  EXPECT_EQ(f.tableMaxHits, 50);
  EXPECT_DOUBLE_EQ(f.spinsToEndMean, 50.5);
  // The sample deviation of 1..100 is sqrt(101 * 100 / 12) = 29.01.
  EXPECT_NEAR(f.spinsToEndHigh - f.spinsToEndMean, 1.959964 * 29.011492 / 10, 1e-5);
  EXPECT_EQ(f.bankrollNeeded95, 95);
  // 95 +- 1.96 * sqrt(100 * 0.95 * 0.05) = 95 +- 4.27: ranks 90 and 100 (the
  // upper one step further, as the count below the percentile needs).
  EXPECT_EQ(f.bankrollNeededLow, 90);
  EXPECT_EQ(f.bankrollNeededHigh, 100);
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

// An L-step Martingale that starts over at a table maximum of 2^(L-1): a
// progression ends at its first win (+18) or after L losses, when its next
// bet would pass the maximum and it starts over (-18 (2^L - 1)). So a
// session with a take-profit of 18 and a stop-loss of 18 (2^L - 1) plays one
// progression: the stop-loss ends it as often as L losses in a row come, q^L,
// and its mean net is (1 - (2q)^L) * 18.
TEST(Risk, OneMartingaleProgressionBustsAsOftenAsLLossesInARow) {
  struct Case {
    int steps;
    uint64_t sessions;
    double bust;  // q^L, as a check on the formula written here
  };
  for (const Case c : {Case{6, 4000, 0.01834}, Case{10, 20000, 0.001275}}) {
    const double bust = std::pow(kQ, c.steps);
    ASSERT_NEAR(bust, c.bust, c.bust * 0.001) << c.steps;
    const int max = 1 << (c.steps - 1);
    RiskRequest request;
    request.settings = eighteenNumbers(Engine::kMartingale, 0, 18, max, Engine::kStartOver);
    request.settings[indexOf(playerSetting(&Engine::Stop_Loss))] = 18 * (2 * max - 1);
    request.sessions = c.sessions;
    request.spins = 1000;
    request.wheelSeed = 5;
    request.startMs = 1'700'000'000'000;
    const MoneyFigures f = estimate(request).figures;
    EXPECT_LE(f.stopLoss.low, bust) << c.steps;
    EXPECT_GE(f.stopLoss.high, bust) << c.steps;
    EXPECT_DOUBLE_EQ(f.goal.value + f.stopLoss.value, 1.0) << c.steps;
    // Each bust is one start over at the maximum, and nothing else reaches it.
    EXPECT_EQ(f.tableMaxHits, std::llround(f.stopLoss.value * static_cast<double>(c.sessions)))
        << c.steps;
    // The mean net of a progression is a line through the bust share; the
    // formula's value lies within the interval the share gives it.
    const auto meanNet = [&c](double share) { return 18 - 18.0 * (1 << c.steps) * share; };
    const double expected = (1 - std::pow(2 * kQ, c.steps)) * 18;
    EXPECT_LE(meanNet(f.stopLoss.high), expected) << c.steps;
    EXPECT_GE(meanNet(f.stopLoss.low), expected) << c.steps;
    // The most a session has out is the bust's last bet on top of its losses.
    EXPECT_LE(f.bankrollNeeded95, 18 * (2 * max - 1)) << c.steps;
  }
}

// The same Martingale over one long session: every progression either wins
// or reaches the maximum and starts over, so the starts over, out of the
// progressions (the hits and the starts over), are q^L, and the net result
// a progression is (1 - (2q)^L) * 18.
TEST(Risk, AMartingaleAtTheTableMaximumStartsOverAsOftenAsLLossesInARow) {
  for (const int steps : {6, 10}) {
    Session session(1'700'000'000'000, 1000);
    session.applyAtStart(
        eighteenNumbers(Engine::kMartingale, 0, 0, 1 << (steps - 1), Engine::kStartOver));
    const Engine& engine = session.engine();
    playRandomSpins(300'000, 17, [&](const Event& event) {
      session.run(event);
      return true;
    });
    const BetTally& bets = engine.tally();
    // The last progression may be under way: it is left out.
    const double progressions = static_cast<double>(bets.hits() + bets.tableMaxHits());
    const double bust = std::pow(kQ, steps);
    const double share = static_cast<double>(bets.tableMaxHits()) / progressions;
    // Progressions are independent trials: 3.3 standard errors (1 in 1,000).
    const double error = 3.3 * std::sqrt(bust * (1 - bust) / progressions);
    EXPECT_NEAR(share, bust, error) << steps;
    // The net of a progression is 18 - 18 * 2^L * [it busts]: its mean follows the share.
    const int64_t lost = bets.missesInARow() % steps;  // the unfinished progression's losses
    const double unfinished = 18.0 * static_cast<double>((int64_t{1} << lost) - 1);
    const double meanNet = (static_cast<double>(bets.netResult()) + unfinished) / progressions;
    EXPECT_NEAR(meanNet, (1 - std::pow(2 * kQ, steps)) * 18, 18.0 * (1 << steps) * error) << steps;
    // No bet passed the maximum.
    EXPECT_LE(engine.Bet.number().value_or(0), 1 << (steps - 1)) << steps;
  }
}

// A cancel stops the estimate with the figures of the sessions played, in
// their order; the progress is told, the last time with what was played.
TEST(Risk, ACancelStopsItWithTheSessionsPlayedInTheirOrder) {
  RiskRequest request;
  request.settings = eighteenNumbers(Engine::kDonald, 18 * 20, 18 * 20, 1, Engine::kStay);
  request.sessions = 1'000'000;
  request.spins = 100'000;
  request.startMs = 1'700'000'000'000;
  std::atomic<bool> cancel{false};
  uint64_t told = 0, lastPlayed = 0;
  const RiskEstimate e = estimateRisk(
      request,
      [&](uint64_t played, uint64_t sessions) {
        EXPECT_EQ(sessions, request.sessions);
        ++told;
        lastPlayed = played;
        if (played >= 200) cancel = true;
      },
      cancel);
  EXPECT_TRUE(e.cancelled);
  EXPECT_GE(e.sessionsPlayed, 1u);
  EXPECT_LT(e.sessionsPlayed, request.sessions);
  EXPECT_EQ(lastPlayed, e.sessionsPlayed);
  EXPECT_GE(told, 2u);
  EXPECT_EQ(e.figures.sessions, static_cast<int64_t>(e.sessionsPlayed));
  // The first sessions, as an estimate of only them gives them.
  RiskRequest first = request;
  first.sessions = e.sessionsPlayed;
  const MoneyFigures alone = estimate(first).figures;
  EXPECT_EQ(alone.goal.value, e.figures.goal.value);
  EXPECT_EQ(alone.spinsToEndMean, e.figures.spinsToEndMean);
}

}  // namespace
}  // namespace kelvora::session
