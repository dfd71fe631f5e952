// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/sessionchart.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "session/axis_ticks.h"
#include "window/money.h"
#include "window/presentation.h"

namespace {

const QColor kBackground(16, 16, 16);
const QColor kPlotGround(24, 24, 24);
const QColor kGrid(58, 58, 58);
const QColor kAxis(120, 120, 120);
const QColor kText(220, 220, 220);
const QColor kNetColour(212, 160, 60);       // the gold of the lit numbers
const QColor kBalanceColour(110, 170, 230);  // apart from it at a glance
const QColor kTableEnd(225, 70, 60);

constexpr int kTickLength = 4;
constexpr int kTickPitch = 26;  // pixels between value ticks, about

const QFont& titleFont() {
  static const QFont font = arial(11, true);
  return font;
}
const QFont& tickFont() {
  static const QFont font = arial(9);
  return font;
}

// The ticks' values: grouped whole up to seven digits, else shortened, as
// long as no two of them then read alike (ticks close together on a large
// value are given whole).
std::vector<QString> tickLabels(const std::vector<int64_t>& ticks) {
  std::vector<QString> labels;
  for (const int64_t v : ticks)
    labels.push_back(v >= -9'999'999 && v <= 9'999'999 ? money(v) : abbreviatedMoney(v));
  for (size_t i = 1; i < labels.size(); ++i) {
    if (labels[i] != labels[i - 1]) continue;
    labels.clear();
    for (const int64_t v : ticks) labels.push_back(money(v));
    break;
  }
  return labels;
}

// One panel's values: their range, its round ticks and their labels.
struct Scale {
  int64_t low = 0, high = 1;
  std::vector<int64_t> ticks;
  std::vector<QString> labels;
  double y(int64_t value, const QRect& plot) const {
    const double span = static_cast<double>(high) - static_cast<double>(low);
    return plot.bottom() -
           (static_cast<double>(value) - static_cast<double>(low)) / span * (plot.height() - 1);
  }
};

Scale scaleOf(const std::vector<SessionChart::Point>& points, int64_t SessionChart::Point::*value,
              bool withZero, int height) {
  Scale s;
  if (!points.empty()) s.low = s.high = points.front().*value;
  for (const SessionChart::Point& p : points) {
    s.low = std::min(s.low, p.*value);
    s.high = std::max(s.high, p.*value);
  }
  if (withZero || points.empty()) {  // the net result is read against zero
    s.low = std::min<int64_t>(s.low, 0);
    s.high = std::max<int64_t>(s.high, 0);
  }
  if (s.low == s.high) {
    // A flat line in the middle of a range of one tick either side.
    s.low = s.low > INT64_MIN ? s.low - 1 : s.low;
    s.high = s.high < INT64_MAX ? s.high + 1 : s.high;
  }
  s.ticks = kelvora::session::roundTicks(s.low, s.high, std::max(2, height / kTickPitch));
  s.labels = tickLabels(s.ticks);
  return s;
}

int labelWidth(const Scale& scale) {
  const QFontMetrics metrics(tickFont());
  int widest = 0;
  for (const QString& label : scale.labels)
    widest = std::max(widest, metrics.horizontalAdvance(label));
  return widest;
}

double xOf(int64_t spin, int64_t spins, const QRect& plot) {
  return plot.left() + (spins <= 1 ? 0.0
                                   : static_cast<double>(spin - 1) /
                                         static_cast<double>(spins - 1) * (plot.width() - 1));
}

void drawPanel(QPainter& p, const QRect& plot, const QString& title, const QColor& colour,
               const std::vector<SessionChart::Point>& points, int64_t SessionChart::Point::*value,
               const Scale& scale, const std::vector<int64_t>& spinTicks) {
  const auto spins = static_cast<int64_t>(points.size());
  // The title above the plot, the last value at its right.
  const int line = QFontMetrics(titleFont()).height();
  const QRect head(plot.left(), plot.top() - line - 3, plot.width(), line);
  p.setFont(titleFont());
  p.setPen(kText);
  p.drawText(head, Qt::AlignLeft | Qt::AlignVCenter, title);
  p.setPen(colour);
  p.drawText(head, Qt::AlignRight | Qt::AlignVCenter,
             points.empty()
                 ? QStringLiteral("no spins yet")
                 : (value == &SessionChart::Point::net ? signedMoney(points.back().*value)
                                                       : money(points.back().*value)));

  p.fillRect(plot, kPlotGround);
  // Grid lines at the round values of both axes.
  p.setPen(kGrid);
  for (const int64_t v : scale.ticks) {
    const double y = scale.y(v, plot);
    p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
  }
  for (const int64_t spin : spinTicks) {
    const double x = xOf(spin, spins, plot);
    p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
  }
  if (scale.low < 0 && scale.high > 0) {
    p.setPen(QPen(kAxis, 1, Qt::DashLine));
    p.drawLine(QPointF(plot.left(), scale.y(0, plot)), QPointF(plot.right(), scale.y(0, plot)));
  }
  // Under the line: every spin at which a progression table ran out.
  p.setPen(QPen(kTableEnd, 1));
  for (size_t i = 0; i < points.size(); ++i) {
    if (!points[i].tableEnd) continue;
    const double x = xOf(static_cast<int64_t>(i) + 1, spins, plot);
    p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
  }
  if (!points.empty()) {
    QPainterPath path;
    for (size_t i = 0; i < points.size(); ++i) {
      const QPointF at(xOf(static_cast<int64_t>(i) + 1, spins, plot),
                       scale.y(points[i].*value, plot));
      if (i == 0)
        path.moveTo(at);
      else
        path.lineTo(at);
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 2));
    p.drawPath(path);
    if (points.size() == 1) p.drawPoint(path.currentPosition());
    p.setRenderHint(QPainter::Antialiasing, false);
  }
  // The frame, the value ticks and their labels at the left.
  p.setPen(kAxis);
  p.setBrush(Qt::NoBrush);
  p.drawRect(plot.adjusted(0, 0, -1, -1));
  p.setFont(tickFont());
  const int half = QFontMetrics(tickFont()).height() / 2;
  for (size_t i = 0; i < scale.ticks.size(); ++i) {
    const int y = static_cast<int>(scale.y(scale.ticks[i], plot) + 0.5);
    p.setPen(kAxis);
    p.drawLine(plot.left() - kTickLength, y, plot.left() - 1, y);
    p.setPen(kText);
    p.drawText(QRect(0, y - half, plot.left() - kTickLength - 3, 2 * half),
               Qt::AlignRight | Qt::AlignVCenter, scale.labels[i]);
  }
  // The spin ticks along the bottom edge.
  p.setPen(kAxis);
  for (const int64_t spin : spinTicks) {
    const int x = static_cast<int>(xOf(spin, spins, plot) + 0.5);
    p.drawLine(x, plot.bottom() + 1, x, plot.bottom() + kTickLength);
  }
}

// The ticks of the spins: round numbers from the first spin to the last.
std::vector<int64_t> spinTicksOf(int64_t spins, int width) {
  return kelvora::session::roundTicks(1, std::max<int64_t>(spins, 1), std::max(2, width / 60));
}

}  // namespace

SessionChart::SessionChart(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setObjectName(QStringLiteral("SessionChart"));
  setWindowTitle(QStringLiteral("Session chart"));
  setAccessibleName(windowTitle());
  setFont(arial(11));
  setMinimumSize(340, 260);
  resize(520, 380);
}

// The vector is not copied: it must outlive its use here, and whoever changes it calls refresh().
// Null counts as no spins.
void SessionChart::setPoints(const std::vector<Point>* points) {
  points_ = points;
  update();
}

SessionChart::Layout SessionChart::layout() const {
  static const std::vector<Point> kNone;
  const std::vector<Point>& points = points_ ? *points_ : kNone;
  const int title = QFontMetrics(titleFont()).height() + 3;
  const int tickLine = QFontMetrics(tickFont()).height();
  // From the top: a title, the net panel (the larger), a title, the
  // balance panel, the spins' labels and a line of legend.
  const int top = 6 + title;
  const int bottom = height() - 6 - 2 * tickLine - kTickLength - 4;
  const int gap = title + kTickLength + 8;
  const int plots = std::max(40, bottom - top - gap);
  const int netHeight = plots * 3 / 5;
  const int balanceHeight = plots - netHeight;
  // The left margin fits the widest value label of either panel, so that the
  // two panels share one axis of spins.
  const int left = 8 + kTickLength + 3 +
                   std::max(labelWidth(scaleOf(points, &Point::net, true, netHeight)),
                            labelWidth(scaleOf(points, &Point::balance, false, balanceHeight)));
  const int width = std::max(40, this->width() - left - 14);
  return {QRect(left, top, width, netHeight),
          QRect(left, top + netHeight + gap, width, balanceHeight)};
}

QRect SessionChart::netPlot() const {
  return layout().net;
}

QRect SessionChart::balancePlot() const {
  return layout().balance;
}

void SessionChart::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), kBackground);
  static const std::vector<Point> kNone;
  const std::vector<Point>& points = points_ ? *points_ : kNone;
  const Layout at = layout();
  const auto spins = static_cast<int64_t>(points.size());
  const std::vector<int64_t> spinTicks = spinTicksOf(spins, at.net.width());
  drawPanel(p, at.net, QStringLiteral("Net result"), kNetColour, points, &Point::net,
            scaleOf(points, &Point::net, true, at.net.height()), spinTicks);
  drawPanel(p, at.balance, QStringLiteral("Balance"), kBalanceColour, points, &Point::balance,
            scaleOf(points, &Point::balance, false, at.balance.height()), spinTicks);

  // The spins under the lower panel, then what the red lines mean.
  p.setFont(tickFont());
  p.setPen(kText);
  const int tickLine = QFontMetrics(tickFont()).height();
  const int labels = at.balance.bottom() + kTickLength + 2;
  for (const int64_t spin : spinTicks) {
    const int x = static_cast<int>(xOf(spin, spins, at.balance) + 0.5);
    p.drawText(QRect(x - 30, labels, 60, tickLine), Qt::AlignHCenter | Qt::AlignTop, money(spin));
  }
  const bool tableEnds =
      std::any_of(points.begin(), points.end(), [](const Point& point) { return point.tableEnd; });
  const QRect legend(at.balance.left(), labels + tickLine, at.balance.width(), tickLine);
  p.drawText(legend, Qt::AlignLeft | Qt::AlignVCenter,
             points.empty() ? QStringLiteral("Spins") : QStringLiteral("Spins 1 to %1").arg(spins));
  if (tableEnds) {
    p.setPen(kTableEnd);
    p.drawText(legend, Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("red: a table ran out, the bets started over"));
  }
}
