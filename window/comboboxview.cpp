#include "window/comboboxview.h"

#include <QAbstractItemView>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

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
}

void ComboBoxView::onCurrentIndexChanged(int index) {
  input_.userSelect(box_, index);
  // The model may have refused the change; show what it holds.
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
