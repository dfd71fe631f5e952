// SPDX-License-Identifier: GPL-3.0-or-later
// The player's money over a session: where it ends (the take-profit reached,
// the stop-loss hit, or the bankroll that cannot pay the next bet), and what
// many sessions' money came to, each share with its 95% interval. The
// replay's stops, the sweep's money figures and the risk estimate all come
// from here, so a session ends for the same reason in every program.
//
// The money is the true account of the bets (Engine::tally): the net result
// of the live bets, and the next bet's cost as the table would take it
// (Engine::nextBetCost). A limit of 0 is "not set".
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/engine.h"

namespace kelvora::session {

// Why a session came to its end by the player's money.
enum class MoneyEnd : uint8_t {
  None,      // it played all its spins
  Goal,      // the net result reached the take-profit
  StopLoss,  // the net result fell to the stop-loss
  Ruined,    // the bankroll left (bankroll + net) cannot pay the next bet
};

// The words a report gives a reason ("the take-profit was reached").
std::string_view moneyEndWords(MoneyEnd end);

// Whether any of the bankroll, the stop-loss and the take-profit is set:
// without them no session ends by its money.
bool moneyLimitsSet(const Engine& engine);

// What is left of the bankroll, the bankroll and the net result together;
// nothing with no bankroll set.
std::optional<int64_t> bankrollLeft(const Engine& engine);
// Whether what is left of the bankroll pays `cost`, what a bet puts on the
// table; with no bankroll set, every bet is paid.
bool canPay(const Engine& engine, int64_t cost);

// What ends the session as it stands after an event, the take-profit first,
// then the stop-loss, then ruin: MoneyEnd::None while it goes on.
MoneyEnd moneyEnd(const Engine& engine);

// Where and why a session was stopped by the player's money.
struct MoneyStop {
  MoneyEnd end = MoneyEnd::None;
  int64_t line = 0;  // the event after which it stopped (in a random run, the spin's ordinal)
  int64_t spin = 0;  // the spins entered then
  int64_t net = 0;   // the net result then
};

// What one session's money came to.
struct MoneyOutcome {
  MoneyEnd end = MoneyEnd::None;
  int64_t spins = 0;         // spins entered until the end (all of them, if none came)
  int64_t tableMaxHits = 0;  // BetTally::tableMaxHits
  // The smallest bankroll that pays every bet the session came to before
  // its end: at each, what the player has out once it is on the table (its
  // cost less the net result before it); a ruined session's bet it could
  // not pay included.
  int64_t needed = 0;
};

// Follows a session event by event.
class MoneyWatch {
 public:
  // After each event is done: false once the session has come to its end by
  // its money (and then for good).
  bool follow(const Engine& engine);
  MoneyEnd end() const { return end_; }
  MoneyOutcome outcome(const Engine& engine) const;

 private:
  MoneyEnd end_ = MoneyEnd::None;
  int64_t needed_ = 0;
};

// The two-sided 95% point of the normal distribution.
inline constexpr double kZ95 = 1.959963984540054;

// A share of sessions and its 95% interval (Wilson's score interval); all
// NaN when there is no session.
struct Share {
  double value = 0, low = 0, high = 0;
};
Share shareOf(int64_t count, int64_t sessions);

// The p-th percentile (0 to 100) of `sorted` by nearest rank: the
// ceil(p * n / 100)-th smallest; 0 for none.
int64_t percentile(const std::vector<int64_t>& sorted, int p);

// What a setting's sessions came to, in money.
struct MoneyFigures {
  int64_t sessions = 0;
  Share ruined, goal, stopLoss;
  // The mean of the spins each session played to its end, with its 95% interval.
  double spinsToEndMean = 0, spinsToEndLow = 0, spinsToEndHigh = 0;
  int64_t tableMaxHits = 0;  // over all the sessions
  // The bankroll that 95% of the sessions needed (MoneyOutcome::needed), and
  // its 95% interval (distribution-free, from the ranks of a binomial).
  int64_t bankrollNeeded95 = 0, bankrollNeededLow = 0, bankrollNeededHigh = 0;
};

// Gathers sessions in their order; the result does not depend on how they
// were shared among threads.
class MoneyAccumulator {
 public:
  void add(const MoneyOutcome& outcome);
  // Sorts what it keeps; call once, after the last add.
  MoneyFigures finish();

 private:
  int64_t ends_[4] = {};
  double spins_ = 0, spinsSquared_ = 0;
  int64_t tableMaxHits_ = 0;
  std::vector<int64_t> needed_;
};

}  // namespace kelvora::session
