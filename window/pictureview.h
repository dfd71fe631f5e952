// An image control: its picture at the top left corner, unscaled.
#pragma once

#include <QWidget>

#include "controlview.h"

class Artwork;

class PictureView : public QWidget, public ControlView {
 public:
  // `picture` names the artwork file; the artwork outlives the view.
  PictureView(kelvora::Image& image, Artwork& artwork, QString picture, QString accessibleName,
              QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Artwork& artwork_;
  QString picture_;
};
