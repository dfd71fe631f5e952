// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/flatbuttonview.h"

#include <QKeyEvent>
#include <QPainter>

#include "engine/engine_input.h"

// Draws a button by hand and passes its clicks to the engine input. Mouse and keyboard both end in
// the clicked signal, so onClicked is the one route to the model, and caption changes come back
// through refreshValue.
FlatButtonView::FlatButtonView(const kelvora::PushButton& button, kelvora::EngineInput& input,
                               const Presentation& look, QWidget* parent)
    : QAbstractButton(parent), ControlView(*this, button, look), button_(button), input_(input) {
  setText(QString::fromStdString(button.caption()));
  setCursor(Qt::PointingHandCursor);
  // Speed buttons take no keyboard focus; the window puts Reset in the Tab cycle.
  setFocusPolicy(Qt::NoFocus);
  // Makes Qt repaint the button when the pointer enters or leaves, which the frame drawn from
  // underMouse() depends on.
  setAttribute(Qt::WA_Hover);
  connect(this, &QAbstractButton::clicked, this, &FlatButtonView::onClicked);
}

void FlatButtonView::onClicked() {
  input_.userClick(button_);
}

void FlatButtonView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Goes through click() rather than straight to the engine, so a disabled button ignores Enter
    // as well.
    click();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

void FlatButtonView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect r = rect().adjusted(0, 0, -1, -1);
  const bool pressed = isDown();
  if (pressed || (isEnabled() && underMouse())) {
    const QColor light(255, 255, 255);
    const QColor dark(96, 96, 96);
    // Light falls on the top and left edges when raised; swapping the two colours makes the same
    // lines look sunken.
    painter.setPen(pressed ? dark : light);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(pressed ? light : dark);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
  }
  if (text().isEmpty()) return;
  painter.setPen(isEnabled() ? QColor(Qt::white) : QColor(128, 128, 128));
  painter.drawText(rect().translated(pressed ? 1 : 0, pressed ? 1 : 0), Qt::AlignCenter, text());
}

void FlatButtonView::refreshValue(kelvora::Property property) {
  if (property == kelvora::Property::Caption) {
    setText(QString::fromStdString(button_.caption()));
    // An emptied caption leaves the earlier accessible name in place, so a screen reader still has
    // something to say.
    if (!text().isEmpty()) setAccessibleName(text());
  }
}
