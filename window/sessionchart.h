// SPDX-License-Identifier: GPL-3.0-or-later
// "Session chart…": a small window with the net result at the table and the
// program's balance (Balance_Amount) after every spin of the session under
// way (the figures of the status line and of `kelvora-replay --plot`), one
// panel each over one axis of spins, with round ticks and grid lines on both
// axes and a red line at every spin where a progression table ran out;
// drawn afresh as spins come.
//
// Painted with QPainter rather than Qt Charts: two lines and their axes are
// a page of painting, while the charts module would be one more library
// (and its OpenGL ones) loaded at every start of the window, for a chart
// most sessions never open.
#pragma once

#include <QWidget>
#include <cstdint>
#include <vector>

class SessionChart : public QWidget {
 public:
  struct Point {
    int64_t net;
    int64_t balance;
    bool tableEnd = false;  // a progression table ran out at this spin
  };

  explicit SessionChart(QWidget* parent);

  // The points of the session, one a spin, in order.
  void setPoints(const std::vector<Point>* points);
  // A spin was added (or the session replaced): draw again.
  void refresh() { update(); }
  int64_t spinsShown() const { return points_ ? static_cast<int64_t>(points_->size()) : 0; }

  // Where the panels draw their lines, in the window (tests read them).
  QRect netPlot() const;
  QRect balancePlot() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Layout {
    QRect net, balance;  // the plots, sharing left and width
  };
  Layout layout() const;

  const std::vector<Point>* points_ = nullptr;
};
