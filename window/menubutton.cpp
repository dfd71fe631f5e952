// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/menubutton.h"

#include <QKeyEvent>
#include <QPainter>

// Sets up a hand-drawn button that Tab can reach and that Return or Enter also presses.
// QAbstractButton keeps the pressed state and emits the click, while paintEvent reads that state
// and the pointer's position to choose the colours.
MenuButton::MenuButton(QWidget* parent) : QAbstractButton(parent) {
  setObjectName(QStringLiteral("MenuButton"));
  setAccessibleName(QStringLiteral("Menu"));
  setToolTip(
      QStringLiteral("The menu: undo, redo, save, the session chart, a new session, "
                     "the settings (also a right-click anywhere, or Shift+F10)"));
  setCursor(Qt::PointingHandCursor);
  // Reached with Tab; a click opens the menu without taking the focus.
  setFocusPolicy(Qt::TabFocus);
  // Repaints when the pointer enters or leaves, without which the lit look would lag.
  setAttribute(Qt::WA_Hover);
}

void MenuButton::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    click();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

void MenuButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool lit = isDown() || underMouse();
  painter.setPen(QColor(85, 85, 85));
  painter.setBrush(lit ? QColor(40, 40, 40) : QColor(Qt::black));
  // The half-pixel inset centres the one-pixel outline on whole pixels.
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
  painter.setRenderHint(QPainter::Antialiasing, false);
  const QColor bar = lit ? QColor(Qt::white) : QColor(200, 200, 200);
  const int left = width() / 2 - 5;
  // Bars at 0, 3 and 6, each 2 high, span 8 rows; half is 4.
  const int top = height() / 2 - 4;
  for (int i = 0; i < 3; ++i) painter.fillRect(left, top + 3 * i, 10, 2, bar);
}
