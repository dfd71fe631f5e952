// A shape control: a rectangle or a rounded rectangle with a solid fill and a
// black one-pixel outline, drawn plainly or in the inverting mix mode.
#pragma once

#include <QWidget>

#include "controlview.h"

class ShapeView : public QWidget, public ControlView {
 public:
  enum class Form { Rectangle, RoundRect };
  enum class Mix {
    Copy,
    // The colour ANDed with the inverse of what is beneath: a white fill
    // shows the picture below inverted, a black outline stays black.
    MaskNotDestination,
  };

  ShapeView(kelvora::Shape& shape, Form form, Mix mix, QString accessibleName, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void refreshValue(kelvora::Property property) override;

 private:
  kelvora::Shape& shape_;
  Form form_;
  Mix mix_;
};
