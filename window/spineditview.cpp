#include "window/spineditview.h"

#include <QLineEdit>
#include <QSignalBlocker>

#include "engine/engine.h"

SpinEditView::SpinEditView(kelvora::SpinEdit& edit, kelvora::Engine& engine,
                           const Presentation& look, QWidget* parent)
    : QSpinBox(parent), ControlView(*this, edit, look), edit_(edit), engine_(engine) {
  setRange(edit.minValue(), edit.maxValue());
  showModelValue();
  setCursor(Qt::PointingHandCursor);
  connect(this, &QSpinBox::valueChanged, this, &SpinEditView::onValueChanged);
}

void SpinEditView::focusInEvent(QFocusEvent* event) {
  QSpinBox::focusInEvent(event);
  lineEdit()->deselect();
  lineEdit()->end(false);
}

void SpinEditView::onValueChanged(int value) {
  engine_.userSetValue(edit_, value);
  showModelValue();
}

void SpinEditView::showModelValue() {
  if (value() == edit_.value()) return;
  const QSignalBlocker quiet(this);
  setValue(edit_.value());
}

void SpinEditView::refreshValue(kelvora::Property property) {
  if (property == kelvora::Property::Value) showModelValue();
}
