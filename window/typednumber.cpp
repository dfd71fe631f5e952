#include "window/typednumber.h"

#include <QKeyEvent>
#include <QPainter>

#include "window/presentation.h"

namespace {

constexpr int kSilenceMs = 2000;
constexpr int kMostDigits = 2;  // 0 to 36

// The digit of a key typed plainly (Shift allowed: some layouts need it for
// digits), or -1.
int digitOf(const QKeyEvent& key) {
  if (key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) return -1;
  if (key.key() < Qt::Key_0 || key.key() > Qt::Key_9) return -1;
  return key.key() - Qt::Key_0;
}

bool isPlain(const QKeyEvent& key) {
  return !(key.modifiers() & ~Qt::KeypadModifier);
}

}  // namespace

TypedNumber::TypedNumber(kelvora::Scheduler& scheduler, Enter enter, QWidget* parent)
    : QWidget(parent),
      enter_(std::move(enter)),
      silence_(timers_, "silence", kSilenceMs, false, scheduler) {
  setObjectName(QStringLiteral("TypedNumber"));
  setFont(arial(11, true));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  silence_.onTimer = [this] { clear(); };
  hide();
}

bool TypedNumber::takeKey(const QKeyEvent& key) {
  if (const int digit = digitOf(key); digit >= 0) {
    // A new number after one that was not taken starts afresh; a third digit
    // can make no number of the table.
    const QString typed = refused_ ? QString() : digits_;
    if (typed.size() < kMostDigits)
      showDigits(typed + QChar(u'0' + digit), false);
    else if (onTooManyDigits)
      onTooManyDigits();
    return true;
  }
  if (digits_.isEmpty() || !isPlain(key)) return false;
  switch (key.key()) {
    case Qt::Key_Escape:
      clear();
      return true;
    case Qt::Key_Backspace:
      if (refused_)
        clear();
      else
        showDigits(digits_.chopped(1), false);
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (!refused_ && !waiting_) enterDigits();
      return true;
    default:
      return false;
  }
}

void TypedNumber::enterWaiting() {
  if (!waiting_) return;
  waiting_ = false;
  enterDigits();
}

void TypedNumber::enterDigits() {
  switch (enter_(digits_.toInt())) {
    case Outcome::Entered:
      clear();
      break;
    case Outcome::NoSuchNumber:
      showDigits(digits_, true, QStringLiteral("there is no such number on the table"));
      break;
    case Outcome::CellTakesNoClick:
      showDigits(digits_, true, QStringLiteral("its cell takes no click now"));
      break;
    case Outcome::Later:
      // Kept, with no silence to clear it, until the lights finish.
      silence_.setEnabled(false);
      waiting_ = true;
      setAccessibleName(QStringLiteral("Typed %1: entered when the lights finish").arg(digits_));
      update();
      break;
  }
}

void TypedNumber::clear() {
  silence_.setEnabled(false);
  digits_.clear();
  refused_ = false;
  waiting_ = false;
  setAccessibleName(QString());
  hide();
}

void TypedNumber::showDigits(QString digits, bool refused, const QString& reason) {
  if (digits.isEmpty()) {
    clear();
    return;
  }
  digits_ = std::move(digits);
  refused_ = refused;
  waiting_ = false;
  setAccessibleName(refused_ ? QStringLiteral("%1 not entered: %2").arg(digits_, reason)
                             : QStringLiteral("Typed %1: Enter enters it").arg(digits_));
  // Two seconds from the last key.
  silence_.setEnabled(false);
  silence_.setEnabled(true);
  show();
  update();
}

void TypedNumber::paintEvent(QPaintEvent*) {
  // A small black box in the look of the history strip, the digits in white;
  // a number not taken is struck out in red.
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QColor(85, 85, 85));
  painter.setBrush(Qt::black);
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
  painter.setPen(refused_ ? QColor(224, 64, 64) : QColor(Qt::white));
  painter.drawText(rect(), Qt::AlignCenter, digits_);
  if (refused_) {
    const QRect ink = painter.fontMetrics().boundingRect(rect(), Qt::AlignCenter, digits_);
    const int y = rect().center().y() + 1;
    painter.drawLine(ink.left() - 2, y, ink.right() + 2, y);
  }
}
