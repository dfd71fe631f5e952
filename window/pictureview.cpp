#include "window/pictureview.h"

#include <QPainter>

#include "window/artwork.h"

PictureView::PictureView(const kelvora::Image& image, Artwork& artwork, const Presentation& look,
                         QWidget* parent)
    : QWidget(parent), ControlView(*this, image, look), artwork_(artwork), picture_(look.picture) {
  // Pictures never take a click: one that reaches them falls through to the window.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PictureView::paintEvent(QPaintEvent*) {
  // Decoded on the first paint, so a gold cell costs nothing until it is lit.
  const QPixmap pixmap = artwork_.picture(picture_);
  if (pixmap.isNull()) return;
  QPainter painter(this);
  painter.drawPixmap(0, 0, pixmap);
  // Dark enough to tell at a glance, light enough to read the number.
  if (dimmed_) painter.fillRect(rect(), QColor(0, 0, 0, 150));
}

void PictureView::setDimmed(bool dimmed) {
  if (dimmed == dimmed_) return;
  dimmed_ = dimmed;
  update();
}
