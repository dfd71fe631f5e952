// SPDX-License-Identifier: GPL-3.0-or-later
// How far a session's virtual clock may go: no event of a script, a random
// session or a journal comes after the end of the year 9999, so the 64-bit
// clock in ms can never overflow, whatever the start time, the pauses and
// the waits add up to.
#pragma once

#include <cstdint>

namespace kelvora::session {

// The end of the year 9999 UTC, in ms since 1970: no event may come later.
inline constexpr int64_t kLatestMs = 253'402'300'799'999;
// The latest start time the tools take, in whole seconds: 9999-12-31 23:59:59 UTC.
inline constexpr int64_t kMaxStartSeconds = kLatestMs / 1000;
// The longest pause the tools take between one event's end and the next.
inline constexpr int64_t kMaxPauseMs = 2'147'483'647;
// A lighting run ends within seconds; a run that a timer without a tick
// would never end is given up after an hour of virtual time.
inline constexpr int64_t kLongestRunMs = 3'600'000;

}  // namespace kelvora::session
