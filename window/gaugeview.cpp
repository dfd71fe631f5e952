// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/gaugeview.h"

#include <QPainter>

// Paints a gauge straight from the model at each paint event, keeping no copy of the value: a
// change of progress or maximum merely asks for a repaint. A note replaces the bar's colour and
// the accessible name until it is emptied.
GaugeView::GaugeView(const kelvora::Gauge& gauge, const Presentation& look, QWidget* parent)
    : QWidget(parent),
      ControlView(*this, gauge, look),
      gauge_(gauge),
      bar_(look.color),
      framed_(look.framed),
      name_(look.accessibleName) {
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
  // Multiplied before dividing, in 64 bits: 200 pixels at 25 of 0 to 100 give 5000 / 100 = 50,
  // where dividing first would give 0.
  const int filled =
      static_cast<int>(int64_t{inside.width()} * (gauge_.progress() - gauge_.minValue()) / range);
  painter.fillRect(QRect(inside.left(), inside.top(), filled, inside.height()),
                   note_.isEmpty() ? bar_ : QColor(96, 96, 96));
  if (note_.isEmpty() || filled == 0) return;
  painter.setPen(QColor(230, 230, 230));
  painter.drawText(inside, Qt::AlignCenter, note_);
}

void GaugeView::setNote(const QString& note) {
  if (note == note_) return;
  note_ = note;
  setAccessibleName(note.isEmpty() ? name_ : note);
  update();
}

void GaugeView::refreshValue(kelvora::Property property) {
  if (property == kelvora::Property::Progress || property == kelvora::Property::MaxValue) update();
}
