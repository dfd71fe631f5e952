#include "comboboxview.h"

#include <QSignalBlocker>

#include "engine.h"

ComboBoxView::ComboBoxView(kelvora::ComboBox& box, kelvora::Engine& engine, QString accessibleName,
                           QWidget* parent)
    : QComboBox(parent),
      ControlView(*this, box, std::move(accessibleName)),
      box_(box),
      engine_(engine) {
  for (const std::string& item : box.items()) addItem(QString::fromStdString(item));
  showModelValue();
  setCursor(Qt::PointingHandCursor);
  connect(this, &QComboBox::currentIndexChanged, this, &ComboBoxView::onCurrentIndexChanged);
}

void ComboBoxView::onCurrentIndexChanged(int index) {
  engine_.userSelect(box_, index);
  // The model may have refused the change; show what it holds.
  showModelValue();
}

void ComboBoxView::showModelValue() {
  if (currentIndex() == box_.itemIndex()) return;
  const QSignalBlocker quiet(this);
  setCurrentIndex(box_.itemIndex());
}

void ComboBoxView::refreshValue(kelvora::Property property) {
  if (property == kelvora::Property::ItemIndex) showModelValue();
}
