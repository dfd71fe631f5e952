// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/tally.h"

#include <algorithm>

namespace kelvora::session {

namespace {

// The bet shown, or 0 while the caption holds no number.
int64_t readBet(const Engine& engine) {
  return engine.Bet.number().value_or(0);
}

}  // namespace

void Tally::add(const Event& event, const Outcome& outcome, const Engine& engine) {
  ++events_;
  if (!outcome.acted) ++ignored_;
  // The numbers log counts the spins that stand: a spin taken back never
  // happened at the table, and a spin the engine refused was not entered.
  const int64_t logged = engine.loggedSpins();
  if (event.kind == EventKind::Spin && outcome.acted && logged == spinsEntered_) ++spinsRefused_;
  spinsEntered_ = logged;
  highestLossStreak_ = std::max(highestLossStreak_, engine.Loss_Streak);
  highestRow_ = std::max(highestRow_, engine.Progression_Step);
  highestBet_ = std::max(highestBet_, readBet(engine));
  if (outcome.scored && outcome.scored->live)
    highestStake_ = std::max(highestStake_, outcome.scored->cost);
  const int64_t net = engine.tally().netResult();
  peakNet_ = std::max(peakNet_, net);
  deepestDrawdown_ = std::max(deepestDrawdown_, peakNet_ - net);
  if (net < lowestNet_) {
    lowestNet_ = net;
    lowestNetLine_ = event.line;
  }
}

void Tally::error(const std::string& message, ErrorKind kind, int64_t line) {
  if (kind == ErrorKind::TableEnd) {
    if (tableEnds_++ == 0) firstTableEndLine_ = line;
    return;
  }
  ++errorsMet_;
  for (ErrorCount& counted : errorKinds_) {
    if (counted.message == message) {
      ++counted.count;
      return;
    }
  }
  if (errorKinds_.size() < kErrorKindsKept) errorKinds_.push_back({message, 1, line});
}

int64_t Tally::highestBetShown(const Engine& engine) const {
  return std::max(highestBet_, readBet(engine));
}

}  // namespace kelvora::session
