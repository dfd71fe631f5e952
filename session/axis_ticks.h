// SPDX-License-Identifier: GPL-3.0-or-later
// Where a chart of a session marks its axes: round values, steps of 1, 2 or
// 5 times a power of ten (the replay's SVG chart and the window's session
// chart mark theirs alike).
#pragma once

#include <cstdint>
#include <vector>

namespace kelvora::session {

// The round values from `low` to `high` for about `count` ticks, in order;
// none when `low` is above `high`.
std::vector<int64_t> roundTicks(int64_t low, int64_t high, int count);

}  // namespace kelvora::session
