// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/play_check.h"

#include "engine/engine.h"
#include "engine/game_rules.h"
#include "engine/money.h"

namespace kelvora {

namespace {

std::string listed(const NumberList& list) {
  std::string text;
  for (int i = 0; i < list.count(); ++i) text += (i ? " " : "") + list.line(i);
  return "Prediction_List [" + text + "]";
}

// The lit cells and Prediction_List are compared only between lighting runs: while input is
// locked, nothing is judged.
std::optional<std::string> stateBroken(const Engine& e) {
  if (e.inputLocked()) return std::nullopt;
  bool listedNumber[kNumbers] = {};
  for (int i = 0; i < e.Prediction_List.count(); ++i) {
    const std::optional<int64_t> n = TryStrToInt64(e.Prediction_List.line(i));
    // A line that is no number of the wheel marks nothing, and a repeated line marks its number
    // once.
    if (n && *n >= 0 && *n < kNumbers) listedNumber[*n] = true;
  }
  for (int n = 0; n < kNumbers; ++n) {
    const bool lit = e.actNumber(n)->visible();
    if (lit && !listedNumber[n])
      return std::to_string(n) + " is lit but not scored: " + listed(e.Prediction_List);
    // Without a live bet the rule is one-sided: a listed number may stay unlit, but a lit one must
    // still be listed.
    if (e.Bet_Active == 1 && listedNumber[n] && !lit)
      return std::to_string(n) +
             " is scored in a live bet but not lit: " + listed(e.Prediction_List);
  }
  const bool sequence = gameRules(e).run == ProposalRun::kSequence;
  if (sequence) {
    bool seen[kNumbers] = {};
    for (int i = 0; i < e.Prediction_List.count(); ++i) {
      const std::optional<int64_t> n = TryStrToInt64(e.Prediction_List.line(i));
      if (!n || *n < 0 || *n >= kNumbers) continue;
      if (seen[*n]) return std::to_string(*n) + " is twice in the sequence";
      seen[*n] = true;
    }
  }
  if (sequence && e.Sequence_Length != e.Prediction_List.count())
    return "Sequence_Length " + std::to_string(e.Sequence_Length) + " does not count the " +
           std::to_string(e.Prediction_List.count()) + " numbers of the sequence";
  return std::nullopt;
}

}  // namespace

// Compares the tally and the engine with what the previous call stored, then stores the present
// state, whether a rule broke or not, so that the next call measures one event only.
std::optional<std::string> PlayCheck::afterEvent(const Engine& e) {
  std::optional<std::string> broken = stateBroken(e);
  const BetTally& tally = e.tally();
  // A tally exactly one live bet ahead means that this event scored one; with any other difference
  // there is no single new bet to compare with Last_Spin_Won.
  if (!broken && tally.liveBets() == tally_.liveBets() + 1 &&
      (tally.hits() == tally_.hits() + 1) != (e.Last_Spin_Won == 1))
    broken = "the tally and the engine disagree on a live bet: tally " +
             std::string(tally.hits() > tally_.hits() ? "hit" : "miss") + ", Last_Spin_Won " +
             std::to_string(e.Last_Spin_Won);
  // atRest_ still speaks of the previous event here: lit_ and bet_ are what stood before this spin
  // only if that event ended unlocked.
  if (!broken && atRest_ && tally.liveBets() == tally_.liveBets() + 1) broken = moneyBroken(e);
  const int lines = e.Prediction_List.count();
  // A sequence grows by one number a spin (an undo or a reset may move it further).
  if (!broken && gameRules(e).run == ProposalRun::kSequence && !e.inputLocked() &&
      lines == sequenceLines_ + 1 && lines > e.Increase_Till.value())
    broken = "the sequence grew to " + std::to_string(lines) + " numbers, past Increase_Till " +
             std::to_string(e.Increase_Till.value());
  tally_ = tally;
  atRest_ = !e.inputLocked();
  // During a run sequenceLines_ keeps the length at the last rest, so a sequence's growth is
  // measured from rest to rest, however many ticks lie between.
  if (atRest_) {
    sequenceLines_ = lines;
    lit_ = e.Act_Number.shown();
    bet_ = e.Bet.number().value_or(0);
  }
  return broken;
}

// Scores the spun number afresh from lit_ and bet_. A bet of 5 on 3 lit numbers that hits costs 15
// and pays 180, so the tally must have moved by 15 staked and 165 net.
std::optional<std::string> PlayCheck::moneyBroken(const Engine& e) const {
  const BetTally& tally = e.tally();
  // Differences of sums that stayed in range: unsigned, so that none overflows.
  auto moved = [](int64_t from, int64_t to) {
    return static_cast<int64_t>(static_cast<uint64_t>(to) - static_cast<uint64_t>(from));
  };
  const int64_t cost = moved(tally_.staked(), tally.staked());
  const int64_t net = moved(tally_.netResult(), tally.netResult());
  ScoredSpin spin;
  try {
    spin = scoredSpin(e.CurrentNum.tag(), lit_, bet_, true);
  } catch (const MoneyRangeError& error) {
    return std::string("the tally counted a live bet that cannot be held: ") + error.what();
  }
  if (cost == spin.cost && net == spin.paid - spin.cost) return std::nullopt;
  // The payout is the net movement plus the cost: from -15 to 165 is 180.
  const int64_t paid = moved(-cost, net);
  return "the tally counted a live bet on " + std::to_string(e.CurrentNum.tag()) + " as costing " +
         std::to_string(cost) + " and paying " + std::to_string(paid) + "; the bet of " +
         std::to_string(bet_) + " on the " + std::to_string(spin.litCount) + " numbers lit costs " +
         std::to_string(spin.cost) + " and pays " + std::to_string(spin.paid);
}

}  // namespace kelvora
