// SPDX-License-Identifier: GPL-3.0-or-later
// A panel that holds settings of its own (the sequential settings), and the
// bevels that part them: the form's own ground, and an etched vertical line.
#pragma once

#include <QWidget>

#include "window/controlview.h"

// The ground of the panel. The views of its controls lie on the form above
// it, at their places on the panel, and are seen while the panel is.
class PanelView : public QWidget, public ControlView {
 public:
  PanelView(const kelvora::Panel& panel, const Presentation& look, QWidget* parent);
};

class BevelView : public QWidget, public ControlView {
 public:
  BevelView(const kelvora::Panel& bevel, const Presentation& look, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};
