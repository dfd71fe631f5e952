// SPDX-License-Identifier: GPL-3.0-or-later
// The random source of the proposal: a 64-bit linear congruential generator
// that each tick of the random run reseeds with the calendar second.
#pragma once

#include <cstdint>

namespace kelvora {

class RandomSource {
 public:
  static constexpr uint64_t kMultiplier = (uint64_t{346} << 32) + 20021;  // 1486058704437

  // S := (t * 22695477 + 1) mod 2^32; the upper half of S becomes 0.
  void seed(uint32_t t) { state_ = static_cast<uint32_t>(t * 22695477u + 1u); }

  // S := S * M + 1 mod 2^64; the draw is the upper half of S cut to 31 bits.
  uint32_t draw() {
    state_ = state_ * kMultiplier + 1;
    return static_cast<uint32_t>(state_ >> 32) & 0x7FFFFFFFu;
  }

 private:
  uint64_t state_ = 0;
};

}  // namespace kelvora
