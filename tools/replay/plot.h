// The chart of a session: the net result and Balance_Amount after every spin
// entered, as an SVG picture with one panel per series.
//
// However long the session, the chart holds a bounded number of points: the
// spins are gathered into buckets, and each bucket keeps the lowest and the
// highest value it saw (at the spins where they happened), so no peak or dip
// is lost. When the buckets run out, neighbours merge in pairs.
#pragma once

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

class Plot {
 public:
  // After each spin entered: the net result and Balance_Amount at that point.
  void add(int64_t net, int64_t balance);
  void writeSvg(std::ostream& out) const;

 private:
  int64_t spins_ = 0;
  ThinnedSeries net_;
  ThinnedSeries balance_;
};

}  // namespace kelvora::replay
