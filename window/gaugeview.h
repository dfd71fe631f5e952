// A horizontal bar gauge: a bar from the left in proportion to Progress over
// a black ground, with or without a frame; no text.
#pragma once

#include <QColor>
#include <QWidget>

#include "window/controlview.h"

class GaugeView : public QWidget, public ControlView {
 public:
  GaugeView(const kelvora::Gauge& gauge, const Presentation& look, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void refreshValue(kelvora::Property property) override;

 private:
  const kelvora::Gauge& gauge_;
  QColor bar_;
  bool framed_;
};
