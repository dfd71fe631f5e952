// A horizontal track bar with a tick mark per position below the track; the
// user's move runs the control's change handler.
#pragma once

#include <QSlider>

#include "window/controlview.h"

namespace kelvora {
class Engine;
}

class TrackBarView : public QSlider, public ControlView {
 public:
  TrackBarView(kelvora::TrackBar& bar, kelvora::Engine& engine, const Presentation& look,
               QWidget* parent);

 protected:
  void refreshValue(kelvora::Property property) override;

 private:
  void onValueChanged(int value);
  void showModelValue();

  kelvora::TrackBar& bar_;
  kelvora::Engine& engine_;
};
