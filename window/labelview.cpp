// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/labelview.h"

#include <QPainter>

#include "engine/convert.h"
#include "window/colors.h"
#include "window/fittedtext.h"
#include "window/money.h"

namespace {

// A pixel of air on either side, so that a fitted caption never touches the
// edge of what lies beneath (the slot of the BET box).
constexpr int kReadWholeMargin = 1;

}  // namespace

LabelView::LabelView(const kelvora::Label& label, const Presentation& look, QWidget* parent)
    : QWidget(parent),
      ControlView(*this, label, look),
      label_(label),
      textColor_(look.color),
      alignment_(look.alignment),
      transparent_(look.transparent),
      readWhole_(look.readWhole),
      money_(look.money),
      description_(look.accessibleName) {
  // A label with a tool tip must see the pointer to show it; the others let
  // clicks fall through to the window.
  if (look.toolTip.isEmpty() && !readWhole_) setAttribute(Qt::WA_TransparentForMouseEvents);
  showCaption();
}

QString LabelView::text() const {
  return text_;
}

void LabelView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!transparent_) painter.fillRect(rect(), toQColor(label_.color()));
  painter.setPen(textColor_);
  painter.setFont(textFont_);
  // The caption sits at the top of the label, which never sizes itself to it.
  painter.drawText(rect(), static_cast<int>(alignment_.toInt() | Qt::TextSingleLine), text_);
}

void LabelView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitCaption();
}

void LabelView::refreshValue(kelvora::Property property) {
  if (property == kelvora::Property::Caption) {
    showCaption();
    update();
  } else if (property == kelvora::Property::Color) {
    update();
  }
}

void LabelView::showCaption() {
  text_ = QString::fromStdString(label_.caption());
  if (money_) {
    if (const auto amount = kelvora::TryStrToInt64(label_.caption())) text_ = money(*amount);
  }
  setAccessibleName(text_.isEmpty() ? description_ : text_);
  // The exact figure, whatever the font it fits in.
  if (readWhole_) setToolTip(text_);
  fitCaption();
}

void LabelView::fitCaption() {
  textFont_ = readWhole_ ? fittedFont(font(), text_, width() - 2 * kReadWholeMargin) : font();
}
