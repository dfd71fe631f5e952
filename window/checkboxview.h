// A check box; the user's tick reaches the model (it has no change handler).
#pragma once

#include <QCheckBox>

#include "window/controlview.h"

namespace kelvora {
class Engine;
}

class CheckBoxView : public QCheckBox, public ControlView {
 public:
  CheckBoxView(kelvora::CheckBox& box, kelvora::Engine& engine, const Presentation& look,
               QWidget* parent);

 protected:
  void refreshValue(kelvora::Property property) override;

 private:
  void onToggled(bool checked);
  void showModelValue();

  kelvora::CheckBox& box_;
  kelvora::Engine& engine_;
};
