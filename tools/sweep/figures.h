// SPDX-License-Identifier: GPL-3.0-or-later
// What one session of one setting came to, and what a setting's sessions
// came to together. A session keeps a few numbers only, so a sweep's memory
// grows with its settings and sessions, never with their spins.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "session/bankroll.h"

namespace kelvora::sweep {

// The wheel's edge: on a fair single-zero wheel every bet returns 36/37 of
// its stake on average.
inline constexpr double kWheelEdge = -1.0 / 37.0;

// A setting with fewer live bets than this shows no interval and no mark:
// its spread is too rough a guess for the interval to mean anything.
inline constexpr int64_t kMinLiveBets = 100;
// The chance, over all the settings compared, of marking one that does not
// differ from the wheel (Holm's step-down).
inline constexpr double kFamilyLevel = 0.05;

struct SessionFigures {
  int64_t spins = 0;             // spins entered
  int64_t liveBets = 0;          // spins scored against a proposal lit as a bet
  int64_t staked = 0;            // every live bet's bet on each lit number
  int64_t net = 0;               // won minus staked
  int64_t drawdown = 0;          // the most the net result fell below its running peak (from 0)
  int64_t highestBet = 0;        // the highest bet shown
  int64_t tableEnds = 0;         // times a progression or stake table ran past its last row
  int64_t longestLosingRun = 0;  // the most live bets lost in a row
  // Over the live bets, x a bet's net and s its stake: the sums of x*x, x*s
  // and s*s, for the interval of the net per unit staked.
  double xx = 0, xs = 0, ss = 0;

  // Counts one live bet: its net and stake.
  void addBet(int64_t betNet, int64_t stake) {
    const auto x = static_cast<double>(betNet), s = static_cast<double>(stake);
    xx += x * x;
    xs += x * s;
    ss += s * s;
    losingRun_ = betNet < 0 ? losingRun_ + 1 : 0;
    longestLosingRun = losingRun_ > longestLosingRun ? losingRun_ : longestLosingRun;
  }
  // Where the player's money ended the session, and what it needed.
  session::MoneyOutcome money;

 private:
  int64_t losingRun_ = 0;
};

// A setting's figures over its sessions.
struct SettingFigures {
  int64_t sessions = 0;
  int64_t spins = 0;
  int64_t liveBets = 0;
  int64_t staked = 0;
  int64_t netTotal = 0;
  double netMean = 0;
  int64_t netMedian = 0, netP5 = 0, netP25 = 0, netP75 = 0, netP95 = 0;
  // Net per unit staked (NaN when nothing was staked) and its 95% interval
  // (NaN with fewer than kMinLiveBets live bets: hasInterval() is false).
  double perUnit = 0, perUnitLow = 0, perUnitHigh = 0;
  bool containsEdge = true;  // the interval holds the wheel's edge (true with none)
  // The chance of a ratio this far from the wheel's edge by luck alone (the
  // normal approximation of its interval), NaN with no interval.
  double pValue = 0;
  // Set by markDifferences: still far from the edge once the number of
  // settings compared is allowed for.
  bool differs = false;
  double aheadShare = 0;  // sessions that ended with a net result above 0
  int64_t deepestDrawdown = 0;
  int64_t bankrollNeeded = 0;  // the 95th percentile of the sessions' drawdowns
  int64_t highestBet = 0;
  int64_t tableEndSessions = 0;  // sessions that hit the end of a table at least once
  int64_t longestLosingRun = 0;  // in any session
  session::MoneyFigures money;   // the player's money over the sessions

  bool hasInterval() const { return !std::isnan(perUnitLow); }
};

// Holm's step-down over the settings that have an interval, at kFamilyLevel
// family-wise: sets `differs` on those whose difference from the edge stands.
// Returns how many were compared.
size_t markDifferences(const std::vector<SettingFigures*>& settings);

// Gathers a setting's sessions in their order; the result does not depend on
// how the sessions were shared among threads or machines.
class SettingAccumulator {
 public:
  // Adds one session; false, with nothing added, when a sum would pass the
  // 64-bit range (or the sums of squares become infinite): the setting's
  // figures cannot hold it.
  [[nodiscard]] bool add(const SessionFigures& session);
  int64_t sessions() const { return static_cast<int64_t>(nets_.size()); }
  // Sorts the nets kept; call once, after the last add.
  SettingFigures finish();

 private:
  SettingFigures figures_;
  int64_t ahead_ = 0;
  double xx_ = 0, xs_ = 0, ss_ = 0;
  std::vector<int64_t> nets_;
  std::vector<int64_t> drawdowns_;
  session::MoneyAccumulator money_;
};

}  // namespace kelvora::sweep
