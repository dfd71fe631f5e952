// SPDX-License-Identifier: GPL-3.0-or-later
// The fair single-zero wheel of `--random`: a documented generator, so that
// the same seed gives the same spins on every machine and in every build.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "session/script.h"

namespace kelvora::session {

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

  // The state now: a wheel made with it as its seed goes on with the same spins.
  uint64_t state() const { return state_; }

 private:
  uint64_t state_;
};

// The most spins a random session plays: each stays in the numbers log (a
// byte each) while a replay runs, and this many keep the whole run within
// about 300 MB.
inline constexpr uint64_t kMaxRandomSpins = 100'000'000;

// The wheel seed of the k-th session (k from 1) of a run of many sessions
// seeded with `seed`: the k-th value of the same generator started at `seed`,
// so that one session can be replayed alone with --wheel-seed and its value.
inline uint64_t sessionSeed(uint64_t seed, uint64_t k) {
  FairWheel wheel(seed + (k - 1) * 0x9E3779B97F4A7C15u);
  return wheel.next();
}

// The text of the number `n` (0 to 36), as a spin's input reads.
inline std::string_view spinText(int n) {
  static const std::array<std::string, 37> kTexts = [] {
    std::array<std::string, 37> texts;
    for (size_t k = 0; k < texts.size(); ++k) texts[k] = std::to_string(k);
    return texts;
  }();
  return kTexts[static_cast<size_t>(n)];
}

// A random session: `spins` spins of the fair wheel seeded with `seed`, as
// the events of a session, spin k on line k, its input the number's text.
// `play` takes each event and returns whether to go on.
template <typename Play>
void playRandomSpins(uint64_t spins, uint64_t seed, Play&& play) {
  FairWheel wheel(seed);
  Event event;
  event.kind = EventKind::Spin;
  for (uint64_t i = 1; i <= spins; ++i) {
    event.line = static_cast<int64_t>(i);
    event.value = wheel.spin();
    event.input = spinText(event.value);
    if (!play(static_cast<const Event&>(event))) return;
  }
}

}  // namespace kelvora::session
