// SPDX-License-Identifier: GPL-3.0-or-later
// The chart of a session: the net result after every spin entered, the main
// panel, with every end of a progression table marked; below it the
// program's own Balance_Amount, titled for what it counts.
//
// However long the session, the chart holds a bounded number of points: the
// spins are gathered into buckets, and each bucket keeps the lowest and the
// highest value it saw (at the spins where they happened), so no peak or dip
// is lost. When the buckets run out, neighbours merge in pairs.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <vector>

namespace kelvora::replay {

// One series, thinned to its extremes as it grows.
class ThinnedSeries {
 public:
  struct Point {
    int64_t x;
    int64_t y;
  };

  explicit ThinnedSeries(size_t maxBuckets = 2000);
  void add(int64_t x, int64_t y);
  // The kept points in the order of x, the last point added included.
  std::vector<Point> points() const;
  int64_t count() const { return count_; }

 private:
  struct Bucket {
    Point low, high;
  };
  size_t maxBuckets_;
  int64_t width_ = 1;  // points per bucket
  int64_t count_ = 0;
  int64_t inBucket_ = 0;
  std::vector<Bucket> buckets_;
  Point last_{0, 0};
};

// Spins with a mark, kept to a bounded number: marks closer than a bucket of
// spins share one, the buckets widening as the session grows.
class MarkedSpins {
 public:
  explicit MarkedSpins(size_t maxMarks = 2000) : maxMarks_(std::max<size_t>(maxMarks, 1)) {}
  // Spins come in increasing order.
  void add(int64_t spin);
  // The first spin marked in each bucket that holds a mark.
  const std::vector<int64_t>& spins() const { return spins_; }
  int64_t count() const { return count_; }

 private:
  size_t maxMarks_;
  int64_t width_ = 1;
  int64_t count_ = 0;
  std::vector<int64_t> spins_;
};

class Plot {
 public:
  // After each spin entered: the net result and Balance_Amount at that
  // point, and whether the spin was played in "Sequential 3.2", where the
  // engine debits the stakes from Balance_Amount.
  void add(int64_t net, int64_t balance, bool stakesDebited);
  // A progression or stake table ran out at the latest spin.
  void markTableEnd();
  void writeSvg(std::ostream& out) const;

 private:
  int64_t spins_ = 0;
  int64_t debitedSpins_ = 0;
  ThinnedSeries net_;
  ThinnedSeries balance_;
  MarkedSpins tableEnds_;
};

}  // namespace kelvora::replay
