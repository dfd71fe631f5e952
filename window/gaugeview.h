// A horizontal bar gauge: a bar from the left in proportion to Progress over
// a black ground, with or without a frame; no text.
#pragma once

#include <QColor>
#include <QWidget>

#include "controlview.h"

class GaugeView : public QWidget, public ControlView {
 public:
  GaugeView(kelvora::Gauge& gauge, QColor bar, bool framed, QString accessibleName,
            QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void refreshValue(kelvora::Property property) override;

 private:
  kelvora::Gauge& gauge_;
  QColor bar_;
  bool framed_;
};
