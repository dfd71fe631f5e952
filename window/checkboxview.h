// SPDX-License-Identifier: GPL-3.0-or-later
// A check box; the user's tick reaches the model (it has no change handler).
#pragma once

#include <QCheckBox>

#include "window/controlview.h"

namespace kelvora {
class EngineInput;
}

class CheckBoxView : public QCheckBox, public ControlView {
 public:
  CheckBoxView(const kelvora::CheckBox& box, kelvora::EngineInput& input, const Presentation& look,
               QWidget* parent);

 protected:
  void refreshValue(kelvora::Property property) override;
  // Enter and Escape end the player's change: the focus goes back to the table.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void onToggled(bool checked);
  void showModelValue();

  const kelvora::CheckBox& box_;
  kelvora::EngineInput& input_;
};
