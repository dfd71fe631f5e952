// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/words.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace kelvora::stats {

namespace {

// Turns computed figures into the phrases a reader sees, changing none of them. Counts and
// decimals pass through groupWhole for their commas, and spinsText adds the noun. verdictText
// picks its sentence by the verdict and, for a wheel that differs, joins testFinding's account of
// the strongest test to pText of its corrected p-value. The test results are optional, so a
// verdict of Differs, or a spin count for the suggested bias, must come with them filled in.
std::string spinsText(int64_t spins) {
  return grouped(spins) + (spins == 1 ? " spin" : " spins");
}

// Counts from TestId::Colour, so the division tests must follow one another in the order of
// kDivisions. A test before Colour would wrap the unsigned difference into an index far out of
// range; testFinding answers Pockets and HottestPocket before it calls here.
const Division& divisionOf(TestId test) {
  return kDivisions[static_cast<size_t>(test) - static_cast<size_t>(TestId::Colour)];
}

}  // namespace

namespace {

// Commas between the groups of three of a number's whole part.
std::string groupWhole(std::string text) {
  const size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
  // Text with no point gives npos, which min turns into the end of the text.
  const size_t point = std::min(text.find('.'), text.size());
  // Works leftwards, so an insertion never shifts a position still to be visited. For "-8617.8"
  // first is 1 and point 5: a comma goes in at 2, and 2 > 4 then ends the loop. Counting from
  // first keeps "-617" from becoming "-,617".
  for (size_t at = point; at > first + 3; at -= 3) text.insert(at - 3, 1, ',');
  return text;
}

}  // namespace

std::string grouped(int64_t count) {
  return groupWhole(std::to_string(count));
}

std::string grouped(double value, int places) {
  return groupWhole(decimal(value, places));
}

std::string zValue(double z) {
  if (std::isnan(z)) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%+.2f", z);
  return text;
}

std::string pValue(double p) {
  // Any smaller and %.2g would switch to an exponent, such as 5e-05.
  if (p < 0.0001) return "< 0.0001";
  char text[32];
  std::snprintf(text, sizeof text, "%.2g", p);
  return text;
}

std::string pText(double p) {
  const std::string value = pValue(p);
  return value[0] == '<' ? "p " + value : "p = " + value;
}

std::string numbersText(PocketSet numbers) {
  const int count = pocketCount(numbers);
  if (count == kPockets) return "all 37 numbers";
  std::string text;
  int named = 0;
  // Five or more are cut to three names, so at least 2 are left over and "1 more" cannot appear. A
  // cut list never reaches named == count, so its names are joined by commas alone. An empty set
  // gives empty text.
  const int shown = count <= 4 ? count : 3;
  for (int n = 0; n < kPockets && named < shown; ++n) {
    if (!holds(numbers, n)) continue;
    ++named;
    if (named > 1) text += named == count ? " and " : ", ";
    text += std::to_string(n);
  }
  if (shown < count) text += " and " + std::to_string(count - shown) + " more";
  return text;
}

std::string testFinding(const WheelTests& tests, TestId test) {
  switch (test) {
    case TestId::Pockets:
      return "χ² = " + decimal(tests.pockets.chiSquared, 1);
    case TestId::HottestPocket: {
      const HottestPocketTest& hottest = tests.hottest;
      const bool several = pocketCount(hottest.numbers) > 1;
      return numbersText(hottest.numbers) + " came " + grouped(hottest.hits) + " times" +
             (several ? " each" : "") + " against " + decimal(hottest.expected, 1) + " expected";
    }
    default:
      break;
  }
  const Division& division = divisionOf(test);
  const DivisionTest& found = tests.divisions[static_cast<size_t>(division.id)];
  // The keys of the even chances' sides, and of the thirds, are their plain words.
  if (division.sideCount == 2)
    return std::string(group(division.sides[0]).key) + " " + grouped(found.counts[0]) +
           " against " + std::string(group(division.sides[1]).key) + " " + grouped(found.counts[1]);
  return "the " + std::string(division.key) + "s came " + grouped(found.counts[0]) + ", " +
         grouped(found.counts[1]) + " and " + grouped(found.counts[2]) + " times";
}

std::string verdictText(const Figures& figures, SpinsFrom from) {
  switch (figures.verdict) {
    case VerdictKind::NoSpins:
      return from == SpinsFrom::Log ? "No spins in this log: nothing to test"
                                    : "No spins yet: nothing to test";
    case VerdictKind::TooFewSpins:
      // The cast keeps the fraction: 100 spins are 2.70 a pocket, where whole division would give
      // 2.
      return "Too few spins to test the wheel: " + spinsText(figures.spins) +
             (figures.spins == 1 ? " gives " : " give ") +
             decimal(static_cast<double>(figures.spins) / kPockets, 2) +
             " a pocket, and the test needs 5 a pocket (" + spinsText(kFewestSpinsToTest) + ")";
    case VerdictKind::Chance:
      return "Nothing in these " + spinsText(figures.spins) + " is more than chance";
    case VerdictKind::Differs:
      break;
  }
  const WheelTests& tests = *figures.tests;
  return "These spins differ from a fair wheel: " + testFinding(tests, tests.strongest) + ", " +
         pText(tests.corrected[static_cast<size_t>(tests.strongest)]);
}

std::array<std::string, 2> powerTexts(const Figures& figures) {
  std::array<std::string, 2> lines;
  lines[0] =
      "Pearson's χ² at 5% finds a pocket that comes at 1/35 instead of 1/37, 8 times in "
      "10, after " +
      spinsText(figures.power.spinsForPocketAt1in35);
  // A χ² of 53.3 is shown as 17.3 above its 36 degrees of freedom.
  if (const std::optional<int64_t> spins = figures.power.spinsForBiasSuggested)
    lines[1] = "At the size of bias these spins suggest (χ² less its 36 degrees of freedom, " +
               decimal(figures.tests->pockets.chiSquared - kPocketsDegreesOfFreedom, 1) +
               ", over " + spinsText(figures.spins) + "), it needs " + spinsText(*spins) +
               ": a rough figure, as uncertain as the χ² it rests on";
  else if (figures.tests)
    lines[1] = "These spins suggest no bias to size: χ² is not above its 36 degrees of freedom";
  else
    lines[1] = "The bias these spins suggest is sized once they can be tested";
  return lines;
}

std::array<int, kPockets> sleepers(const Figures& figures) {
  std::array<int, kPockets> order;
  std::iota(order.begin(), order.end(), 0);
  // The strict > treats equal waits as ties, and the stable sort leaves those in the ascending
  // order iota gave them.
  std::stable_sort(order.begin(), order.end(), [&figures](int a, int b) {
    return figures.numbers[static_cast<size_t>(a)].sinceSeen >
           figures.numbers[static_cast<size_t>(b)].sinceSeen;
  });
  return order;
}

}  // namespace kelvora::stats
