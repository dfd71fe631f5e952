// "Session chart…": a small window with the net result at the table and
// Balance_Amount after every spin of the session under way (the figures of
// the status line and of `kelvora-replay --plot`), one panel each, drawn
// afresh as spins come.
#pragma once

#include <QWidget>
#include <cstdint>
#include <vector>

class SessionChart : public QWidget {
 public:
  struct Point {
    int64_t net;
    int64_t balance;
  };

  explicit SessionChart(QWidget* parent);

  // The points of the session, one a spin, in order.
  void setPoints(const std::vector<Point>* points);
  // A spin was added (or the session replaced): draw again.
  void refresh() { update(); }
  int64_t spinsShown() const { return points_ ? static_cast<int64_t>(points_->size()) : 0; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const std::vector<Point>* points_ = nullptr;
};
