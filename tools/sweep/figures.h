// SPDX-License-Identifier: GPL-3.0-or-later
// What one session of one setting came to, and what a setting's sessions
// came to together. A session keeps a few numbers only, so a sweep's memory
// grows with its settings and sessions, never with their spins.
#pragma once

#include <cstdint>
#include <vector>

#include "session/bankroll.h"

namespace kelvora::sweep {

// The wheel's edge: on a fair single-zero wheel every bet returns 36/37 of
// its stake on average.
inline constexpr double kWheelEdge = -1.0 / 37.0;

struct SessionFigures {
  int64_t spins = 0;       // spins entered
  int64_t liveBets = 0;    // spins scored against a proposal lit as a bet
  int64_t staked = 0;      // every live bet's bet on each lit number
  int64_t net = 0;         // won minus staked
  int64_t drawdown = 0;    // the most the net result fell below its running peak (from 0)
  int64_t highestBet = 0;  // the highest bet shown
  int64_t tableEnds = 0;   // times a progression or stake table ran past its last row
  // Over the live bets, x a bet's net and s its stake: the sums of x*x, x*s
  // and s*s, for the interval of the net per unit staked.
  double xx = 0, xs = 0, ss = 0;

  // Counts one live bet: its net and stake.
  void addBet(int64_t betNet, int64_t stake) {
    const auto x = static_cast<double>(betNet), s = static_cast<double>(stake);
    xx += x * x;
    xs += x * s;
    ss += s * s;
  }
  // Where the player's money ended the session, and what it needed.
  session::MoneyOutcome money;

  // Follows the net result after an event, for the drawdown.
  void follow(int64_t netNow) {
    peak_ = netNow > peak_ ? netNow : peak_;
    drawdown = peak_ - netNow > drawdown ? peak_ - netNow : drawdown;
  }

 private:
  int64_t peak_ = 0;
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
  // Net per unit staked and its 95% interval; NaN when nothing was staked.
  double perUnit = 0, perUnitLow = 0, perUnitHigh = 0;
  bool containsEdge = true;  // the interval holds the wheel's edge
  double aheadShare = 0;     // sessions that ended with a net result above 0
  int64_t deepestDrawdown = 0;
  int64_t highestBet = 0;
  int64_t tableEndSessions = 0;  // sessions that hit the end of a table at least once
  session::MoneyFigures money;   // the player's money over the sessions
};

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
  session::MoneyAccumulator money_;
};

}  // namespace kelvora::sweep
