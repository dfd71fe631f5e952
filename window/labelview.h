// A label: its caption over its own background colour, or over what lies
// beneath when transparent.
#pragma once

#include <QWidget>

#include "window/controlview.h"

class LabelView : public QWidget, public ControlView {
 public:
  // The accessible name of the presentation names the label while its caption is empty.
  LabelView(const kelvora::Label& label, const Presentation& look, QWidget* parent);

  QString text() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void refreshValue(kelvora::Property property) override;

 private:
  void updateAccessibleName();

  const kelvora::Label& label_;
  QColor textColor_;
  Qt::Alignment alignment_;
  bool transparent_;
  QString description_;
  QString text_;
};
