// SPDX-License-Identifier: GPL-3.0-or-later
// A horizontal track bar with a tick mark per position below the track; the
// user's move runs the control's change handler.
#pragma once

#include <QSlider>

#include "window/controlview.h"

namespace kelvora {
class EngineInput;
}

class TrackBarView : public QSlider, public ControlView {
 public:
  TrackBarView(const kelvora::TrackBar& bar, kelvora::EngineInput& input, const Presentation& look,
               QWidget* parent);

 protected:
  void refreshValue(kelvora::Property property) override;
  // Enter and Escape end the player's change: the focus goes back to the table.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void onValueChanged(int value);
  void showModelValue();

  const kelvora::TrackBar& bar_;
  kelvora::EngineInput& input_;
};
