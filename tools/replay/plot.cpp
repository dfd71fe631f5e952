// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/replay/plot.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/convert.h"
#include "session/axis_ticks.h"

namespace kelvora::replay {

// An even number of buckets, so that they always merge in whole pairs.
ThinnedSeries::ThinnedSeries(size_t maxBuckets)
    : maxBuckets_(std::max<size_t>(maxBuckets & ~size_t{1}, 2)) {
  // Odd sizes round down and the least is 2: 7 gives 6 buckets, 0 or 1 gives 2. add() merges
  // before it would pass this size, so the vector does not grow beyond it.
  buckets_.reserve(maxBuckets_);
}

// Points must come in rising x, since points() sorts out a bucket's two extremes by x. With 4
// buckets of width 1, the fifth point merges them into (1,2) and (3,4), and the new bucket then
// takes points 5 and 6.
void ThinnedSeries::add(int64_t x, int64_t y) {
  const Point p{x, y};
  last_ = p;
  ++count_;
  if (inBucket_ == 0) {
    // Checked only when a new bucket is due, so each bucket is full at that moment and the merged
    // ones stay equally wide.
    if (buckets_.size() == maxBuckets_) {
      // Merge neighbours in pairs: half the buckets, each twice as wide.
      for (size_t i = 0; i < maxBuckets_ / 2; ++i) {
        const Bucket& a = buckets_[2 * i];
        const Bucket& b = buckets_[2 * i + 1];
        // The braces build the merged bucket before it is assigned, which matters at i = 0, where
        // `a` is the target itself. On equal values the earlier point stays.
        buckets_[i] = {b.low.y < a.low.y ? b.low : a.low, b.high.y > a.high.y ? b.high : a.high};
      }
      buckets_.resize(maxBuckets_ / 2);
      width_ *= 2;
    }
    buckets_.push_back({p, p});
  } else {
    Bucket& b = buckets_.back();
    if (y < b.low.y) b.low = p;
    if (y > b.high.y) b.high = p;
  }
  // Back at 0 the next point opens a bucket; with width 1 that happens after every point.
  if (++inBucket_ >= width_) inBucket_ = 0;
}

std::vector<ThinnedSeries::Point> ThinnedSeries::points() const {
  std::vector<Point> out;
  out.reserve(2 * buckets_.size() + 1);
  for (const Bucket& b : buckets_) {
    // The two extremes go out in the order they came, so the line runs from left to right.
    const Point& first = b.low.x <= b.high.x ? b.low : b.high;
    const Point& second = b.low.x <= b.high.x ? b.high : b.low;
    out.push_back(first);
    // A bucket whose low and high are the same point gives it once.
    if (second.x != first.x) out.push_back(second);
  }
  // The newest point may be no extreme: a last bucket with values 3, 9, 6 gives only 3 and 9.
  // Adding it makes the line end at the current value.
  if (count_ > 0 && (out.empty() || out.back().x != last_.x)) out.push_back(last_);
  return out;
}

// Counts every mark, also those dropped for lying too close. Spins start at 1 and must not go
// down, so comparing with the last mark is enough; with width 4, spins 1 to 4 share a bucket.
void MarkedSpins::add(int64_t spin) {
  ++count_;
  const auto bucketOf = [this](int64_t x) { return (x - 1) / width_; };
  if (!spins_.empty() && bucketOf(spins_.back()) == bucketOf(spin)) return;
  // One doubling may free nothing: marks at 1 and 9 stay apart at widths 2, 4 and 8 and meet only
  // at 16.
  while (spins_.size() >= maxMarks_) {
    // Twice as wide buckets: keep the first mark of each.
    width_ *= 2;
    size_t kept = 0;
    for (const int64_t x : spins_)
      if (kept == 0 || bucketOf(spins_[kept - 1]) != bucketOf(x)) spins_[kept++] = x;
    spins_.resize(kept);
    // In the wider buckets the new spin may now fall in with the last mark kept.
    if (bucketOf(spins_.back()) == bucketOf(spin)) return;
  }
  spins_.push_back(spin);
}

void Plot::add(int64_t net, int64_t balance, bool stakesDebited) {
  ++spins_;
  if (stakesDebited) ++debitedSpins_;
  net_.add(spins_, net);
  balance_.add(spins_, balance);
}

void Plot::markTableEnd() {
  // The mark goes on the latest spin, so that spin must be added first. Before any spin it goes on
  // 1, the first place on the axis.
  tableEnds_.add(std::max<int64_t>(spins_, 1));
}

namespace {

constexpr double kWidth = 960, kHeight = 640;
constexpr double kLeft = 120, kRight = 30;
constexpr double kPlotWidth = kWidth - kLeft - kRight;
// The net result's panel, the main one, and Balance_Amount's below it.
constexpr double kNetTop = 72, kNetHeight = 330;
// The net panel ends at 402, which leaves room for its spin labels and this panel's title at 458.
constexpr double kBalanceTop = 470, kBalanceHeight = 110;
constexpr const char* kGrey = "#888888";
constexpr const char* kTableEndColor = "#d62728";

// A coordinate or a size, to a tenth of a pixel.
std::string fixed(double v) {
  return decimal(v, 1);
}

// Maps spins and values onto one panel.
struct Frame {
  double top, height;
  int64_t spins, low, high;

  // Spin 1 lies on the left edge and the last on the right: of 101 spins, spin 51 is at 120 + 810
  // * 50 / 100 = 525. A single spin would divide by zero, so it takes the left edge.
  double x(int64_t spin) const {
    return kLeft + (spins <= 1 ? 0.0
                               : kPlotWidth * static_cast<double>(spin - 1) /
                                     static_cast<double>(spins - 1));
  }
  // SVG's y grows downwards, so `high` is at the top. Converting before subtracting keeps extreme
  // values from overflowing int64_t. Needs low < high, which frameFor() sees to.
  double y(int64_t value) const {
    return top + height * (static_cast<double>(high) - static_cast<double>(value)) /
                     (static_cast<double>(high) - static_cast<double>(low));
  }
};

Frame frameFor(const std::vector<ThinnedSeries::Point>& points, int64_t spins, double top,
               double height, bool withZero) {
  int64_t low = withZero || points.empty() ? 0 : points.front().y;
  int64_t high = low;
  for (const auto& p : points) {
    low = std::min(low, p.y);
    high = std::max(high, p.y);
  }
  // A flat series gets a range of its own, or y() would divide by zero: a constant 500 runs from
  // 499 to 501, along the middle.
  if (low == high) {
    low -= 1;
    high += 1;
  }
  return {top, height, spins, low, high};
}

// Digits in groups of three, parted by a thin space: "-1 000 000".
std::string grouped(int64_t v) {
  const std::string digits = std::to_string(v);
  const size_t first = v < 0 ? 1 : 0;
  std::string out = digits.substr(0, first);
  for (size_t i = first; i < digits.size(); ++i) {
    // `i > first` keeps a space from following the sign or leading the number, as in "-100".
    if (i > first && (digits.size() - i) % 3 == 0) out += "\u2009";
    out += digits[i];
  }
  return out;
}

std::string times(int64_t n) {
  return n == 1 ? "once" : std::to_string(n) + " times";
}

// `body` and `extra` are written unescaped, so they must already be valid SVG; `extra` starts with
// its own space.
void text(std::ostream& out, double x, double y, int size, const char* anchor,
          const std::string& body, const char* extra = "") {
  out << "<text x=\"" << fixed(x) << "\" y=\"" << fixed(y) << "\" font-size=\"" << size << '"';
  if (anchor[0] != '\0') out << " text-anchor=\"" << anchor << '"';
  out << extra << '>' << body << "</text>\n";
}

void line(std::ostream& out, double x1, double y1, double x2, double y2, const char* color,
          const char* extra = "") {
  out << "<line x1=\"" << fixed(x1) << "\" y1=\"" << fixed(y1) << "\" x2=\"" << fixed(x2)
      << "\" y2=\"" << fixed(y2) << "\" stroke=\"" << color << '"' << extra << "/>\n";
}

// The panel's frame, its value axis with ticks and grid lines, its spin axis
// with ticks, and the series.
void panel(std::ostream& out, const Frame& f, const char* valueLabel, const char* color,
           const std::vector<ThinnedSeries::Point>& points, const std::vector<int64_t>& marks) {
  out << "<rect x=\"" << fixed(kLeft) << "\" y=\"" << fixed(f.top) << "\" width=\""
      << fixed(kPlotWidth) << "\" height=\"" << fixed(f.height) << "\" fill=\"#fafafa\" stroke=\""
      << kGrey << "\"/>\n";
  // Under the series, so that the series stays readable.
  for (const int64_t spin : marks)
    line(out, f.x(spin), f.top, f.x(spin), f.top + f.height, kTableEndColor,
         " stroke-opacity=\"0.6\"");
  const int valueTicks = f.height > 200 ? 8 : 4;
  for (const int64_t v : session::roundTicks(f.low, f.high, valueTicks)) {
    // Zero gets no grid line: it has the dashed line below, or lies on the frame's edge.
    if (v != 0) line(out, kLeft, f.y(v), kLeft + kPlotWidth, f.y(v), "#e4e4e4");
    line(out, kLeft - 5, f.y(v), kLeft, f.y(v), kGrey);
    text(out, kLeft - 8, f.y(v) + 4, 12, "end", grouped(v));
  }
  if (f.low < 0 && f.high > 0)
    line(out, kLeft, f.y(0), kLeft + kPlotWidth, f.y(0), kGrey, " stroke-dasharray=\"4 4\"");
  const double bottom = f.top + f.height;
  // With no spins the axis still runs from 1 to 1.
  for (const int64_t spin : session::roundTicks(1, std::max<int64_t>(f.spins, 1), 10)) {
    line(out, f.x(spin), bottom, f.x(spin), bottom + 5, kGrey);
    text(out, f.x(spin), bottom + 18, 12, "middle", grouped(spin));
  }
  // The value axis's name, along it.
  const double middle = f.top + f.height / 2;
  // Drawn at the origin, so that it turns about its own middle before it is moved into place.
  out << "<text x=\"0\" y=\"0\" font-size=\"13\" text-anchor=\"middle\" transform=\"translate("
      << fixed(22) << ' ' << fixed(middle) << ") rotate(-90)\">" << valueLabel << "</text>\n";
  out << "<polyline fill=\"none\" stroke=\"" << color << "\" stroke-width=\"1.5\" points=\"";
  bool first = true;
  for (const auto& p : points) {
    if (!first) out << ' ';
    first = false;
    out << fixed(f.x(p.x)) << ',' << fixed(f.y(p.y));
  }
  out << "\"/>\n";
}

}  // namespace

void Plot::writeSvg(std::ostream& out) const {
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\"" << kHeight
      << "\" viewBox=\"0 0 " << kWidth << ' ' << kHeight
      << "\" font-family=\"Liberation Sans, Arial, sans-serif\">\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";

  const auto netPoints = net_.points();
  const Frame net = frameFor(netPoints, spins_, kNetTop, kNetHeight, true);
  text(out, kLeft, 24, 17, "", "Net result at the table", " font-weight=\"bold\"");
  const std::string legend =
      "every live bet costs its bet on each lit number; a hit returns 36 times the bet";
  text(out, kLeft, 42, 12, "", legend);
  // The count covers all table ends, so it can exceed the lines drawn once marks are thinned.
  if (tableEnds_.count() > 0)
    text(out, kLeft, 58, 12, "",
         "red lines: a progression table ran out (" + times(tableEnds_.count()) +
             "), and the bets started over from their first row",
         " fill=\"#b01c1c\"");
  panel(out, net, "net result", "#1f5fbf", netPoints, tableEnds_.spins());

  // Only "Sequential 3.2" debits the stakes from the program's balance.
  const char* balanceTitle =
      debitedSpins_ == 0        ? "Balance_Amount, the program's balance: stakes are not debited"
      : debitedSpins_ == spins_ ? "Balance_Amount, the program's balance: in \"Sequential 3.2\" "
                                  "the stakes are debited"
                                : "Balance_Amount, the program's balance: stakes are debited "
                                  "only in \"Sequential 3.2\"";
  text(out, kLeft, kBalanceTop - 12, 14, "", balanceTitle, " font-weight=\"bold\"");
  const auto balancePoints = balance_.points();
  // Zero is not forced into this range, so small changes of a large balance still fill the panel.
  panel(out, frameFor(balancePoints, spins_, kBalanceTop, kBalanceHeight, false), "balance",
        "#2e8b3e", balancePoints, {});
  text(out, kLeft + kPlotWidth / 2, kHeight - 12, 13, "middle", "spins entered");
  out << "</svg>\n";
}

}  // namespace kelvora::replay
