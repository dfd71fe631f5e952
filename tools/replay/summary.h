// The summary for people: what the spins and bets of a session came to.
//
// The program's balances credit 36 times the stake on every hit and debit
// the stakes only in "Sequential 3.2", so the summary also gives the engine's
// true account of the bets (BetTally): every live bet costs its bet on each
// lit number, and a hit returns 36 times the bet.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tools/replay/session.h"

namespace kelvora::replay {

class Tally {
 public:
  // Counts one event once it is done.
  void add(const Event& event, const Outcome& outcome, const Engine& engine);
  // Counts one error the engine raised while the event on `line` was under
  // way; the end of a progression or stake table is counted apart.
  void error(const std::string& message, ErrorKind kind, int64_t line);

  void write(std::ostream& out, const Engine& engine) const;
  // How an event's place is named in the listing of errors: "line" or "spin".
  void setPositionWord(std::string word) { positionWord_ = std::move(word); }

  // The spins that stand: entered, less any taken back. A spin the engine
  // refused (its money would pass the 64-bit range) is counted apart.
  int64_t spinsEntered() const { return spinsEntered_; }
  int64_t spinsRefused() const { return spinsRefused_; }
  int64_t errorsMet() const { return errorsMet_; }
  int64_t tableEnds() const { return tableEnds_; }
  // The highest bet shown, as the summary gives it.
  int64_t highestBetShown(const Engine& engine) const;

 private:
  struct ErrorCount {
    std::string message;
    int64_t count = 0;
    int64_t firstLine = 0;
  };
  // Where the event on `line` was: "line 7", "spin 7", or the settings at the start.
  std::string place(int64_t line) const;
  // The hit rate a fair wheel gives the live bets that stand.
  static std::string fairHitRate(const BetTally& bets);

  // Distinct messages kept for the listing; further ones are only counted.
  static constexpr size_t kErrorKindsKept = 20;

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
  std::vector<ErrorCount> errorKinds_;
  std::string positionWord_ = "line";
};

}  // namespace kelvora::replay
