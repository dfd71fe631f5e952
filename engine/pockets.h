// SPDX-License-Identifier: GPL-3.0-or-later
// The colours of the single-zero wheel's pockets: zero is green, and these
// 18 are red; the other 18 are black. The history strip shows them and the
// statistics count them.
#pragma once

#include <cstdint>

namespace kelvora {

// Bit n for the number n.
inline constexpr uint64_t kRedPockets = [] {
  uint64_t bits = 0;
  for (int n : {1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36})
    bits |= uint64_t{1} << n;
  return bits;
}();

constexpr bool isRed(int32_t number) {
  return number >= 0 && number <= 36 && ((kRedPockets >> number) & 1) != 0;
}

}  // namespace kelvora
