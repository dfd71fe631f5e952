// A drop-down list without typing; the user's choice runs the control's change handler.
#pragma once

#include <QComboBox>

#include "window/controlview.h"

namespace kelvora {
class EngineInput;
}

class ComboBoxView : public QComboBox, public ControlView {
 public:
  ComboBoxView(const kelvora::ComboBox& box, kelvora::EngineInput& input, const Presentation& look,
               QWidget* parent);

 protected:
  void showPopup() override;
  void refreshValue(kelvora::Property property) override;

 private:
  void onCurrentIndexChanged(int index);
  void showModelValue();

  const kelvora::ComboBox& box_;
  kelvora::EngineInput& input_;
};
