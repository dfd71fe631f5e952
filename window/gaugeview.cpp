/*
 * Paints the gauge afresh from the model's values each time, keeping no copy of them; a change of
 * progress or maximum just asks for a repaint.
 */
#include "window/gaugeview.h"

#include <QPainter>

GaugeView::GaugeView(const kelvora::Gauge& gauge, const Presentation& look, QWidget* parent)
    : QWidget(parent),
      ControlView(*this, gauge, look),
      gauge_(gauge),
      bar_(look.color),
      framed_(look.framed) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GaugeView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QRect inside = rect();
  if (framed_) {
    painter.setPen(QColor(96, 96, 96));
    painter.drawRect(inside.adjusted(0, 0, -1, -1));
    inside.adjust(1, 1, -1, -1);
  }
  painter.fillRect(inside, Qt::black);
  const int range = gauge_.maxValue() - gauge_.minValue();
  // An empty range would divide by zero below; the gauge then stays black.
  if (range <= 0) return;
  // The product is taken in 64 bits so that large values cannot overflow: 98 pixels at 50 of 200
  // give 4900 / 200, cut to 24.
  const int filled =
      static_cast<int>(int64_t{inside.width()} * (gauge_.progress() - gauge_.minValue()) / range);
  painter.fillRect(QRect(inside.left(), inside.top(), filled, inside.height()), bar_);
}

void GaugeView::refreshValue(kelvora::Property property) {
  if (property == kelvora::Property::Progress || property == kelvora::Property::MaxValue) update();
}
