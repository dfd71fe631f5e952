// SPDX-License-Identifier: GPL-3.0-or-later
// What the player sees is what is scored: the rules that tests and fuzzers
// check after every event of a session (a user's input or a timer tick).
//
// Whenever no lighting run is under way:
// - no number is lit gold that the next spin is not scored against (every lit
//   number is a line of Prediction_List);
// - while a bet is live (Bet_Active 1), every line of Prediction_List is lit;
// - in a mode of the sequence ("Sequential 3.2"), Sequence_Length counts the
//   lines of the sequence, and no number is in it twice.
// Across an event:
// - a live bet scored as a hit by the tally is a hit for the engine
//   (Last_Spin_Won), and a miss a miss;
// - a live bet that follows an event at rest cost the tally the bet shown
//   then on each number lit then, and paid it what a hit on those numbers
//   pays (engine/money.h);
// - a sequence grows by a spin only up to "Increase till:".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/bet_tally.h"

namespace kelvora {

class Engine;

class PlayCheck {
 public:
  // Call after every event, in order: the first broken rule, in words, or nothing.
  std::optional<std::string> afterEvent(const Engine& engine);

 private:
  // The money of the live bet the tally just counted, against what was lit.
  std::optional<std::string> moneyBroken(const Engine& engine) const;
  BetTally tally_;
  int sequenceLines_ = 0;
  // What the last event left the next spin to be scored against, if it left
  // no lighting run under way: the numbers lit and the bet shown.
  bool atRest_ = false;
  uint64_t lit_ = 0;
  int64_t bet_ = 0;
};

}  // namespace kelvora
