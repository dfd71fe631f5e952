// SPDX-License-Identifier: GPL-3.0-or-later
// What the events of a session came to, counted as each is done: the spins
// that stand and those refused, the events that did nothing, the highest
// loss streak, progression row and bet, the drawdown and the lowest net
// result, and the errors, a progression or stake table's end counted apart.
// kelvora-replay's summary writes them; kelvora-sweep takes a session's
// spins, highest bet and drawdown from them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "session/session.h"

namespace kelvora::session {

class Tally {
 public:
  // An error message as it was met: how often, and on which line first.
  struct ErrorCount {
    std::string message;
    int64_t count = 0;
    int64_t firstLine = 0;
  };
  // Distinct messages kept; further ones are only counted.
  static constexpr size_t kErrorKindsKept = 20;

  // Counts one event once it is done.
  void add(const Event& event, const Outcome& outcome, const Engine& engine);
  // Counts one error the engine raised while the event on `line` was under
  // way; the end of a progression or stake table is counted apart.
  void error(const std::string& message, ErrorKind kind, int64_t line);

  int64_t events() const { return events_; }
  // The events the engine's controls did not take (hidden, disabled, or a
  // setting already at that value).
  int64_t ignored() const { return ignored_; }
  // The spins that stand: entered, less any taken back. A spin the engine
  // refused (its money would pass the 64-bit range) is counted apart.
  int64_t spinsEntered() const { return spinsEntered_; }
  int64_t spinsRefused() const { return spinsRefused_; }
  // The highest Loss_Streak seen after an event (-1 before the first spin scored).
  int32_t highestLossStreak() const { return highestLossStreak_; }
  int32_t highestRow() const { return highestRow_; }
  // The highest bet shown, the one shown now included.
  int64_t highestBetShown(const Engine& engine) const;
  int64_t errorsMet() const { return errorsMet_; }
  const std::vector<ErrorCount>& errorKinds() const { return errorKinds_; }
  int64_t tableEnds() const { return tableEnds_; }
  int64_t firstTableEndLine() const { return firstTableEndLine_; }
  // The net result of the bets (the engine's BetTally), followed after every
  // event: the most it fell below its running peak (the peak starts at 0),
  // its lowest value (0 if it never went below) and the line of the event
  // after which it came first (0 if it never went below 0).
  int64_t deepestDrawdown() const { return deepestDrawdown_; }
  int64_t lowestNet() const { return lowestNet_; }
  int64_t lowestNetLine() const { return lowestNetLine_; }
  // The most one live bet put on the table: its bet on every lit number.
  int64_t highestStake() const { return highestStake_; }

 private:
  int64_t events_ = 0;
  int64_t ignored_ = 0;
  int64_t spinsEntered_ = 0;
  int64_t spinsRefused_ = 0;
  int32_t highestLossStreak_ = -1;
  int32_t highestRow_ = 0;
  int64_t highestBet_ = 0;
  int64_t errorsMet_ = 0;
  int64_t tableEnds_ = 0;
  int64_t firstTableEndLine_ = 0;
  int64_t peakNet_ = 0;
  int64_t deepestDrawdown_ = 0;
  int64_t lowestNet_ = 0;
  int64_t lowestNetLine_ = 0;
  int64_t highestStake_ = 0;
  std::vector<ErrorCount> errorKinds_;
};

}  // namespace kelvora::session
