// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/shapeview.h"

#include <QPainter>

#include "window/colors.h"

ShapeView::ShapeView(const kelvora::Shape& shape, const Presentation& look, QWidget* parent)
    : QWidget(parent),
      ControlView(*this, shape, look),
      shape_(shape),
      form_(look.shapeForm),
      mix_(look.mix) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ShapeView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Aliased, so that every pixel is filled once: a second pass of the
  // inverting fill would undo the first.
  painter.setRenderHint(QPainter::Antialiasing, false);
  if (mix_ == Presentation::Mix::MaskNotDestination)
    painter.setCompositionMode(QPainter::RasterOp_SourceAndNotDestination);

  const int w = width();
  const int h = height();
  // Corner ellipses a quarter of the shorter side across.
  const qreal radius = (form_ == Presentation::ShapeForm::RoundRect ? std::min(w, h) / 4 : 0) / 2.0;
  const QColor fill = toQColor(shape_.brushColor());

  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  if (radius > 0)
    painter.drawRoundedRect(QRectF(0, 0, w, h), radius, radius);
  else
    painter.drawRect(QRectF(0, 0, w, h));

  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::NoBrush);
  if (radius > 0)
    painter.drawRoundedRect(QRectF(0, 0, w - 1, h - 1), radius, radius);
  else
    painter.drawRect(QRect(0, 0, w - 1, h - 1));
}

void ShapeView::refreshValue(kelvora::Property property) {
  if (property == kelvora::Property::Color) update();
}
