// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/pictureview.h"

#include <QPaintEvent>
#include <QPainter>

#include "window/artwork.h"

PictureView::PictureView(const kelvora::Image& image, Artwork& artwork, const Presentation& look,
                         QWidget* parent)
    : QWidget(parent), ControlView(*this, image, look), artwork_(artwork), picture_(look.picture) {
  // Pictures never take a click: one that reaches them falls through to the window.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PictureView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  paintPicture(painter, rect(), picture_, dimmed_);
  for (const Part& part : parts_) {
    if (part.shown && event->rect().intersects(part.place))
      paintPicture(painter, part.place, part.picture, part.dimmed);
  }
}

void PictureView::paintPicture(QPainter& painter, const QRect& place, const QString& picture,
                               bool dimmed) {
  // Decoded on the first paint, so a gold cell costs nothing until it is lit.
  const QPixmap pixmap = artwork_.picture(picture);
  if (pixmap.isNull()) return;
  painter.drawPixmap(place.topLeft(), pixmap, QRect(QPoint(0, 0), place.size()));
  // Dark enough to tell at a glance, light enough to read the number.
  if (dimmed) painter.fillRect(place, QColor(0, 0, 0, 150));
}

void PictureView::setDimmed(bool dimmed) {
  if (dimmed == dimmed_) return;
  dimmed_ = dimmed;
  update();
}

int PictureView::addPart(const QRect& place, const QString& picture, bool shown) {
  parts_.push_back({place, picture, shown});
  update(place);
  return static_cast<int>(parts_.size()) - 1;
}

void PictureView::setPartDimmed(int part, bool dimmed) {
  Part& p = parts_.at(static_cast<size_t>(part));
  if (p.dimmed == dimmed) return;
  p.dimmed = dimmed;
  update(p.place);
}

void PictureView::setPartShown(int part, bool shown) {
  Part& p = parts_.at(static_cast<size_t>(part));
  if (p.shown == shown) return;
  p.shown = shown;
  update(p.place);
}
