// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/counts.h"

#include <algorithm>

#include "engine/controls.h"

namespace kelvora::stats {

namespace {

// sideOf for every division and number, looked up once a spin.
constexpr auto kSides = [] {
  // Built at compile time, so add() reads a side from the table instead of calling sideOf. A
  // negative entry marks a number on no side.
  std::array<std::array<int8_t, kPockets>, kDivisionCount> sides{};
  for (const Division& division : kDivisions)
    for (int n = 0; n < kPockets; ++n)
      sides[static_cast<size_t>(division.id)][static_cast<size_t>(n)] =
          static_cast<int8_t>(sideOf(division, n));
  return sides;
}();

}  // namespace

void SpinCounts::add(int number) {
  const size_t n = index(number);
  // Must come before the count rises: for a number seen at spin 3 and again at spin 8, spins_ is
  // still 7 here, giving the 4 spins between.
  longestGap_[n] = std::max(longestGap_[n], spins_ - seenAt_[n]);
  seenAt_[n] = ++spins_;
  ++hits_[n];
  last_ = number;
  for (size_t d = 0; d < kDivisionCount; ++d) {
    DivisionRuns& runs = runs_[d];
    const int side = kSides[d][n];
    // Such a number ends the run without starting another, and a negative side must not reach the
    // index into `longest` below.
    if (side < 0) {
      runs.current = Run{};
      continue;
    }
    if (side == runs.current.side) {
      ++runs.current.length;
    } else {
      runs.current = Run{side, 1};
    }
    int64_t& longest = runs.longest[static_cast<size_t>(side)];
    longest = std::max(longest, runs.current.length);
  }
}

int64_t SpinCounts::longestGap(int number) const {
  // The stored gap is updated only when the number comes, so the stretch still open is compared
  // here.
  return std::max(longestGap_[index(number)], sinceSeen(number));
}

void follow(SpinCounts& counts, const NumberList& log) {
  const int64_t logged = log.count();
  const int64_t counted = counts.spins();
  // A spin taken back and another entered leave the length the same, so the last counted number is
  // compared too. If that is also equal, the counts are already right.
  if (logged < counted ||
      (counted > 0 && log.number(static_cast<int>(counted - 1)) != counts.last()))
    counts = SpinCounts{};
  for (int64_t i = counts.spins(); i < logged; ++i) counts.add(log.number(static_cast<int>(i)));
}

SpinCounts countsOf(const NumberList& log) {
  SpinCounts counts;
  follow(counts, log);
  return counts;
}

}  // namespace kelvora::stats
