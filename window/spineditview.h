// A number field with up and down arrows; each change of the user's runs the
// control's change handler. Entering the field does not select its text.
#pragma once

#include <QSpinBox>

#include "window/controlview.h"

namespace kelvora {
class Engine;
}

class SpinEditView : public QSpinBox, public ControlView {
 public:
  SpinEditView(kelvora::SpinEdit& edit, kelvora::Engine& engine, const Presentation& look,
               QWidget* parent);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void refreshValue(kelvora::Property property) override;

 private:
  void onValueChanged(int value);
  void showModelValue();

  kelvora::SpinEdit& edit_;
  kelvora::Engine& engine_;
};
