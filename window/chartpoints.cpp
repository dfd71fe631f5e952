// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/chartpoints.h"

#include "engine/engine.h"

bool ChartPoints::eventDone(const kelvora::Engine& engine) {
  const bool redo = redoing_;
  redoing_ = false;
  // One point a spin that stands: a spin taken back leaves the chart too.
  const auto spins = static_cast<size_t>(engine.NumbersList.count());
  if (points_.size() == spins && !tableEndSeen_) return false;
  if (points_.size() > spins) {
    undone_ = points_.back();
    points_.resize(spins);
  }
  if (points_.size() < spins) {
    SessionChart::Point point{engine.tally().netResult(), engine.Balance_Amount};
    // A spin brought back by a redo keeps its mark.
    if (redo && undone_) point = *undone_;
    points_.push_back(point);
  }
  // The end of a progression table, at the spin under way.
  if (tableEndSeen_ && !points_.empty()) points_.back().tableEnd = true;
  tableEndSeen_ = false;
  return true;
}

void ChartPoints::clear() {
  points_.clear();
  undone_.reset();
  tableEndSeen_ = redoing_ = false;
}
