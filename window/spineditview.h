// SPDX-License-Identifier: GPL-3.0-or-later
// A number field with up and down arrows; each change of the user's runs the
// control's change handler. A number typed counts once it is made (Enter,
// Tab, a click elsewhere); Escape drops it. Enter and Escape then give the
// focus back to the table, and so does a click on the arrows of a field
// that did not have the focus. Entering the field does not select its text;
// a number too wide for the field narrows to fit instead of being cut.
#pragma once

#include <QSpinBox>

#include "window/controlview.h"

namespace kelvora {
class EngineInput;
}

class SpinEditView : public QSpinBox, public ControlView {
 public:
  SpinEditView(const kelvora::SpinEdit& edit, kelvora::EngineInput& input, const Presentation& look,
               QWidget* parent);

  void makeEdit() override;
  void cancelEdit() override;

 protected:
  bool event(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void refreshValue(kelvora::Property property) override;

 private:
  void onValueChanged(int value);
  void showModelValue();
  void fitText();

  const kelvora::SpinEdit& edit_;
  kelvora::EngineInput& input_;
  // The focus came with a click, and the click was on the arrows.
  bool focusByClick_ = false;
  bool stepByClick_ = false;
};
