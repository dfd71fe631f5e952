// SPDX-License-Identifier: GPL-3.0-or-later
// A spin's money: what a bet costs and pays at the table, how the program's
// own balances move and where they start, and the check that no sum leaves
// the range. The engine's balances, the tally's account, the play check and
// the window's figures are all made here, so how a hit is paid is written once.
//
// Every balance, stake and tally figure is a signed 64-bit amount, and a sum
// that would leave that range is refused with an error that names the
// figure, instead of wrapping silently.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/convert.h"
#include "engine/host.h"

namespace kelvora {

class BetTally;

// A hit returns this many times the bet on its number, the bet included.
inline constexpr int64_t kPayout = 36;
// The balances start at this many initial bets, and a sequence starts over there.
inline constexpr int64_t kStartBalance = 100000;

// Where the balances start at an initial bet of `initialBet`.
constexpr int64_t startBalance(int64_t initialBet) {
  return initialBet * kStartBalance;
}

// A sum of money past the 64-bit range. Raised before a spin changes
// anything, so the spin is simply not entered.
class MoneyRangeError : public EngineError {
 public:
  explicit MoneyRangeError(std::string_view figure)
      : EngineError("The spin was not entered: " + std::string(figure) +
                    " would pass the largest amount the program can hold") {}
};

// a + b, or MoneyRangeError naming `figure`.
inline int64_t moneyPlus(int64_t a, int64_t b, std::string_view figure) {
  int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) throw MoneyRangeError(figure);
  return sum;
}

// a - b, or MoneyRangeError naming `figure`.
inline int64_t moneyMinus(int64_t a, int64_t b, std::string_view figure) {
  int64_t difference = 0;
  if (__builtin_sub_overflow(a, b, &difference)) throw MoneyRangeError(figure);
  return difference;
}

// a × b, or MoneyRangeError naming `figure`.
inline int64_t moneyTimes(int64_t a, int64_t b, std::string_view figure) {
  int64_t product = 0;
  if (__builtin_mul_overflow(a, b, &product)) throw MoneyRangeError(figure);
  return product;
}

// ---- At the table: what the player's bets come to ----

// What a bet of `bet` on each of `numbers` numbers puts on the table.
inline int64_t costOfBet(int64_t bet, int64_t numbers) {
  return moneyTimes(bet, numbers, "the amount staked");
}

// `number` scored against the numbers `lit` (bit n: number n lit) and the
// bet shown (0 when it shows no number), a live bet if Bet_Active was 1 and
// a number was lit: what it cost, the bet on every lit number, and what it
// paid, the payout of the bet on a hit.
inline ScoredSpin scoredSpin(int number, uint64_t lit, int64_t bet, bool betActive) {
  ScoredSpin spin;
  spin.number = number;
  spin.hit = number >= 0 && number < 64 && ((lit >> number) & 1) != 0;
  spin.litCount = std::popcount(lit);
  // A bet on nothing is no bet, whatever Bet_Active says.
  spin.live = betActive && spin.litCount > 0;
  spin.bet = bet;
  if (spin.live) {
    spin.cost = costOfBet(bet, spin.litCount);
    if (spin.hit) spin.paid = moneyTimes(kPayout, bet, "the net result");
  }
  return spin;
}

// ---- The program's own balances ----

// Balance_Amount and Balance_Peak, which a spin moves alike: every line of
// the proposal equal to the spun number credits the payout of the stake
// (Stake), and a mode that debits stakes takes the stake on every line first.
struct Balances {
  int64_t amount = 0;
  int64_t peak = 0;
};

// After the stakes of a proposal of `lines` lines: `stake` on each, debited.
inline Balances debited(const Balances& balances, int64_t stake, int64_t lines) {
  const int64_t staked = moneyTimes(stake, lines, "the stake of the sequence");
  return {moneyMinus(balances.amount, staked, "Balance_Amount"),
          moneyMinus(balances.peak, staked, "Balance_Peak")};
}

// After one line of the proposal equal to the spun number: the payout of
// `stake`, credited.
inline Balances credited(const Balances& balances, int64_t stake) {
  const int64_t won = moneyTimes(kPayout, stake, "Balance_Amount");
  return {moneyPlus(balances.amount, won, "Balance_Amount"),
          moneyPlus(balances.peak, won, "Balance_Peak")};
}

// ---- Before a spin is entered ----

// A spin about to be entered, and the money it moves as it stands.
struct SpinAhead {
  int number = 0;
  uint64_t lit = 0;  // the numbers lit, bit n for number n
  int64_t bet = 0;   // the bet shown; 0 when it shows no number
  bool betActive = false;
  int64_t stake = 0;  // Stake, debited and credited on each line
  const NumberList& proposal;
  bool debitsStakes = false;  // the mode debits a live bet's stakes
  Balances balances;
};

// Whether no sum of a spin can leave the range, its figures as they stand
// (the stake, the bet shown, the lines of the proposal, the balances, and the
// tally's amount staked and net result) far inside it: a spin moves each sum
// by at most 37 times a bet or stake on each line, below 2^32 * 2^16 * 37 <
// 2^54 here, and every sum is below 2^60. Nearly every spin is.
inline bool farInsideTheRange(int64_t stake, int64_t bet, int lines, const Balances& balances,
                              int64_t staked, int64_t netResult) {
  auto within = [](int64_t value, int bits) {
    return value > -(int64_t{1} << bits) && value < (int64_t{1} << bits);
  };
  return within(stake, 32) && within(bet, 32) && lines < (1 << 16) && within(balances.amount, 60) &&
         within(balances.peak, 60) && within(staked, 60) && within(netResult, 60);
}

// Refuses a spin whose sums of money would leave the 64-bit range
// (MoneyRangeError), before it changes anything: the spin added to `tally`,
// the stakes of a live bet debited where the mode debits them, and a payout
// credited for every line of the proposal that the spun number hits. Each
// sum is made on a copy, as the spin would make it.
void checkSpinMoney(const SpinAhead& spin, const BetTally& tally);

}  // namespace kelvora
