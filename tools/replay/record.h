// SPDX-License-Identifier: GPL-3.0-or-later
// The JSONL record of one event: one compact JSON object on one line, with
// the keys in a fixed order, written when the event is done. The record of a
// spin that was scored ends with three more: cost, paid and net.
#pragma once

#include <string>
#include <string_view>

#include "session/bankroll.h"
#include "session/session.h"

namespace kelvora::replay {

// Appends the record and its line end to `out`.
void appendRecord(std::string& out, const session::Event& event, const session::Outcome& outcome,
                  const Engine& engine);

// Appends the record of a session stopped by the player's money:
// {"stop":{"line":L,"spin":K,"reason":"take-profit","net":N}}, the reason
// "take-profit", "stop-loss" or "ruin".
void appendStopRecord(std::string& out, const session::MoneyStop& stop);

// Appends `text` as a JSON string, quotes included.
void appendJsonString(std::string& out, std::string_view text);

}  // namespace kelvora::replay
