// SPDX-License-Identifier: GPL-3.0-or-later
// A shape control: a rectangle or a rounded rectangle with a solid fill and a
// black one-pixel outline, drawn plainly or in the inverting mix mode.
#pragma once

#include <QWidget>

#include "window/controlview.h"

class ShapeView : public QWidget, public ControlView {
 public:
  ShapeView(const kelvora::Shape& shape, const Presentation& look, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void refreshValue(kelvora::Property property) override;

 private:
  const kelvora::Shape& shape_;
  Presentation::ShapeForm form_;
  Presentation::Mix mix_;
};
