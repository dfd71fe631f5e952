// SPDX-License-Identifier: GPL-3.0-or-later
// What a list of spins comes to, counted one spin at a time: every number's
// hits, when it was last seen and its longest gap, and the runs of each
// division. Adding a spin costs a few dozen operations, so a session is
// followed spin by spin and a log of 800,000 spins is counted in a few ms.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "stats/wheel.h"

namespace kelvora {
class NumberList;
}

namespace kelvora::stats {

// A run of one side of a division: that side spin after spin.
struct Run {
  int side = -1;  // -1: none (no spin yet, or the last spin was zero)
  int64_t length = 0;
};

class SpinCounts {
 public:
  SpinCounts() = default;
  explicit SpinCounts(std::span<const uint8_t> numbers) {
    for (uint8_t n : numbers) add(n);
  }

  // One more spin; `number` is 0 to 36.
  void add(int number);

  int64_t spins() const { return spins_; }
  // The last spin counted, -1 before the first.
  int last() const { return last_; }
  int64_t hits(int number) const { return hits_[index(number)]; }
  const std::array<int64_t, kPockets>& hits() const { return hits_; }
  // Spins since `number` last came (0 if it was the last spin), all of them
  // if it never came.
  int64_t sinceSeen(int number) const { return spins_ - seenAt_[index(number)]; }
  // The longest stretch of spins without `number`: between two of its hits,
  // before its first or since its last.
  int64_t longestGap(int number) const;

  // The run going on now, and the longest run of each side so far.
  Run currentRun(DivisionId division) const { return runs_[index(division)].current; }
  int64_t longestRun(DivisionId division, int side) const {
    return runs_[index(division)].longest[static_cast<size_t>(side)];
  }

 private:
  static size_t index(int number) { return static_cast<size_t>(number); }
  static size_t index(DivisionId division) { return static_cast<size_t>(division); }

  struct DivisionRuns {
    Run current;
    std::array<int64_t, 3> longest{};
  };

  int64_t spins_ = 0;
  int last_ = -1;
  std::array<int64_t, kPockets> hits_{};
  std::array<int64_t, kPockets> seenAt_{};      // the spin (from 1) of the last hit, 0 if none
  std::array<int64_t, kPockets> longestGap_{};  // between hits, and before the first
  std::array<DivisionRuns, kDivisionCount> runs_{};
};

// Brings `counts` up to the numbers log of a session, as it follows the
// session event by event: the spins entered since are added, and a log that
// is no longer what was counted (a spin taken back, a new session) is
// counted again from its start. Between two calls the log may have changed
// only at its last counted spin (the one undo) and past it.
void follow(SpinCounts& counts, const NumberList& log);

// The numbers log counted from its start.
SpinCounts countsOf(const NumberList& log);

}  // namespace kelvora::stats
