// An image control: its picture at the top left corner, unscaled.
#pragma once

#include <QWidget>

#include "window/controlview.h"

class Artwork;

class PictureView : public QWidget, public ControlView {
 public:
  // The artwork outlives the view.
  PictureView(const kelvora::Image& image, Artwork& artwork, const Presentation& look,
              QWidget* parent);

  // A dimmed picture is drawn darker: a table cell that takes no click.
  void setDimmed(bool dimmed);
  bool dimmed() const { return dimmed_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Artwork& artwork_;
  QString picture_;
  bool dimmed_ = false;
};
