// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/checkboxview.h"

#include <QKeyEvent>
#include <QSignalBlocker>

#include "engine/engine_input.h"

// Keeps a check box and its model control in step both ways. A user's toggle goes to the engine
// input, and the box is then set from the model again, so a tick the model did not take disappears
// from the screen.
CheckBoxView::CheckBoxView(const kelvora::CheckBox& box, kelvora::EngineInput& input,
                           const Presentation& look, QWidget* parent)
    : QCheckBox(QString::fromStdString(box.caption()), parent),
      ControlView(*this, box, look),
      box_(box),
      input_(input) {
  showModelValue();
  setCursor(Qt::PointingHandCursor);
  connect(this, &QCheckBox::toggled, this, &CheckBoxView::onToggled);
}

void CheckBoxView::onToggled(bool checked) {
  input_.userSetChecked(box_, checked);
  showModelValue();
}

void CheckBoxView::showModelValue() {
  if (isChecked() == box_.checked()) return;
  // Without the blocker, setChecked would emit toggled and send the model's own value back as user
  // input.
  const QSignalBlocker quiet(this);
  setChecked(box_.checked());
}

void CheckBoxView::refreshValue(kelvora::Property property) {
  if (property == kelvora::Property::Checked) showModelValue();
}

void CheckBoxView::keyPressEvent(QKeyEvent* event) {
  if (!endChangeOnKey(*event)) QCheckBox::keyPressEvent(event);
}
