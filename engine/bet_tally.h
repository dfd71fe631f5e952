// What the bets of a session came to at the table, counted from its scored
// spins. The program's own balances credit 36 times the stake on every hit
// and never debit a stake; this tally is the true account: every live bet
// costs its bet on each lit number, and a hit returns 36 times the bet.
#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/host.h"

namespace kelvora {

class BetTally {
 public:
  void add(const ScoredSpin& spin) {
    ++spinsScored_;
    if (!spin.live) return;
    ++liveBets_;
    staked_ += spin.cost();
    netResult_ += spin.paid() - spin.cost();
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
  int64_t staked() const { return staked_; }
  // Won minus staked, in the units of the bet.
  int64_t netResult() const { return netResult_; }

 private:
  int64_t spinsScored_ = 0;
  int64_t liveBets_ = 0;
  int64_t hits_ = 0;
  int64_t missRun_ = 0;
  int64_t longestMissRun_ = 0;
  int64_t staked_ = 0;
  int64_t netResult_ = 0;
};

}  // namespace kelvora
