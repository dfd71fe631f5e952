// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/money.h"

#include "engine/bet_tally.h"

namespace kelvora {

void checkSpinMoney(const SpinAhead& spin, const BetTally& tally) {
  BetTally after = tally;
  after.add(scoredSpin(spin.number, spin.lit, spin.bet, spin.betActive));
  Balances balances = spin.balances;
  if (spin.debitsStakes && spin.betActive)
    balances = debited(balances, spin.stake, spin.proposal.count());
  // A number on two lines of the proposal is credited twice, 72 times the stake in all; the result
  // is dropped, as only a thrown MoneyRangeError matters.
  for (int hits = spin.proposal.countOf(spin.number); hits > 0; --hits)
    balances = credited(balances, spin.stake);
}

}  // namespace kelvora
