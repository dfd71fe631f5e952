// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/axis_ticks.h"

#include <cstdint>

namespace kelvora::session {

std::vector<int64_t> roundTicks(int64_t low, int64_t high, int count) {
  const double range = static_cast<double>(high) - static_cast<double>(low);
  int64_t step = 1;
  while (static_cast<double>(step) * count < range && step <= INT64_MAX / 10) {
    if (static_cast<double>(step) * 2 * count >= range) {
      step *= 2;
      break;
    }
    if (static_cast<double>(step) * 5 * count >= range) {
      step *= 5;
      break;
    }
    step *= 10;
  }
  std::vector<int64_t> out;
  // The first multiple of the step at or above low.
  int64_t v = low / step * step;
  if (v < low) v += step;
  for (; v <= high; v += step) {
    out.push_back(v);
    // The next step would pass high (or leave the range): the distance left,
    // which may be more than int64 holds, counted unsigned.
    if (static_cast<uint64_t>(high) - static_cast<uint64_t>(v) < static_cast<uint64_t>(step)) break;
  }
  return out;
}

}  // namespace kelvora::session
