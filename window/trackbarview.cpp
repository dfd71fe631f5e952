// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/trackbarview.h"

#include <QKeyEvent>
#include <QSignalBlocker>

#include "engine/engine_input.h"

// Keeps a slider and the engine's track bar in step. The user's move goes to the engine first,
// then the slider takes whatever position the engine holds. Position changes reported by the
// engine reach it through refreshValue.
TrackBarView::TrackBarView(const kelvora::TrackBar& bar, kelvora::EngineInput& input,
                           const Presentation& look, QWidget* parent)
    : QSlider(Qt::Horizontal, parent), ControlView(*this, bar, look), bar_(bar), input_(input) {
  setRange(bar.min(), bar.max());
  setSingleStep(1);
  setPageStep(2);
  setTickPosition(QSlider::TicksBelow);
  setTickInterval(1);
  showModelValue();
  setCursor(Qt::PointingHandCursor);
  // Connected last, since setRange can shift the value and that is no move of the user's.
  connect(this, &QSlider::valueChanged, this, &TrackBarView::onValueChanged);
}

void TrackBarView::onValueChanged(int value) {
  input_.userSetPosition(bar_, value);
  showModelValue();
}

void TrackBarView::showModelValue() {
  if (value() == bar_.position()) return;
  // Otherwise setValue would re-enter onValueChanged as a user's move.
  const QSignalBlocker quiet(this);
  setValue(bar_.position());
}

void TrackBarView::refreshValue(kelvora::Property property) {
  if (property == kelvora::Property::Position) showModelValue();
}

void TrackBarView::keyPressEvent(QKeyEvent* event) {
  if (!endChangeOnKey(*event)) QSlider::keyPressEvent(event);
}
