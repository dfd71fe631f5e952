// SPDX-License-Identifier: GPL-3.0-or-later
// A label: its caption over its own background colour, or over what lies
// beneath when transparent.
#pragma once

#include <QFont>
#include <QWidget>

#include "window/controlview.h"

class LabelView : public QWidget, public ControlView {
 public:
  // The accessible name of the presentation names the label while its caption is empty.
  LabelView(const kelvora::Label& label, const Presentation& look, QWidget* parent);

  QString text() const;
  // The font the caption is drawn in: the label's own, or narrower where the
  // caption must be read whole and would not fit.
  QFont textFont() const { return textFont_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void refreshValue(kelvora::Property property) override;

 private:
  void showCaption();
  void fitCaption();

  const kelvora::Label& label_;
  QColor textColor_;
  Qt::Alignment alignment_;
  bool transparent_;
  bool readWhole_;
  bool money_;
  QString description_;
  QString text_;
  QFont textFont_;
};
