// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/panelview.h"

#include <QPainter>

PanelView::PanelView(const kelvora::Panel& panel, const Presentation& look, QWidget* parent)
    : QWidget(parent), ControlView(*this, panel, look) {}  // the form's carbon shows through

BevelView::BevelView(const kelvora::Panel& bevel, const Presentation& look, QWidget* parent)
    : QWidget(parent), ControlView(*this, bevel, look) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BevelView::paintEvent(QPaintEvent*) {
  // A lowered line down the middle: its shadow, then its light edge.
  QPainter painter(this);
  const int x = width() / 2;
  painter.setPen(QColor(48, 48, 48));
  painter.drawLine(x - 1, 0, x - 1, height() - 1);
  painter.setPen(QColor(112, 112, 112));
  painter.drawLine(x, 0, x, height() - 1);
}
