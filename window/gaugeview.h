// SPDX-License-Identifier: GPL-3.0-or-later
// A horizontal bar gauge: a bar from the left in proportion to Progress over
// a black ground, with or without a frame. A gauge told it shows no bet (a
// run that Safe Level keeps dark) draws its bar grey, with a word saying so.
#pragma once

#include <QColor>
#include <QWidget>

#include "window/controlview.h"

class GaugeView : public QWidget, public ControlView {
 public:
  GaugeView(const kelvora::Gauge& gauge, const Presentation& look, QWidget* parent);

  // The bar fills for something other than a bet: `note` says what, on a
  // grey bar; empty puts the bar's own colour back.
  void setNote(const QString& note);
  QString note() const { return note_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void refreshValue(kelvora::Property property) override;

 private:
  const kelvora::Gauge& gauge_;
  QColor bar_;
  bool framed_;
  QString name_;  // the accessible name while it shows its own bar
  QString note_;
};
