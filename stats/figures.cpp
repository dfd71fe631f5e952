// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/figures.h"

#include <cmath>
#include <limits>

namespace kelvora::stats {

namespace {

Count countOf(int64_t hits, int64_t spins, int pockets) {
  Count count;
  count.hits = hits;
  const double chance = static_cast<double>(pockets) / kPockets;
  const double n = static_cast<double>(spins);
  count.expected = n * chance;
  // Without spins the deviation is 0 and the division has no meaning, so NaN is set outright. For
  // one pocket over 370 spins, 10 hits are expected with a deviation of about 3.12, so 16 hits
  // give a z of about 1.92.
  count.z = spins == 0 ? std::numeric_limits<double>::quiet_NaN()
                       : (static_cast<double>(hits) - count.expected) /
                             std::sqrt(n * chance * (1 - chance));
  return count;
}

}  // namespace

Figures figuresOf(const SpinCounts& counts) {
  Figures figures;
  const int64_t spins = counts.spins();
  figures.spins = spins;
  for (int n = 0; n < kPockets; ++n) {
    NumberFigures& number = figures.numbers[static_cast<size_t>(n)];
    // Assigns only the Count base of the entry; the two gap figures are filled separately below.
    static_cast<Count&>(number) = countOf(counts.hits(n), spins, 1);
    number.sinceSeen = counts.sinceSeen(n);
    number.longestGap = counts.longestGap(n);
  }
  for (const Group& group : kGroups) {
    // Groups are summed from the pockets' hits, so SpinCounts need not track them, and a number
    // counts in every group that holds it.
    int64_t hits = 0;
    for (int n = 0; n < kPockets; ++n)
      if (holds(group.pockets, n)) hits += counts.hits(n);
    figures.groups[static_cast<size_t>(group.id)] =
        countOf(hits, spins, pocketCount(group.pockets));
  }
  for (const Division& division : kDivisions) {
    DivisionRuns& runs = figures.runs[static_cast<size_t>(division.id)];
    runs.current = counts.currentRun(division.id);
    for (int side = 0; side < division.sideCount; ++side)
      runs.longest[static_cast<size_t>(side)] = counts.longestRun(division.id, side);
  }

  // Does not depend on the spins counted, so it is filled in even when no test is made.
  figures.power.spinsForPocketAt1in35 =
      spinsToFind(noncentralityPerSpin(onePocketAt1in35())).value_or(0);
  if (spins == 0) {
    figures.verdict = VerdictKind::NoSpins;
  } else if (spins < kFewestSpinsToTest) {
    figures.verdict = VerdictKind::TooFewSpins;
  } else {
    // Reached only from 185 spins (5 for each of 37 pockets); below that `tests` stays empty.
    figures.tests = testWheel(counts.hits());
    figures.verdict = figures.tests->differs ? VerdictKind::Differs : VerdictKind::Chance;
    const double excess = figures.tests->pockets.chiSquared - kPocketsDegreesOfFreedom;
    // A chi-squared of 54 over 900 spins leaves an excess of 18, or 0.02 a spin, and spinsToFind
    // turns that into a count of spins. Without an excess the optional stays empty.
    if (excess > 0)
      figures.power.spinsForBiasSuggested = spinsToFind(excess / static_cast<double>(spins));
  }
  return figures;
}

}  // namespace kelvora::stats
