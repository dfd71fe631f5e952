// The common part of every widget that draws one control of the model.
#pragma once

#include <QString>

#include "engine/controls.h"
#include "window/presentation.h"

QT_BEGIN_NAMESPACE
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

 protected:
  virtual void refreshValue(kelvora::Property) {}

 private:
  QWidget& widget_;
  const kelvora::Control& control_;
};
