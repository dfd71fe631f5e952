// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sweep/figures.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvora::sweep {

using session::percentile;

bool SettingAccumulator::add(const SessionFigures& session) {
  SettingFigures sums = figures_;
  if (__builtin_add_overflow(sums.spins, session.spins, &sums.spins) ||
      __builtin_add_overflow(sums.liveBets, session.liveBets, &sums.liveBets) ||
      __builtin_add_overflow(sums.staked, session.staked, &sums.staked) ||
      __builtin_add_overflow(sums.netTotal, session.net, &sums.netTotal))
    return false;
  const double xx = xx_ + session.xx, xs = xs_ + session.xs, ss = ss_ + session.ss;
  if (!std::isfinite(xx) || !std::isfinite(xs) || !std::isfinite(ss)) return false;
  figures_ = sums;
  figures_.deepestDrawdown = std::max(figures_.deepestDrawdown, session.drawdown);
  figures_.highestBet = std::max(figures_.highestBet, session.highestBet);
  if (session.tableEnds > 0) ++figures_.tableEndSessions;
  if (session.net > 0) ++ahead_;
  xx_ = xx;
  xs_ = xs;
  ss_ = ss;
  nets_.push_back(session.net);
  money_.add(session.money);
  return true;
}

SettingFigures SettingAccumulator::finish() {
  SettingFigures f = figures_;
  f.sessions = static_cast<int64_t>(nets_.size());
  std::sort(nets_.begin(), nets_.end());
  if (f.sessions > 0) {
    f.netMean = static_cast<double>(f.netTotal) / static_cast<double>(f.sessions);
    f.aheadShare = static_cast<double>(ahead_) / static_cast<double>(f.sessions);
  }
  f.money = money_.finish();
  f.netMedian = percentile(nets_, 50);
  f.netP5 = percentile(nets_, 5);
  f.netP25 = percentile(nets_, 25);
  f.netP75 = percentile(nets_, 75);
  f.netP95 = percentile(nets_, 95);
  if (f.staked > 0) {
    // The ratio of the net to the stake over every live bet, and its
    // standard error. Given the bets before it, a bet's net less the edge
    // times its stake has mean zero, so the squares of these (with R for the
    // edge) add up to the variance of the whole, even under a progression
    // whose stakes follow the results.
    const double staked = static_cast<double>(f.staked);
    const double r = static_cast<double>(f.netTotal) / staked;
    const double residual = std::max(0.0, xx_ - 2 * r * xs_ + r * r * ss_);
    const double halfWidth = 1.959963984540054 * std::sqrt(residual) / staked;
    f.perUnit = r;
    f.perUnitLow = r - halfWidth;
    f.perUnitHigh = r + halfWidth;
    f.containsEdge = f.perUnitLow <= kWheelEdge && kWheelEdge <= f.perUnitHigh;
  } else {
    f.perUnit = f.perUnitLow = f.perUnitHigh = std::numeric_limits<double>::quiet_NaN();
    f.containsEdge = true;
  }
  return f;
}

}  // namespace kelvora::sweep
