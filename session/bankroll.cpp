// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/bankroll.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvora::session {

// Decides when a session ends by its money and sums up many sessions. moneyEnd holds the engine's
// net result against the limits and leaves ruin to canPay. MoneyWatch asks it after each event,
// keeps the first end found and the largest sum out, and hands both on as an outcome.
// MoneyAccumulator gathers the outcomes, and finish turns them into shares, a mean and
// percentiles.
std::string_view moneyEndWords(MoneyEnd end) {
  switch (end) {
    case MoneyEnd::Goal:
      return "the take-profit was reached";
    case MoneyEnd::StopLoss:
      return "the stop-loss was reached";
    case MoneyEnd::Ruined:
      return "the bankroll left cannot pay the next bet";
    case MoneyEnd::None:
      break;
  }
  return "";
}

bool moneyLimitsSet(const Engine& engine) {
  return engine.Bankroll.value() > 0 || engine.Stop_Loss.value() > 0 ||
         engine.Take_Profit.value() > 0;
}

MoneyEnd moneyEnd(const Engine& engine) {
  const int64_t net = engine.tally().netResult();
  const int64_t takeProfit = engine.Take_Profit.value();
  const int64_t stopLoss = engine.Stop_Loss.value();
  // Without the test for above 0, an unset limit would end a fresh session at a net of 0.
  if (takeProfit > 0 && net >= takeProfit) return MoneyEnd::Goal;
  if (stopLoss > 0 && net <= -stopLoss) return MoneyEnd::StopLoss;
  // With a bankroll of 100 and a net of -70, 30 is left: a bet of 30 goes on, one of 31 is ruin.
  if (!canPay(engine, engine.nextBetCost())) return MoneyEnd::Ruined;
  return MoneyEnd::None;
}

std::optional<int64_t> bankrollLeft(const Engine& engine) {
  const int64_t bankroll = engine.Bankroll.value();
  if (bankroll <= 0) return std::nullopt;
  // The net result never passes -2^62: a bankroll holds at most 2^31.
  return bankroll + engine.tally().netResult();
}

bool canPay(const Engine& engine, int64_t cost) {
  const std::optional<int64_t> left = bankrollLeft(engine);
  return !left || cost <= *left;
}

bool MoneyWatch::follow(const Engine& engine) {
  if (end_ != MoneyEnd::None) return false;
  end_ = moneyEnd(engine);
  // No bet follows these two ends, so none may raise needed_. Ruin passes on to be counted.
  if (end_ == MoneyEnd::Goal || end_ == MoneyEnd::StopLoss) return false;
  // What the player has out once the next bet is on the table.
  const int64_t cost = engine.nextBetCost();
  const int64_t net = engine.tally().netResult();
  if (cost > 0) {
    int64_t out = 0;
    if (__builtin_sub_overflow(cost, net, &out)) out = std::numeric_limits<int64_t>::max();
    // A net of -70 and a cost of 30 make 100. A net above the cost makes a negative sum, which
    // changes nothing.
    needed_ = std::max(needed_, out);
  }
  return end_ == MoneyEnd::None;
}

MoneyOutcome MoneyWatch::outcome(const Engine& engine) const {
  return {.end = end_,
          .spins = engine.loggedSpins(),
          .tableMaxHits = engine.tally().tableMaxHits(),
          .needed = needed_};
}

Share shareOf(int64_t count, int64_t sessions) {
  if (sessions <= 0) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return {nan, nan, nan};
  }
  const auto n = static_cast<double>(sessions);
  const double p = static_cast<double>(count) / n;
  const double z2 = kZ95 * kZ95;
  const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
  const double half = kZ95 * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n)) / (1 + z2 / n);
  // Rounding could carry a bound just past 0 or 1. A count of 0 in 10 sessions gives 0 to about
  // 0.28.
  return {p, std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

int64_t percentile(const std::vector<int64_t>& sorted, int p) {
  if (sorted.empty()) return 0;
  const size_t n = sorted.size();
  // Adding 99 rounds the division up: p 95 of 10 values gives 1049 / 100 = 10, the largest.
  size_t rank = (static_cast<size_t>(p) * n + 99) / 100;
  if (rank == 0) rank = 1;
  return sorted[rank - 1];
}

void MoneyAccumulator::add(const MoneyOutcome& outcome) {
  ++ends_[static_cast<size_t>(outcome.end)];
  const auto spins = static_cast<double>(outcome.spins);
  spins_ += spins;
  spinsSquared_ += spins * spins;
  tableMaxHits_ += outcome.tableMaxHits;
  needed_.push_back(outcome.needed);
}

MoneyFigures MoneyAccumulator::finish() {
  MoneyFigures f;
  f.sessions = static_cast<int64_t>(needed_.size());
  f.ruined = shareOf(ends_[static_cast<size_t>(MoneyEnd::Ruined)], f.sessions);
  f.goal = shareOf(ends_[static_cast<size_t>(MoneyEnd::Goal)], f.sessions);
  f.stopLoss = shareOf(ends_[static_cast<size_t>(MoneyEnd::StopLoss)], f.sessions);
  f.tableMaxHits = tableMaxHits_;
  if (f.sessions == 0) return f;
  const auto n = static_cast<double>(f.sessions);
  f.spinsToEndMean = spins_ / n;
  // Sample variance from the two sums: sessions of 10 and 20 spins give (500 - 450) / 1 = 50.
  // Rounding can leave a tiny negative, which would make the root NaN.
  const double variance =
      f.sessions > 1 ? std::max(0.0, (spinsSquared_ - spins_ * spins_ / n) / (n - 1)) : 0.0;
  const double half = kZ95 * std::sqrt(variance / n);
  f.spinsToEndLow = f.spinsToEndMean - half;
  f.spinsToEndHigh = f.spinsToEndMean + half;

  std::sort(needed_.begin(), needed_.end());
  f.bankrollNeeded95 = percentile(needed_, 95);
  // The ranks between which the 95th percentile lies 95 times in 100: the
  // count of sessions below it is binomial with n and 0.95.
  const double mean = 0.95 * n, spread = kZ95 * std::sqrt(n * 0.95 * 0.05);
  const auto rankAt = [&](double rank) {
    // Ranks count from 1 and may pass the ends: 100 sessions give 90 and 101, the latter held to
    // 100.
    const double clamped = std::clamp(rank, 1.0, n);
    return needed_[static_cast<size_t>(clamped) - 1];
  };
  f.bankrollNeededLow = rankAt(std::floor(mean - spread));
  f.bankrollNeededHigh = rankAt(std::ceil(mean + spread) + 1);
  return f;
}

}  // namespace kelvora::session
