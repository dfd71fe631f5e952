// The fair single-zero wheel of `--random`: a documented generator, so that
// the same seed gives the same spins on every machine and in every build.
#pragma once

#include <cstdint>

namespace kelvora::replay {

// SplitMix64 over a 64-bit state that starts at the seed:
//   state := state + 0x9E3779B97F4A7C15 (mod 2^64); z := state
//   z := (z xor (z >> 30)) * 0xBF58476D1CE4E5B9 (mod 2^64)
//   z := (z xor (z >> 27)) * 0x94D049BB133111EB (mod 2^64)
//   value := z xor (z >> 31)
// A spin takes values until one lies below 18446744073709551604 (the largest
// multiple of 37 not above 2^64), and is that value mod 37: every number 0 to
// 36 is equally likely.
class FairWheel {
 public:
  static constexpr uint64_t kAcceptBelow = 18446744073709551604u;

  explicit FairWheel(uint64_t seed) : state_(seed) {}

  uint64_t next() {
    state_ += 0x9E3779B97F4A7C15u;
    uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }

  int spin() {
    uint64_t value = next();
    while (value >= kAcceptBelow) value = next();
    return static_cast<int>(value % 37);
  }

 private:
  uint64_t state_;
};

// The wheel seed of the k-th session (k from 1) of a run of many sessions
// seeded with `seed`: the k-th value of the same generator started at `seed`,
// so that one session can be replayed alone with --wheel-seed and its value.
inline uint64_t sessionSeed(uint64_t seed, uint64_t k) {
  FairWheel wheel(seed + (k - 1) * 0x9E3779B97F4A7C15u);
  return wheel.next();
}

}  // namespace kelvora::replay
