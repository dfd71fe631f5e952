#include "gaugeview.h"

#include <QPainter>

GaugeView::GaugeView(kelvora::Gauge& gauge, QColor bar, bool framed, QString accessibleName,
                     QWidget* parent)
    : QWidget(parent),
      ControlView(*this, gauge, std::move(accessibleName)),
      gauge_(gauge),
      bar_(bar),
      framed_(framed) {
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
  if (range <= 0) return;
  const int filled =
      static_cast<int>(int64_t{inside.width()} * (gauge_.progress() - gauge_.minValue()) / range);
  painter.fillRect(QRect(inside.left(), inside.top(), filled, inside.height()), bar_);
}

void GaugeView::refreshValue(kelvora::Property property) {
  if (property == kelvora::Property::Progress || property == kelvora::Property::MaxValue) update();
}
