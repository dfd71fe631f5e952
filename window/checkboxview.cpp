#include "window/checkboxview.h"

#include <QSignalBlocker>

#include "engine/engine.h"

CheckBoxView::CheckBoxView(kelvora::CheckBox& box, kelvora::Engine& engine,
                           const Presentation& look, QWidget* parent)
    : QCheckBox(QString::fromStdString(box.caption()), parent),
      ControlView(*this, box, look),
      box_(box),
      engine_(engine) {
  showModelValue();
  setCursor(Qt::PointingHandCursor);
  connect(this, &QCheckBox::toggled, this, &CheckBoxView::onToggled);
}

void CheckBoxView::onToggled(bool checked) {
  engine_.userSetChecked(box_, checked);
  showModelValue();
}

void CheckBoxView::showModelValue() {
  if (isChecked() == box_.checked()) return;
  const QSignalBlocker quiet(this);
  setChecked(box_.checked());
}

void CheckBoxView::refreshValue(kelvora::Property property) {
  if (property == kelvora::Property::Checked) showModelValue();
}
