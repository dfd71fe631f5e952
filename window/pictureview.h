// SPDX-License-Identifier: GPL-3.0-or-later
// An image control: its picture at the top left corner, unscaled.
#pragma once

#include <QWidget>
#include <vector>

#include "window/controlview.h"

class Artwork;
class QPainter;

class PictureView : public QWidget, public ControlView {
 public:
  // The artwork outlives the view.
  PictureView(const kelvora::Image& image, Artwork& artwork, const Presentation& look,
              QWidget* parent);

  // A dimmed picture is drawn darker: a table cell that takes no click.
  void setDimmed(bool dimmed);
  bool dimmed() const { return dimmed_; }

  // Pictures that lie right above this one, drawn as part of it (the plain
  // cell pictures on the background): one widget to make and paint instead
  // of one each. A part is drawn, and dimmed, as its own view would be.
  int addPart(const QRect& place, const QString& picture, bool shown);
  void setPartDimmed(int part, bool dimmed);
  void setPartShown(int part, bool shown);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Part {
    QRect place;
    QString picture;
    bool shown = true;
    bool dimmed = false;
  };
  void paintPicture(QPainter& painter, const QRect& place, const QString& picture, bool dimmed);

  Artwork& artwork_;
  QString picture_;
  bool dimmed_ = false;
  std::vector<Part> parts_;
};
