// SPDX-License-Identifier: GPL-3.0-or-later
// What the bets of a session came to at the table, counted from its scored
// spins. The program's own balances credit the payout of the stake on every
// hit, and debit stakes only in a mode whose rules say so; this tally is the
// true account in every game mode: every live bet costs its bet on each lit
// number, and a hit returns the payout of the bet (engine/money.h). It is a
// plain value, so the undo keeps a copy of it from before the last spin and
// puts that back: a spin taken back never happened at the table.
#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/host.h"
#include "engine/money.h"

namespace kelvora {

class BetTally {
 public:
  // Counts one scored spin. A sum out of the 64-bit range throws
  // MoneyRangeError and leaves the tally as it was.
  void add(const ScoredSpin& spin) {
    if (!spin.live) {
      ++spinsScored_;
      return;
    }
    // The sums that can fail come first, before anything changes.
    const int64_t staked = moneyPlus(staked_, spin.cost, "the amount staked");
    const int64_t net =
        moneyPlus(moneyMinus(netResult_, spin.cost, "the net result"), spin.paid, "the net result");
    ++spinsScored_;
    fewestLit_ = liveBets_ == 0 ? spin.litCount : std::min(fewestLit_, spin.litCount);
    mostLit_ = std::max(mostLit_, spin.litCount);
    ++liveBets_;
    numbersLit_ += spin.litCount;
    staked_ = staked;
    netResult_ = net;
    if (spin.hit) {
      ++hits_;
      missRun_ = 0;
    } else {
      longestMissRun_ = std::max(longestMissRun_, ++missRun_);
    }
  }

  int64_t spinsScored() const { return spinsScored_; }
  int64_t liveBets() const { return liveBets_; }
  int64_t hits() const { return hits_; }
  // Live bets missed since the last hit, and the longest such run so far.
  int64_t missesInARow() const { return missRun_; }
  int64_t longestMissRun() const { return longestMissRun_; }
  // The numbers lit on the live bets: in all, and the fewest and most on one
  // (a fair wheel hits numbersLit / 37 of the live bets, on average).
  int64_t numbersLit() const { return numbersLit_; }
  int fewestLit() const { return fewestLit_; }
  int mostLit() const { return mostLit_; }
  int64_t staked() const { return staked_; }
  // Won minus staked, in the units of the bet.
  int64_t netResult() const { return netResult_; }

  // A progression whose next bet would have passed the table maximum
  // (Table_Max), once for each time it came up against it.
  void tableMaxHit() { ++tableMaxHits_; }
  int64_t tableMaxHits() const { return tableMaxHits_; }

  bool operator==(const BetTally&) const = default;

 private:
  int64_t spinsScored_ = 0;
  int64_t liveBets_ = 0;
  int64_t hits_ = 0;
  int64_t missRun_ = 0;
  int64_t longestMissRun_ = 0;
  int64_t numbersLit_ = 0;
  int fewestLit_ = 0;
  int mostLit_ = 0;
  int64_t staked_ = 0;
  int64_t netResult_ = 0;
  int64_t tableMaxHits_ = 0;
};

}  // namespace kelvora
