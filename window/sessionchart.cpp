/*
 * Paints two stacked line charts of a session, net result above and balance below, from a vector
 * of points that the caller owns. setPoints stores only a pointer and refresh asks for a repaint;
 * paintEvent then reads the vector afresh and calls drawPanel once per series. drawPanel picks its
 * series through a pointer to a member of Point and scales it on its own range, so heights in the
 * two panels can't be compared.
 */
#include "window/sessionchart.h"

#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "window/presentation.h"

namespace {

const QColor kBackground(16, 16, 16);
const QColor kGrid(70, 70, 70);
const QColor kText(220, 220, 220);
const QColor kNetColour(212, 160, 60);       // the gold of the lit numbers
const QColor kBalanceColour(110, 170, 230);  // apart from it at a glance

QString figure(int64_t value) {
  return QLocale(QLocale::English).toString(static_cast<qlonglong>(value));
}

// One series in its panel: its name and last value above, the lowest and
// highest values at the left, a line at zero when zero is in range.
void drawPanel(QPainter& p, const QRect& area, const QString& name, const QColor& colour,
               const std::vector<SessionChart::Point>& points,
               int64_t SessionChart::Point::*value) {
  const QFontMetrics metrics(p.font());
  const int line = metrics.height();
  p.setPen(kText);
  const QString last =
      points.empty() ? QStringLiteral("no spins yet") : figure(points.back().*value);
  p.drawText(QRect(area.left(), area.top(), area.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
             name);
  p.setPen(colour);
  p.drawText(QRect(area.left(), area.top(), area.width(), line), Qt::AlignRight | Qt::AlignVCenter,
             last);

  // Starting from the first point rather than from zero keeps a balance that moves between 9,000
  // and 9,500 from being flattened by a range reaching down to 0.
  int64_t low = 0, high = 0;
  if (!points.empty()) low = high = points.front().*value;
  for (const auto& point : points) {
    low = std::min(low, point.*value);
    high = std::max(high, point.*value);
  }
  if (value == &SessionChart::Point::net) {  // the net result is read against zero
    low = std::min<int64_t>(low, 0);
    high = std::max<int64_t>(high, 0);
  }
  // A flat or empty series would make span zero and y() divide by it. With a constant 500 the
  // range becomes 500 to 501 and the line lies on the bottom edge.
  if (low == high) ++high;

  // The column fits the longer figure with a minus sign: for -18 to 1,200 it measures "-1,200".
  const int labelWidth = metrics.horizontalAdvance(figure(std::min(low, -high))) + 8;
  const QRect plot(area.left() + labelWidth, area.top() + line + 4, area.width() - labelWidth,
                   area.height() - line - 4);
  p.setPen(kGrid);
  p.drawRect(plot.adjusted(0, 0, -1, -1));
  p.setPen(kText);
  p.drawText(QRect(area.left(), plot.top(), labelWidth - 6, line), Qt::AlignRight | Qt::AlignTop,
             figure(high));
  p.drawText(QRect(area.left(), plot.bottom() - line, labelWidth - 6, line),
             Qt::AlignRight | Qt::AlignBottom, figure(low));

  // low maps to plot.bottom() and high to plot.top(), since a QRect's bottom is top + height - 1.
  const double span = static_cast<double>(high - low);
  const auto y = [&](int64_t v) {
    return plot.bottom() - static_cast<double>(v - low) / span * (plot.height() - 1);
  };
  // With zero at either end of the range, the frame already marks it.
  if (low < 0 && high > 0) {
    p.setPen(QPen(kGrid, 1, Qt::DashLine));
    p.drawLine(QPointF(plot.left(), y(0)), QPointF(plot.right(), y(0)));
  }
  if (points.empty()) return;
  // The first point falls on the left edge and the last on the right: 5 points across 401 pixels
  // are 100 apart. A lone point would divide by zero.
  const double step = points.size() > 1 ? static_cast<double>(plot.width() - 1) /
                                              static_cast<double>(points.size() - 1)
                                        : 0;
  QPainterPath path;
  for (size_t i = 0; i < points.size(); ++i) {
    const QPointF at(plot.left() + step * static_cast<double>(i), y(points[i].*value));
    if (i == 0)
      path.moveTo(at);
    else
      path.lineTo(at);
  }
  p.setPen(QPen(colour, 2));
  p.setRenderHint(QPainter::Antialiasing);
  p.drawPath(path);
  // The painter is shared with the next panel, whose frame is drawn without smoothing.
  p.setRenderHint(QPainter::Antialiasing, false);
}

}  // namespace

SessionChart::SessionChart(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setObjectName(QStringLiteral("SessionChart"));
  setWindowTitle(QStringLiteral("Session chart"));
  setAccessibleName(windowTitle());
  setFont(arial(11));
  setMinimumSize(300, 220);
  resize(440, 300);
}

// The vector is not copied: it must outlive its use here, and whoever changes it calls refresh().
// Null counts as no spins.
void SessionChart::setPoints(const std::vector<Point>* points) {
  points_ = points;
  update();
}

void SessionChart::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), kBackground);
  static const std::vector<Point> kNone;
  const std::vector<Point>& points = points_ ? *points_ : kNone;
  // The 24 pixels left at the bottom hold the spin caption drawn last.
  const QRect area = rect().adjusted(10, 8, -12, -24);
  const int half = area.height() / 2;
  drawPanel(p, QRect(area.left(), area.top(), area.width(), half - 6),
            QStringLiteral("Net result at the table"), kNetColour, points, &Point::net);
  drawPanel(p, QRect(area.left(), area.top() + half + 6, area.width(), half - 6),
            QStringLiteral("Balance_Amount"), kBalanceColour, points, &Point::balance);
  p.setPen(kText);
  p.drawText(QRect(area.left(), area.bottom() + 4, area.width(), 18), Qt::AlignCenter,
             points.empty() ? QStringLiteral("Spins")
                            : QStringLiteral("Spins 1 to %1").arg(points.size()));
}
