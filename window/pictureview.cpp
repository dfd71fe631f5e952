#include "pictureview.h"

#include <QPainter>

#include "artwork.h"

PictureView::PictureView(kelvora::Image& image, Artwork& artwork, QString picture,
                         QString accessibleName, QWidget* parent)
    : QWidget(parent),
      ControlView(*this, image, std::move(accessibleName)),
      artwork_(artwork),
      picture_(std::move(picture)) {
  // Pictures never take a click: one that reaches them falls through to the window.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PictureView::paintEvent(QPaintEvent*) {
  // Rendered on the first paint, so a gold cell costs nothing until it is lit.
  const QPixmap& pixmap = artwork_.picture(picture_);
  if (pixmap.isNull()) return;
  QPainter painter(this);
  painter.drawPixmap(0, 0, pixmap);
}
