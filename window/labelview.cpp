#include "labelview.h"

#include <QPainter>

#include "colors.h"

LabelView::LabelView(kelvora::Label& label, Look look, QString description, QWidget* parent)
    : QWidget(parent),
      ControlView(*this, label, description),
      label_(label),
      look_(std::move(look)),
      description_(std::move(description)),
      text_(QString::fromStdString(label.caption())) {
  setFont(look_.font);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  updateAccessibleName();
}

QString LabelView::text() const {
  return text_;
}

void LabelView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!look_.transparent) painter.fillRect(rect(), toQColor(label_.color()));
  painter.setPen(look_.textColor);
  // The caption sits at the top of the label, which never sizes itself to it.
  painter.drawText(rect(), static_cast<int>(look_.alignment.toInt() | Qt::TextSingleLine), text_);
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
