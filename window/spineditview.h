// A number field with up and down arrows; each change of the user's runs the
// control's change handler. Entering the field does not select its text; a
// number too wide for the field narrows to fit instead of being cut.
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

 protected:
  bool event(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void refreshValue(kelvora::Property property) override;

 private:
  void onValueChanged(int value);
  void showModelValue();
  void fitText();

  const kelvora::SpinEdit& edit_;
  kelvora::EngineInput& input_;
};
