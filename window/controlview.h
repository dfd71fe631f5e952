// The common part of every widget that draws one control of the model.
#pragma once

#include <QString>

#include "controls.h"

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

// Binds a widget to its control: the widget takes the control's name as its
// object name, its place, and follows its Visible and Enabled; subclasses
// follow the properties of their kind. The widget holds no state of its own
// that the program reads: the model is the truth.
class ControlView {
 public:
  ControlView(QWidget& widget, kelvora::Control& control, QString accessibleName);
  virtual ~ControlView() = default;
  ControlView(const ControlView&) = delete;
  ControlView& operator=(const ControlView&) = delete;

  kelvora::Control& control() const { return control_; }
  QWidget& widget() const { return widget_; }

  // The model changed `property` of the control: bring the widget in step.
  void refresh(kelvora::Property property);

 protected:
  virtual void refreshValue(kelvora::Property) {}

 private:
  QWidget& widget_;
  kelvora::Control& control_;
};
