// SPDX-License-Identifier: GPL-3.0-or-later
// The figures in words, as the statistics window and kelvora-replay show
// them: the verdict, what each test found, the power, numbers grouped by
// thousands ("1,461"), p-values to two significant digits.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/convert.h"
#include "stats/figures.h"

namespace kelvora::stats {

// "1,461".
std::string grouped(int64_t count);
// `value` with `places` decimals, its whole part grouped: "-8,617.8".
std::string grouped(double value, int places);
// `value` with `places` decimals: "39.5".
using kelvora::decimal;
// A z with its sign and two decimals: "+1.24", "-0.50"; "-" while there is no spin.
std::string zValue(double z);
// A p-value to two significant digits: "0.032", "1", "< 0.0001".
std::string pValue(double p);
// "p = 0.032", "p = 1", "p < 0.0001".
std::string pText(double p);
// "17", "17 and 23", "0, 17 and 23", "all 37 numbers", "17, 23, 31 and 4 more".
std::string numbersText(PocketSet numbers);

// Where the spins come from: a session under way (which may have none yet)
// or a log read whole.
enum class SpinsFrom : uint8_t { Session, Log };

// The one line: "Nothing in these 1,461 spins is more than chance", "These
// spins differ from a fair wheel: χ² = 53.3, p = 0.032" (the p-value of the
// test that found it, corrected for the seven), or why no test was made.
std::string verdictText(const Figures& figures, SpinsFrom from = SpinsFrom::Session);
// How the verdict is reached, in a sentence.
inline constexpr std::string_view kVerdictRule =
    "The verdict rests on seven tests of a fair wheel, their p-values corrected together by "
    "Holm's method: a fair wheel is called unfair at most 5% of the time.";
// What zero does to a run.
inline constexpr std::string_view kZeroEndsRuns =
    "Zero ends every run: it is neither red nor black, odd nor even, low nor high, and in no "
    "dozen or column.";

// What a test found, without its p-value: "χ² = 53.3", "17 came 61 times
// against 39.5 expected", "red 712 against black 700", "the dozens came 400,
// 300 and 280 times".
std::string testFinding(const WheelTests& tests, TestId test);

// How the power figures are computed, as their heading.
inline constexpr std::string_view kPowerMethod =
    "Power, computed by the non-central χ² with 36 degrees of freedom";
// The two lines of the power: the spins needed for a pocket at 1/35, and for
// the bias these spins suggest (or why there is none to size).
std::array<std::string, 2> powerTexts(const Figures& figures);

// The numbers from the longest asleep to the one just spun, by spins since
// they were last seen; ties by number.
std::array<int, kPockets> sleepers(const Figures& figures);

}  // namespace kelvora::stats
