// SPDX-License-Identifier: GPL-3.0-or-later
// A flat speed button: transparent at rest, a thin raised frame while the
// pointer is over it, a sunken one while pressed; the caption, if any, centred.
#pragma once

#include <QAbstractButton>

#include "window/controlview.h"

namespace kelvora {
class EngineInput;
}

class FlatButtonView : public QAbstractButton, public ControlView {
 public:
  // A click of the user reaches the engine as that user's click.
  FlatButtonView(const kelvora::PushButton& button, kelvora::EngineInput& input,
                 const Presentation& look, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  // Space, and Enter too, click a button reached with Tab (Reset).
  void keyPressEvent(QKeyEvent* event) override;
  void refreshValue(kelvora::Property property) override;

 private:
  void onClicked();

  const kelvora::PushButton& button_;
  kelvora::EngineInput& input_;
};
