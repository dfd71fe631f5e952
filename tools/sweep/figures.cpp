// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sweep/figures.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "stats/fairness.h"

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
  figures_.longestLosingRun = std::max(figures_.longestLosingRun, session.longestLosingRun);
  if (session.tableEnds > 0) ++figures_.tableEndSessions;
  if (session.net > 0) ++ahead_;
  xx_ = xx;
  xs_ = xs;
  ss_ = ss;
  nets_.push_back(session.net);
  drawdowns_.push_back(session.drawdown);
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
  std::sort(drawdowns_.begin(), drawdowns_.end());
  f.bankrollNeeded = percentile(drawdowns_, 95);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  if (f.staked > 0) {
    // The ratio of the net to the stake over every live bet, and its
    // standard error. Given the bets before it, a bet's net less the edge
    // times its stake has mean zero, so the squares of these (with R for the
    // edge) add up to the variance of the whole, even under a progression
    // whose stakes follow the results.
    const double staked = static_cast<double>(f.staked);
    const double r = static_cast<double>(f.netTotal) / staked;
    const double residual = std::max(0.0, xx_ - 2 * r * xs_ + r * r * ss_);
    const double halfWidth = session::kZ95 * std::sqrt(residual) / staked;
    f.perUnit = r;
    f.perUnitLow = f.perUnitHigh = f.pValue = nan;
    f.containsEdge = true;
    if (f.liveBets >= kMinLiveBets) {
      f.perUnitLow = r - halfWidth;
      f.perUnitHigh = r + halfWidth;
      f.containsEdge = f.perUnitLow <= kWheelEdge && kWheelEdge <= f.perUnitHigh;
      // Two-sided, from the same standard error; no spread at all is as
      // far from the edge as can be, unless the ratio is the edge itself.
      const double standardError = halfWidth / session::kZ95;
      const double distance = std::abs(r - kWheelEdge);
      f.pValue = standardError > 0 ? std::erfc(distance / standardError / std::sqrt(2.0))
                 : distance > 0    ? 0.0
                                   : 1.0;
    }
  } else {
    f.perUnit = f.perUnitLow = f.perUnitHigh = f.pValue = nan;
    f.containsEdge = true;
  }
  return f;
}

size_t markDifferences(const std::vector<SettingFigures*>& settings) {
  std::vector<SettingFigures*> compared;
  std::vector<double> p;
  for (SettingFigures* f : settings) {
    f->differs = false;
    if (!f->hasInterval()) continue;
    compared.push_back(f);
    p.push_back(f->pValue);
  }
  std::vector<double> corrected(p.size());
  stats::holm(p, corrected);
  for (size_t i = 0; i < compared.size(); ++i) compared[i]->differs = corrected[i] <= kFamilyLevel;
  return compared.size();
}

}  // namespace kelvora::sweep
