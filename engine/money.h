// Sums of money that never wrap: every balance, stake and tally figure is a
// signed 64-bit amount, and a sum that would leave that range is refused with
// an error that names the figure, instead of wrapping silently.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/convert.h"

namespace kelvora {

// A sum of money past the 64-bit range. Raised before a spin changes
// anything, so the spin is simply not entered.
class MoneyRangeError : public EngineError {
 public:
  explicit MoneyRangeError(std::string_view figure)
      : EngineError("The spin was not entered: " + std::string(figure) +
                    " would pass the largest amount the program can hold") {}
};

// a + b, or MoneyRangeError naming `figure`.
inline int64_t moneyPlus(int64_t a, int64_t b, std::string_view figure) {
  int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) throw MoneyRangeError(figure);
  return sum;
}

// a - b, or MoneyRangeError naming `figure`.
inline int64_t moneyMinus(int64_t a, int64_t b, std::string_view figure) {
  int64_t difference = 0;
  if (__builtin_sub_overflow(a, b, &difference)) throw MoneyRangeError(figure);
  return difference;
}

// a × b, or MoneyRangeError naming `figure`.
inline int64_t moneyTimes(int64_t a, int64_t b, std::string_view figure) {
  int64_t product = 0;
  if (__builtin_mul_overflow(a, b, &product)) throw MoneyRangeError(figure);
  return product;
}

}  // namespace kelvora
