// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/wheel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace kelvora::stats {
namespace {

// Checks the fixed layout of a 37-pocket wheel: the order of the pockets, the sectors, and the
// divisions of the table into sides. Groups are bit masks in which bit n stands for number n, so
// unions, overlaps and containment are tested with |, & and ~. Expected sectors are written as
// lists of numbers and turned into masks by setOf() before they are compared.
PocketSet setOf(const std::vector<int>& numbers) {
  PocketSet set = 0;
  // The 1 has to be a PocketSet before the shift, since numbers run to 36, past the bits of a
  // 32-bit int.
  for (int n : numbers) set |= PocketSet{1} << n;
  return set;
}

TEST(Wheel, OrderHoldsEachPocketOnceWithTheColoursAlternatingAwayFromZero) {
  std::vector<int> seen(kWheelOrder.begin(), kWheelOrder.end());
  // Once sorted, position n must hold n, so a repeated or missing pocket shows up as a mismatch.
  std::sort(seen.begin(), seen.end());
  for (int n = 0; n < kPockets; ++n) EXPECT_EQ(seen[static_cast<size_t>(n)], n);
  // Zero sits between 26 and 32.
  EXPECT_EQ(kWheelOrder.front(), 0);
  EXPECT_EQ(kWheelOrder[1], 32);
  EXPECT_EQ(kWheelOrder.back(), 26);
  // Round the wheel red and black take turns: a typo in the order breaks this.
  for (size_t at = 1; at + 1 < kWheelOrder.size(); ++at)
    EXPECT_NE(isRed(kWheelOrder[at]), isRed(kWheelOrder[at + 1])) << "at " << kWheelOrder[at];
}

TEST(Wheel, SectorsHoldTheirNumbers) {
  struct Case {
    GroupId sector;
    std::vector<int> numbers;
  };
  const Case cases[] = {
      {GroupId::VoisinsDuZero, {22, 18, 29, 7, 28, 12, 35, 3, 26, 0, 32, 15, 19, 4, 21, 2, 25}},
      {GroupId::TiersDuCylindre, {27, 13, 36, 11, 30, 8, 23, 10, 5, 24, 16, 33}},
      {GroupId::Orphelins, {1, 20, 14, 31, 9, 17, 34, 6}},
      {GroupId::JeuZero, {12, 35, 3, 26, 0, 32, 15}},
  };
  // Checked apart from the masks, because a number listed twice would set the same bit and go
  // unnoticed there.
  const size_t sizes[] = {17, 12, 8, 7};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Group& sector = group(cases[i].sector);
    EXPECT_EQ(cases[i].numbers.size(), sizes[i]) << sector.name;
    EXPECT_EQ(sector.pockets, setOf(cases[i].numbers)) << sector.name;
  }
  // Voisins, Tiers and Orphelins share the wheel out; Jeu zéro lies in Voisins.
  const PocketSet voisins = group(GroupId::VoisinsDuZero).pockets;
  const PocketSet tiers = group(GroupId::TiersDuCylindre).pockets;
  const PocketSet orphelins = group(GroupId::Orphelins).pockets;
  EXPECT_EQ(voisins | tiers | orphelins, (PocketSet{1} << kPockets) - 1);
  // The union alone would allow overlaps; sizes that add up to 37 (17 + 12 + 8) rule them out.
  EXPECT_EQ(pocketCount(voisins) + pocketCount(tiers) + pocketCount(orphelins), kPockets);
  EXPECT_EQ(group(GroupId::JeuZero).pockets & ~voisins, 0u);
}

TEST(Wheel, DivisionsShareOutTheNumbersOtherThanZeroInEqualSides) {
  for (const Division& division : kDivisions) {
    PocketSet all = 0;
    for (int side = 0; side < division.sideCount; ++side) {
      const PocketSet pockets = group(division.sides[static_cast<size_t>(side)]).pockets;
      EXPECT_EQ(pocketCount(pockets), 36 / division.sideCount) << division.name;
      // all holds the sides seen so far, so a number on two sides of one division fails here.
      EXPECT_EQ(all & pockets, 0u) << division.name;
      all |= pockets;
    }
    // Subtracting 2 rather than 1 leaves bit 0, zero's own, clear.
    EXPECT_EQ(all, (PocketSet{1} << kPockets) - 2) << division.name;  // 1 to 36
    EXPECT_EQ(sideOf(division, 0), -1) << division.name;
  }
  // Where a few numbers fall, as the table shows them.
  struct Case {
    int number;
    // Indexed by division.id, so the entries must keep the order of the DivisionId values.
    std::array<int, kDivisionCount> sides;  // colour, parity, half, dozen, column
  };
  // 29, for example, is black (1), odd (0), high (1), in the third dozen (2) and the second column
  // (1).
  const Case cases[] = {
      {1, {0, 0, 0, 0, 0}},  {10, {1, 1, 0, 0, 0}}, {19, {0, 0, 1, 1, 0}},
      {29, {1, 0, 1, 2, 1}}, {34, {0, 1, 1, 2, 0}}, {36, {0, 1, 1, 2, 2}},
  };
  for (const Case& c : cases)
    for (const Division& division : kDivisions)
      EXPECT_EQ(sideOf(division, c.number), c.sides[static_cast<size_t>(division.id)])
          << c.number << " in " << division.name;
}

}  // namespace
}  // namespace kelvora::stats
