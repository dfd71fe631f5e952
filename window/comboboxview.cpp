// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/comboboxview.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include "engine/engine_input.h"

ComboBoxView::ComboBoxView(const kelvora::ComboBox& box, kelvora::EngineInput& input,
                           const Presentation& look, QWidget* parent)
    : QComboBox(parent), ControlView(*this, box, look), box_(box), input_(input) {
  // Rows of the list 11 pixels high; the plain delegate honours the size hint.
  setItemDelegate(new QStyledItemDelegate(this));
  for (const std::string& item : box.items()) {
    addItem(QString::fromStdString(item));
    setItemData(count() - 1, QSize(0, 11), Qt::SizeHintRole);
  }
  showModelValue();
  setCursor(Qt::PointingHandCursor);
  setContextMenuPolicy(Qt::NoContextMenu);  // a right-click is the window's menu
  connect(this, &QComboBox::currentIndexChanged, this, &ComboBoxView::onCurrentIndexChanged);
  // The item shown chosen again in the open list.
  connect(this, &QComboBox::activated, this, [this](int index) {
    if (!passing_ && index != box_.itemIndex()) choose(index);
  });
}

void ComboBoxView::onCurrentIndexChanged(int index) {
  if (passing_) {
    if (onPassing)
      onPassing(itemText(index),
                QString::fromStdString(box_.items()[static_cast<size_t>(box_.itemIndex())]));
    return;
  }
  choose(index);
}

void ComboBoxView::choose(int index) {
  input_.userSelect(box_, index);
  // The model may have refused the change; show what it holds.
  showModelValue();
}

void ComboBoxView::keyPressEvent(QKeyEvent* event) {
  if (endChangeOnKey(*event)) return;
  // The arrows and a letter typed move the item shown; Space, F4 and
  // Alt+Down open the list, where the choice is made.
  passing_ = true;
  QComboBox::keyPressEvent(event);
  passing_ = false;
}

void ComboBoxView::makeEdit() {
  if (currentIndex() != box_.itemIndex()) choose(currentIndex());
}

void ComboBoxView::focusOutEvent(QFocusEvent* event) {
  // Leaving the list (Tab, a click elsewhere) chooses what it shows; its own
  // open list takes the focus without leaving it.
  if (event->reason() != Qt::PopupFocusReason) makeEdit();
  QComboBox::focusOutEvent(event);
}

void ComboBoxView::wheelEvent(QWheelEvent* event) {
  event->ignore();
}

void ComboBoxView::cancelEdit() {
  showModelValue();
}

void ComboBoxView::showModelValue() {
  if (currentIndex() == box_.itemIndex()) return;
  const QSignalBlocker quiet(this);
  setCurrentIndex(box_.itemIndex());
}

void ComboBoxView::showPopup() {
  // The list is a window of its own and does not inherit the form's colours.
  QWidget* popup = view()->window();
  popup->setPalette(palette());
  popup->setFont(font());
  QComboBox::showPopup();
}

void ComboBoxView::refreshValue(kelvora::Property property) {
  if (property == kelvora::Property::ItemIndex) showModelValue();
}
