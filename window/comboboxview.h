// A drop-down list without typing; the user's choice runs the control's change handler.
#pragma once

#include <QComboBox>

#include "window/controlview.h"

namespace kelvora {
class Engine;
}

class ComboBoxView : public QComboBox, public ControlView {
 public:
  ComboBoxView(kelvora::ComboBox& box, kelvora::Engine& engine, const Presentation& look,
               QWidget* parent);

 protected:
  void showPopup() override;
  void refreshValue(kelvora::Property property) override;

 private:
  void onCurrentIndexChanged(int index);
  void showModelValue();

  kelvora::ComboBox& box_;
  kelvora::Engine& engine_;
};
