// A label: its caption over its own background colour, or over what lies
// beneath when transparent.
#pragma once

#include <QWidget>

#include "controlview.h"

class LabelView : public QWidget, public ControlView {
 public:
  struct Look {
    QFont font;
    QColor textColor;
    Qt::Alignment alignment;
    bool transparent = false;
  };

  // `description` names the label for assistive tools while its caption is empty.
  LabelView(kelvora::Label& label, Look look, QString description, QWidget* parent);

  QString text() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void refreshValue(kelvora::Property property) override;

 private:
  void updateAccessibleName();

  kelvora::Label& label_;
  Look look_;
  QString description_;
  QString text_;
};
