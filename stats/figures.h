// SPDX-License-Identifier: GPL-3.0-or-later
// The wheel's figures from a list of spins, as the statistics window and
// kelvora-replay show them: each number, each group, the runs, the tests of
// a fair wheel with their verdict, and the spins a test needs.
//
// A figure of N spins: hits; expected hits N*q for a group of chance q (its
// pockets out of 37); z = (hits - N*q) / sqrt(N*q*(1-q)), the departure in
// standard deviations of a fair wheel's binomial count (not a test: among 37
// numbers one or two beyond 2 are usual). z is NaN while there is no spin.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "stats/counts.h"
#include "stats/fairness.h"
#include "stats/wheel.h"

namespace kelvora::stats {

struct Count {
  int64_t hits = 0;
  double expected = 0;
  double z = 0;
};

struct NumberFigures : Count {
  int64_t sinceSeen = 0;
  int64_t longestGap = 0;
};

struct DivisionRuns {
  Run current;                       // side -1: none, the last spin was zero (or none yet)
  std::array<int64_t, 3> longest{};  // by side
};

enum class VerdictKind : uint8_t {
  NoSpins,
  TooFewSpins,  // fewer than kFewestSpinsToTest: no test is made
  Chance,       // no test found more than chance
  Differs,      // a test, corrected, found the spins unlike a fair wheel's
};

struct PowerFigures {
  // The spins Pearson's chi-squared at 5% needs to find, 8 times in 10, a
  // pocket that comes at 1/35 instead of 1/37.
  int64_t spinsForPocketAt1in35 = 0;
  // The same for a bias of the size these spins suggest: the non-centrality
  // taken as chi-squared less its 36 degrees of freedom (its expected excess
  // over a fair wheel's), spread over the spins. None while no test is made
  // or chi-squared is not above 36: these spins suggest no bias. As
  // uncertain as the chi-squared it rests on.
  std::optional<int64_t> spinsForBiasSuggested;
};

struct Figures {
  int64_t spins = 0;
  std::array<NumberFigures, kPockets> numbers{};
  std::array<Count, kGroupCount> groups{};  // by GroupId
  std::array<DivisionRuns, kDivisionCount> runs{};
  std::optional<WheelTests> tests;  // from kFewestSpinsToTest spins on
  VerdictKind verdict = VerdictKind::NoSpins;
  PowerFigures power;
};

// Everything from the counts: a few Boost.Math calls and a few hundred
// operations, whatever the number of spins.
Figures figuresOf(const SpinCounts& counts);

}  // namespace kelvora::stats
