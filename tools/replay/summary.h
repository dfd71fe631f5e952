// SPDX-License-Identifier: GPL-3.0-or-later
// The summary for people: what the spins and bets of a session came to.
//
// The program's balances credit 36 times the stake on every hit and debit
// the stakes only in "Sequential 3.2", so the summary also gives the engine's
// true account of the bets (BetTally): every live bet costs its bet on each
// lit number, and a hit returns 36 times the bet.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>

#include "session/bankroll.h"
#include "session/tally.h"

namespace kelvora::replay {

// Writes the summary of a session whose events `tally` counted, and whose
// engine is now `engine`. `positionWord` names an event's place in the
// listing of errors: "line" or "spin".
// `startSeconds`, when given, is the start time the session was played from
// (a journal's are its own).
void writeSummary(std::ostream& out, const session::Tally& tally, const Engine& engine,
                  std::string_view positionWord, std::optional<int64_t> startSeconds);

// The player's money, where any of the bankroll, the stop-loss, the
// take-profit and the table maximum is set (nothing otherwise): the limits,
// the bankroll left, the table maximum's hits, and where and why `stop`
// ended the session.
void writeMoney(std::ostream& out, const session::MoneyStop& stop, const Engine& engine,
                std::string_view positionWord);

}  // namespace kelvora::replay
