#include "window/controlview.h"

#include <QWidget>

ControlView::ControlView(QWidget& widget, const kelvora::Control& control, const Presentation& look)
    : widget_(widget), control_(control) {
  const kelvora::Bounds& b = control.bounds();
  widget.setObjectName(QString::fromStdString(control.name()));
  widget.setAccessibleName(look.accessibleName);
  widget.setToolTip(look.toolTip);
  widget.setFont(look.font);
  widget.setGeometry(look.place.value_or(QRect(b.left, b.top, b.width, b.height)));
  widget.setEnabled(control.enabled());
  widget.setVisible(shown());
}

bool ControlView::shown() const {
  const kelvora::Control* panel = control_.parent();
  return control_.visible() && (panel == nullptr || panel->visible());
}

void ControlView::refresh(kelvora::Property property) {
  switch (property) {
    case kelvora::Property::Visible:
      widget_.setVisible(shown());
      break;
    case kelvora::Property::Enabled:
      widget_.setEnabled(control_.enabled());
      break;
    default:
      refreshValue(property);
      break;
  }
}
