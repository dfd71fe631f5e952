// SPDX-License-Identifier: GPL-3.0-or-later
// The JSONL record of one event: one compact JSON object on one line, with
// the keys in a fixed order, written when the event is done. The record of a
// spin that was scored ends with three more: cost, paid and net.
#pragma once

#include <string>
#include <string_view>

#include "session/session.h"

namespace kelvora::replay {

// Appends the record and its line end to `out`.
void appendRecord(std::string& out, const session::Event& event, const session::Outcome& outcome,
                  const Engine& engine);

// Appends `text` as a JSON string, quotes included.
void appendJsonString(std::string& out, std::string_view text);

}  // namespace kelvora::replay
