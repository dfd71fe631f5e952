// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/controlview.h"

#include <QKeyEvent>
#include <QWidget>

// Sets a widget up from its control and presentation, then carries model changes over to it.
// Visible and Enabled are applied here, and other properties go to the subclass's refreshValue.
ControlView::ControlView(QWidget& widget, const kelvora::Control& control, const Presentation& look)
    : widget_(widget), control_(control) {
  const kelvora::Bounds& b = control.bounds();
  widget.setObjectName(QString::fromStdString(control.name()));
  widget.setAccessibleName(look.accessibleName);
  widget.setToolTip(look.toolTip);
  widget.setFont(look.font);
  widget.setGeometry(look.place.value_or(QRect(b.left, b.top, b.width, b.height)));
  widget.setEnabled(control.enabled());
  // The value is left to the subclass, since a virtual call made in this constructor would not
  // reach its override.
  widget.setVisible(seen(control));
}

bool ControlView::seen(const kelvora::Control& control) {
  const kelvora::Control* panel = control.parent();
  return control.visible() && (panel == nullptr || panel->visible());
}

void ControlView::refresh(kelvora::Property property) {
  switch (property) {
    case kelvora::Property::Visible:
      widget_.setVisible(seen(control_));
      break;
    case kelvora::Property::Enabled:
      widget_.setEnabled(control_.enabled());
      break;
    default:
      refreshValue(property);
      break;
  }
}

bool ControlView::endChangeOnKey(QKeyEvent& key) {
  switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      makeEdit();
      break;
    case Qt::Key_Escape:
      cancelEdit();
      break;
    default:
      return false;
  }
  key.accept();
  // Told last, because a callback that moves the focus makes a combo box choose the item it still
  // shows; Escape must have restored the model's item by then.
  settled();
  return true;
}
