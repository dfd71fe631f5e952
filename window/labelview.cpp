#include "window/labelview.h"

#include <QPainter>

#include "window/colors.h"

LabelView::LabelView(const kelvora::Label& label, const Presentation& look, QWidget* parent)
    : QWidget(parent),
      ControlView(*this, label, look),
      label_(label),
      textColor_(look.color),
      alignment_(look.alignment),
      transparent_(look.transparent),
      description_(look.accessibleName),
      text_(QString::fromStdString(label.caption())) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  updateAccessibleName();
}

QString LabelView::text() const {
  return text_;
}

void LabelView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!transparent_) painter.fillRect(rect(), toQColor(label_.color()));
  painter.setPen(textColor_);
  // The caption sits at the top of the label, which never sizes itself to it.
  painter.drawText(rect(), static_cast<int>(alignment_.toInt() | Qt::TextSingleLine), text_);
}

void LabelView::refreshValue(kelvora::Property property) {
  if (property == kelvora::Property::Caption) {
    text_ = QString::fromStdString(label_.caption());
    updateAccessibleName();
    update();
  } else if (property == kelvora::Property::Color) {
    update();
  }
}

void LabelView::updateAccessibleName() {
  setAccessibleName(text_.isEmpty() ? description_ : text_);
}
