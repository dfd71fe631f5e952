// SPDX-License-Identifier: GPL-3.0-or-later
// The tests of a fair wheel on the hits of the 37 pockets, and their power.
//
// Seven tests, each of one way a wheel can be unfair:
//   - Pearson's chi-squared over the 37 pockets (36 degrees of freedom): any
//     departure from 1/37 a pocket;
//   - the hottest pocket: the chance that a fair wheel gives some pocket as
//     many hits, one-sided. The pocket was picked for being the hottest of
//     37, so the chance for one pocket named beforehand (the binomial tail)
//     is multiplied by 37 (Bonferroni). That bound always holds: the chance
//     that any of 37 pockets reaches the count is at most the sum of theirs.
//     The pockets' counts are negatively associated (one more hit for a
//     pocket is one fewer for the rest), so the exact chance lies between
//     Sidak's 1 - (1 - p)^37, which assumes independent pockets, and the
//     bound; at 5% the two are 2.5% apart, so the bound gives away little;
//   - one test for each division of the numbers other than zero (red or
//     black, odd or even, low or high, the dozens, the columns), on the
//     spins that fell on one of its sides: the two-sided exact binomial test
//     of a half for the even chances, Pearson's chi-squared with 2 degrees
//     of freedom for the thirds.
// Their p-values are corrected together by Holm's method, which holds for
// tests that depend on one another as these do: a fair wheel fails any of
// the seven, so that the verdict calls it unfair, at most 5% of the time.
//
// The power is that of Pearson's chi-squared at 5% alone, from the
// non-central chi-squared distribution with 36 degrees of freedom, whose
// non-centrality is the spins times sum over pockets (q - 1/37)^2 / (1/37)
// for a wheel that gives pocket k with chance q.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "stats/wheel.h"

namespace kelvora::stats {

// The chance a fair wheel may be wrongly called unfair.
inline constexpr double kLevel = 0.05;
// The chi-squared over the pockets means little with fewer spins than 5 a
// pocket; no test is made below that.
inline constexpr int64_t kFewestSpinsToTest = 5 * kPockets;
inline constexpr int kPocketsDegreesOfFreedom = kPockets - 1;
// The chance the power figures find the bias with.
inline constexpr double kPower = 0.8;

enum class TestId : uint8_t { Pockets, HottestPocket, Colour, Parity, Half, Dozen, Column };
inline constexpr int kTestCount = 7;

// The test of a division: TestId::Colour onwards, in the order of kDivisions.
constexpr TestId testOf(DivisionId division) {
  return static_cast<TestId>(static_cast<int>(TestId::Colour) + static_cast<int>(division));
}

struct TestName {
  TestId id;
  std::string_view key;   // as the replay's records name it
  std::string_view name;  // as people read it
};
inline constexpr std::array<TestName, kTestCount> kTestNames{{
    {TestId::Pockets, "pockets", "Pockets"},
    {TestId::HottestPocket, "hottest_pocket", "Hottest pocket"},
    {TestId::Colour, "colour", "Red or black"},
    {TestId::Parity, "parity", "Odd or even"},
    {TestId::Half, "half", "Low or high"},
    {TestId::Dozen, "dozen", "Dozens"},
    {TestId::Column, "column", "Columns"},
}};

struct PocketsTest {
  double chiSquared = 0;
  double p = 1;
};

struct HottestPocketTest {
  PocketSet numbers = 0;  // those with the most hits (all of them while they tie)
  int64_t hits = 0;
  double expected = 0;
  double pOnePocket = 1;  // P(a pocket named beforehand gets `hits` or more)
  double p = 1;           // corrected for picking the hottest of 37
};

struct DivisionTest {
  std::array<int64_t, 3> counts{};  // the hits of each side
  int64_t spins = 0;                // the spins that fell on a side
  double chiSquared = 0;            // thirds only, 2 degrees of freedom
  double p = 1;
};

struct WheelTests {
  PocketsTest pockets;
  HottestPocketTest hottest;
  std::array<DivisionTest, kDivisionCount> divisions;
  std::array<double, kTestCount> p{};          // each test alone, by TestId
  std::array<double, kTestCount> corrected{};  // Holm's, by TestId
  bool differs = false;                        // some corrected p-value at kLevel or below
  TestId strongest = TestId::Pockets;          // the smallest corrected p-value, the first if tied
};

WheelTests testWheel(const std::array<int64_t, kPockets>& hits);

// The distributions the tests read, from Boost.Math.
// P(X >= x) for X chi-squared with `degreesOfFreedom`.
double chiSquaredP(double chiSquared, int degreesOfFreedom);
// P(X >= atLeast) for X binomial with `trials` and chance `chance`.
double binomialAtLeast(int64_t trials, double chance, int64_t atLeast);

// Holm's step-down adjustment: each p-value of the family (p) corrected
// (into `corrected`, of the same size).
void holm(std::span<const double> p, std::span<double> corrected);

// Pearson's non-centrality of one spin of a wheel that gives pocket k with
// chance chances[k].
double noncentralityPerSpin(const std::array<double, kPockets>& chances);
// The spins with which Pearson's chi-squared at kLevel finds, with chance
// kPower, a wheel of that non-centrality a spin (rounded up); none for a
// wheel with no bias, or one so slight that no count of spins would do.
std::optional<int64_t> spinsToFind(double noncentralityPerSpin);
// The chances of a wheel with one pocket at 1/35 and the rest alike.
std::array<double, kPockets> onePocketAt1in35();

}  // namespace kelvora::stats
