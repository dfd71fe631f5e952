// SPDX-License-Identifier: GPL-3.0-or-later
// The single-zero wheel as its statistics see it: the pockets in their order
// round the wheel, the groups a player bets on or watches (the even chances,
// the dozens and columns of the table, zero, and the wheel's four sectors),
// and the divisions of the 36 numbers other than zero into equal sides, whose
// runs are counted and which are tested for a fair share each.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string_view>

#include "engine/pockets.h"

namespace kelvora::stats {

inline constexpr int kPockets = 37;

// Clockwise from zero.
inline constexpr std::array<int, kPockets> kWheelOrder{
    0, 32, 15, 19, 4, 21, 2,  25, 17, 34, 6,  27, 13, 36, 11, 30, 8, 23, 10,
    5, 24, 16, 33, 1, 20, 14, 31, 9,  22, 18, 29, 7,  28, 12, 35, 3, 26};

// A set of pockets: bit n for the number n.
using PocketSet = uint64_t;

constexpr int pocketCount(PocketSet pockets) {
  return std::popcount(pockets);
}
constexpr bool holds(PocketSet pockets, int number) {
  return ((pockets >> number) & 1) != 0;
}

// `count` pockets in a row round the wheel, clockwise from `first`.
constexpr PocketSet arc(int first, int count) {
  int at = 0;
  while (kWheelOrder[static_cast<size_t>(at)] != first) ++at;
  PocketSet pockets = 0;
  for (int k = 0; k < count; ++k)
    pockets |= PocketSet{1} << kWheelOrder[static_cast<size_t>((at + k) % kPockets)];
  return pockets;
}

// The numbers 1 to 36 for which `keep` holds.
template <typename Keep>
constexpr PocketSet numbersWhere(Keep keep) {
  PocketSet pockets = 0;
  for (int n = 1; n <= 36; ++n)
    if (keep(n)) pockets |= PocketSet{1} << n;
  return pockets;
}

enum class GroupId : uint8_t {
  Red,
  Black,
  Odd,
  Even,
  Low,
  High,
  Dozen1,
  Dozen2,
  Dozen3,
  Column1,
  Column2,
  Column3,
  Zero,
  VoisinsDuZero,
  TiersDuCylindre,
  Orphelins,
  JeuZero,
};
inline constexpr int kGroupCount = 17;

struct Group {
  GroupId id;
  std::string_view key;   // as the replay's records name it: "voisins_du_zero"
  std::string_view name;  // as people read it: "Low 1-18", "Voisins du zéro"
  std::string_view word;  // in a sentence: "low", "Voisins du zéro"
  PocketSet pockets;
};

// In the order of GroupId. The sectors are arcs of the wheel: Voisins du zéro
// the 17 pockets from 22 to 25 round zero, Jeu zéro the 7 of them from 12 to
// 15, Tiers du cylindre the 12 across the wheel from 27 to 33, and Orphelins
// the 8 left between them, 17 to 6 and 1 to 9.
inline constexpr std::array<Group, kGroupCount> kGroups{{
    {GroupId::Red, "red", "Red", "red", kRedPockets},
    {GroupId::Black, "black", "Black", "black", numbersWhere([](int n) { return !isRed(n); })},
    {GroupId::Odd, "odd", "Odd", "odd", numbersWhere([](int n) { return n % 2 == 1; })},
    {GroupId::Even, "even", "Even", "even", numbersWhere([](int n) { return n % 2 == 0; })},
    {GroupId::Low, "low", "Low 1-18", "low", numbersWhere([](int n) { return n <= 18; })},
    {GroupId::High, "high", "High 19-36", "high", numbersWhere([](int n) { return n >= 19; })},
    {GroupId::Dozen1, "dozen_1", "1st dozen", "1st dozen",
     numbersWhere([](int n) { return n <= 12; })},
    {GroupId::Dozen2, "dozen_2", "2nd dozen", "2nd dozen",
     numbersWhere([](int n) { return n >= 13 && n <= 24; })},
    {GroupId::Dozen3, "dozen_3", "3rd dozen", "3rd dozen",
     numbersWhere([](int n) { return n >= 25; })},
    {GroupId::Column1, "column_1", "1st column", "1st column",
     numbersWhere([](int n) { return n % 3 == 1; })},
    {GroupId::Column2, "column_2", "2nd column", "2nd column",
     numbersWhere([](int n) { return n % 3 == 2; })},
    {GroupId::Column3, "column_3", "3rd column", "3rd column",
     numbersWhere([](int n) { return n % 3 == 0; })},
    {GroupId::Zero, "zero", "Zero", "zero", PocketSet{1}},
    {GroupId::VoisinsDuZero, "voisins_du_zero", "Voisins du zéro", "Voisins du zéro", arc(22, 17)},
    {GroupId::TiersDuCylindre, "tiers_du_cylindre", "Tiers du cylindre", "Tiers du cylindre",
     arc(27, 12)},
    {GroupId::Orphelins, "orphelins", "Orphelins", "Orphelins", arc(17, 3) | arc(1, 5)},
    {GroupId::JeuZero, "jeu_zero", "Jeu zéro", "Jeu zéro", arc(12, 7)},
}};

constexpr const Group& group(GroupId id) {
  return kGroups[static_cast<size_t>(id)];
}

enum class DivisionId : uint8_t { Colour, Parity, Half, Dozen, Column };
inline constexpr int kDivisionCount = 5;

// The 36 numbers other than zero in two or three sides of equal size. Zero
// falls on no side: it ends every run, and the tests of a division count
// only the spins that fell on one of its sides.
struct Division {
  DivisionId id;
  std::string_view key;   // "colour"
  std::string_view name;  // "Red or black"
  int sideCount;          // 2 or 3
  std::array<GroupId, 3> sides;
};

inline constexpr std::array<Division, kDivisionCount> kDivisions{{
    {DivisionId::Colour, "colour", "Red or black", 2, {GroupId::Red, GroupId::Black}},
    {DivisionId::Parity, "parity", "Odd or even", 2, {GroupId::Odd, GroupId::Even}},
    {DivisionId::Half, "half", "Low or high", 2, {GroupId::Low, GroupId::High}},
    {DivisionId::Dozen, "dozen", "Dozens", 3, {GroupId::Dozen1, GroupId::Dozen2, GroupId::Dozen3}},
    {DivisionId::Column,
     "column",
     "Columns",
     3,
     {GroupId::Column1, GroupId::Column2, GroupId::Column3}},
}};

// The side of `division` on which `number` falls, -1 for zero.
constexpr int sideOf(const Division& division, int number) {
  for (int side = 0; side < division.sideCount; ++side)
    if (holds(group(division.sides[static_cast<size_t>(side)]).pockets, number)) return side;
  return -1;
}

}  // namespace kelvora::stats
