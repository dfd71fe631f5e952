#include "tools/replay/plot.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace kelvora::replay {

// An even number of buckets, so that they always merge in whole pairs.
ThinnedSeries::ThinnedSeries(size_t maxBuckets)
    : maxBuckets_(std::max<size_t>(maxBuckets & ~size_t{1}, 2)) {
  buckets_.reserve(maxBuckets_);
}

void ThinnedSeries::add(int64_t x, int64_t y) {
  const Point p{x, y};
  last_ = p;
  ++count_;
  if (inBucket_ == 0) {
    if (buckets_.size() == maxBuckets_) {
      // Merge neighbours in pairs: half the buckets, each twice as wide.
      for (size_t i = 0; i < maxBuckets_ / 2; ++i) {
        const Bucket& a = buckets_[2 * i];
        const Bucket& b = buckets_[2 * i + 1];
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
  if (++inBucket_ >= width_) inBucket_ = 0;
}

std::vector<ThinnedSeries::Point> ThinnedSeries::points() const {
  std::vector<Point> out;
  out.reserve(2 * buckets_.size() + 1);
  for (const Bucket& b : buckets_) {
    const Point& first = b.low.x <= b.high.x ? b.low : b.high;
    const Point& second = b.low.x <= b.high.x ? b.high : b.low;
    out.push_back(first);
    if (second.x != first.x) out.push_back(second);
  }
  if (count_ > 0 && (out.empty() || out.back().x != last_.x)) out.push_back(last_);
  return out;
}

void Plot::add(int64_t net, int64_t balance) {
  ++spins_;
  net_.add(spins_, net);
  balance_.add(spins_, balance);
}

namespace {

constexpr double kWidth = 960, kHeight = 600;
constexpr double kLeft = 110, kRight = 30, kTop = 50, kGap = 60, kBottom = 50;
constexpr double kPanelHeight = (kHeight - kTop - kGap - kBottom) / 2;

std::string fixed(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

void panel(std::ostream& out, const char* title, const char* color, double top,
           const std::vector<ThinnedSeries::Point>& points, int64_t spins, bool zeroLine) {
  const double plotWidth = kWidth - kLeft - kRight;
  int64_t low = 0, high = 0;
  if (!points.empty()) {
    low = high = points.front().y;
    for (const auto& p : points) {
      low = std::min(low, p.y);
      high = std::max(high, p.y);
    }
  }
  if (zeroLine) {
    low = std::min<int64_t>(low, 0);
    high = std::max<int64_t>(high, 0);
  }
  if (low == high) {
    low -= 1;
    high += 1;
  }
  const auto xOf = [&](int64_t x) {
    return kLeft + (spins <= 1
                        ? 0.0
                        : plotWidth * static_cast<double>(x - 1) / static_cast<double>(spins - 1));
  };
  const auto yOf = [&](int64_t y) {
    return top + kPanelHeight * static_cast<double>(high - y) / static_cast<double>(high - low);
  };

  out << "<text x=\"" << fixed(kLeft) << "\" y=\"" << fixed(top - 10)
      << "\" font-size=\"15\" font-weight=\"bold\">" << title << "</text>\n";
  out << "<rect x=\"" << fixed(kLeft) << "\" y=\"" << fixed(top) << "\" width=\""
      << fixed(plotWidth) << "\" height=\"" << fixed(kPanelHeight)
      << "\" fill=\"#fafafa\" stroke=\"#888888\"/>\n";
  for (const int64_t v : {high, low}) {
    out << "<text x=\"" << fixed(kLeft - 8) << "\" y=\"" << fixed(yOf(v) + 4)
        << "\" font-size=\"12\" text-anchor=\"end\">" << v << "</text>\n";
  }
  if (zeroLine && low < 0 && high > 0) {
    out << "<line x1=\"" << fixed(kLeft) << "\" y1=\"" << fixed(yOf(0)) << "\" x2=\""
        << fixed(kLeft + plotWidth) << "\" y2=\"" << fixed(yOf(0))
        << "\" stroke=\"#888888\" stroke-dasharray=\"4 4\"/>\n";
    out << "<text x=\"" << fixed(kLeft - 8) << "\" y=\"" << fixed(yOf(0) + 4)
        << "\" font-size=\"12\" text-anchor=\"end\">0</text>\n";
  }
  out << "<polyline fill=\"none\" stroke=\"" << color << "\" stroke-width=\"1.5\" points=\"";
  bool first = true;
  for (const auto& p : points) {
    if (!first) out << ' ';
    first = false;
    out << fixed(xOf(p.x)) << ',' << fixed(yOf(p.y));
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
  const double second = kTop + kPanelHeight + kGap;
  panel(out,
        "Net result (every live bet costs its bet on each lit number; a hit returns 36 times the "
        "bet)",
        "#1f5fbf", kTop, net_.points(), spins_, true);
  panel(out, "Balance_Amount", "#2e8b3e", second, balance_.points(), spins_, false);
  const double axis = second + kPanelHeight + 20;
  out << "<text x=\"" << fixed(kLeft) << "\" y=\"" << fixed(axis)
      << "\" font-size=\"12\">1</text>\n";
  out << "<text x=\"" << fixed(kWidth - kRight) << "\" y=\"" << fixed(axis)
      << "\" font-size=\"12\" text-anchor=\"end\">" << spins_ << "</text>\n";
  out << "<text x=\"" << fixed((kLeft + kWidth - kRight) / 2) << "\" y=\"" << fixed(axis + 16)
      << "\" font-size=\"13\" text-anchor=\"middle\">spins entered</text>\n";
  out << "</svg>\n";
}

}  // namespace kelvora::replay
