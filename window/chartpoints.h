// SPDX-License-Identifier: GPL-3.0-or-later
// The points of the session chart: the net result and Balance_Amount after
// each spin that stands, following the session event by event. A spin taken
// back leaves them, and a redo brings its point back as it was; an end of a
// progression table is marked at the spin under way.
#pragma once

#include <optional>
#include <vector>

#include "window/sessionchart.h"

namespace kelvora {
class Engine;
}

class ChartPoints {
 public:
  const std::vector<SessionChart::Point>& points() const { return points_; }

  // An input is about to run; `redo` if it is the redo.
  void inputTaken(bool redo) { redoing_ = redo; }
  // A progression table ran out in the event under way.
  void tableEnded() { tableEndSeen_ = true; }
  // The event is done: the points follow the spins of `engine`. True if
  // they changed.
  bool eventDone(const kelvora::Engine& engine);
  // A new session.
  void clear();

 private:
  std::vector<SessionChart::Point> points_;
  // The point of the spin last taken back, which a redo brings back.
  std::optional<SessionChart::Point> undone_;
  bool tableEndSeen_ = false;
  bool redoing_ = false;
};
