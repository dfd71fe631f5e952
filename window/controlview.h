// SPDX-License-Identifier: GPL-3.0-or-later
// The common part of every widget that draws one control of the model.
#pragma once

#include <QString>
#include <functional>

#include "engine/controls.h"
#include "window/presentation.h"

QT_BEGIN_NAMESPACE
class QKeyEvent;
class QWidget;
QT_END_NAMESPACE

// Binds a widget to its control: the widget takes the control's name as its
// object name, its place (or the one the presentation gives), its
// presentation (accessible name, tool tip, font), and follows its Visible and
// Enabled; subclasses follow the properties of their kind. The widget holds
// no state of its own that the program reads: the model is the truth. A view
// must not outlive its control.
class ControlView {
 public:
  ControlView(QWidget& widget, const kelvora::Control& control, const Presentation& look);
  virtual ~ControlView() = default;
  ControlView(const ControlView&) = delete;
  ControlView& operator=(const ControlView&) = delete;

  const kelvora::Control& control() const { return control_; }
  QWidget& widget() const { return widget_; }

  // The model changed `property` of the control: bring the widget in step.
  // A control on a panel is seen while it and its panel are visible (the
  // panel changing refreshes Visible of its controls).
  void refresh(kelvora::Property property);

  // Whether the view of `control` is seen: the control visible, on a visible
  // panel if on one.
  static bool seen(const kelvora::Control& control);

  // Makes the change the player has begun (a number typed in a field, an
  // item passed over with the arrow keys), or drops it: the widget then
  // shows the model again.
  virtual void makeEdit() {}
  virtual void cancelEdit() {}
  // Told when the player ends a change with the keyboard (Enter or Escape),
  // or makes one with the mouse on a field's arrows: the window gives the
  // focus back to the table.
  std::function<void()> onSettled;

 protected:
  virtual void refreshValue(kelvora::Property) {}
  void settled() const {
    if (onSettled) onSettled();
  }
  // Enter makes the change begun, Escape drops it, and either ends it
  // (settled): true if `key` was one of them, taken.
  bool endChangeOnKey(QKeyEvent& key);

 private:
  QWidget& widget_;
  const kelvora::Control& control_;
};
