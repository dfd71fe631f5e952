// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/spineditview.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include "engine/engine_input.h"
#include "window/fittedtext.h"
#include "window/money.h"

namespace {

// The field's own margins and its cursor, which the text must leave room for.
constexpr int kTextAir = 5;

bool isUndoOrRedo(const QEvent& event) {
  const auto& key = static_cast<const QKeyEvent&>(event);
  const QKeyCombination keys = key.keyCombination();
  return key.matches(QKeySequence::Undo) || key.matches(QKeySequence::Redo) ||
         keys == QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_Z) ||
         keys == QKeyCombination(Qt::CTRL, Qt::Key_Y);
}

}  // namespace

SpinEditView::SpinEditView(const kelvora::SpinEdit& edit, kelvora::EngineInput& input,
                           const Presentation& look, QWidget* parent)
    : QSpinBox(parent), ControlView(*this, edit, look), edit_(edit), input_(input) {
  setRange(edit.minValue(), edit.maxValue());
  if (look.money) {
    setLocale(moneyLocale());
    setGroupSeparatorShown(true);
  }
  showModelValue();
  // A number typed is one change, made when it is whole, not one a digit.
  setKeyboardTracking(false);
  setCursor(Qt::PointingHandCursor);
  // Right-clicks open the window's menu, not the field's editing menu.
  setContextMenuPolicy(Qt::NoContextMenu);
  lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
  connect(this, &QSpinBox::valueChanged, this, &SpinEditView::onValueChanged);
  connect(lineEdit(), &QLineEdit::textChanged, this, &SpinEditView::fitText);  // typing
  fitText();
}

bool SpinEditView::event(QEvent* event) {
  // Every change of the field is the user's once made (a new initial bet
  // starts the bets over), so an undo of its typing would be a hidden change
  // of the setting. Ctrl+Z and the redo's keys stay the window's: the undo
  // and redo of the last spin. The key goes on to the window instead of into
  // the field.
  if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
      isUndoOrRedo(*event)) {
    event->ignore();
    return false;
  }
  return QSpinBox::event(event);
}

void SpinEditView::focusInEvent(QFocusEvent* event) {
  QSpinBox::focusInEvent(event);
  focusByClick_ = event->reason() == Qt::MouseFocusReason;
  lineEdit()->deselect();
  lineEdit()->end(false);
}

void SpinEditView::keyPressEvent(QKeyEvent* event) {
  if (!endChangeOnKey(*event)) QSpinBox::keyPressEvent(event);
}

void SpinEditView::makeEdit() {
  interpretText();  // the number typed becomes the value, and the change runs
}

void SpinEditView::mousePressEvent(QMouseEvent* event) {
  // A step with the arrows is no wish to type into the field.
  QStyleOptionSpinBox option;
  initStyleOption(&option);
  const QStyle::SubControl part = style()->hitTestComplexControl(QStyle::CC_SpinBox, &option,
                                                                 event->position().toPoint(), this);
  stepByClick_ = focusByClick_ && (part == QStyle::SC_SpinBoxUp || part == QStyle::SC_SpinBoxDown);
  focusByClick_ = false;
  QSpinBox::mousePressEvent(event);
}

void SpinEditView::mouseReleaseEvent(QMouseEvent* event) {
  QSpinBox::mouseReleaseEvent(event);
  if (!stepByClick_) return;
  stepByClick_ = false;
  settled();
}

void SpinEditView::cancelEdit() {
  // Shows the model's value, and so drops whatever was typed.
  const QSignalBlocker quiet(this);
  setValue(edit_.value());
  fitText();
}

void SpinEditView::resizeEvent(QResizeEvent* event) {
  QSpinBox::resizeEvent(event);
  fitText();
}

void SpinEditView::onValueChanged(int value) {
  input_.userSetValue(edit_, value);
  showModelValue();
}

void SpinEditView::showModelValue() {
  if (value() == edit_.value()) return;
  const QSignalBlocker quiet(this);
  setValue(edit_.value());
  fitText();  // the field's own text changes tell nothing while it is set in code
}

void SpinEditView::fitText() {
  lineEdit()->setFont(fittedFont(font(), lineEdit()->text(), lineEdit()->width() - kTextAir));
}

void SpinEditView::refreshValue(kelvora::Property property) {
  if (property == kelvora::Property::Value) showModelValue();
}
