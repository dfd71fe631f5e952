// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/typednumber.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStringList>
#include <algorithm>

#include "window/presentation.h"

namespace {

constexpr int kSilenceMs = 2000;
constexpr int kMostDigits = 2;  // 0 to 36
// Room inside the box's ends, between the numbers, and right of it in the window.
constexpr int kPadding = 6;
constexpr int kGap = 5;
constexpr int kRightMargin = 4;
constexpr int kNarrowest = 44;

const QColor kWaitingColour(214, 170, 80);  // the gold of the lit cells, lighter on black
const QColor kRefusedColour(224, 64, 64);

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
      if (!refused_) enterDigits();
      return true;
    default:
      return false;
  }
}

void TypedNumber::enterDigits() {
  switch (enter_(digits_.toInt())) {
    case Outcome::Entered:
    case Outcome::Waits:
      // Taken: the next digits make a number of their own (a waiting one is
      // shown from the engine, through showWaiting).
      clear();
      break;
    case Outcome::NoSuchNumber:
      showDigits(digits_, true, QStringLiteral("there is no such number on the table"));
      break;
    case Outcome::CellTakesNoClick:
      showDigits(digits_, true, QStringLiteral("its cell takes no click now"));
      break;
  }
}

void TypedNumber::clear() {
  silence_.setEnabled(false);
  digits_.clear();
  refused_ = false;
  relayout();
}

void TypedNumber::showWaiting(const std::vector<int>& numbers) {
  if (numbers == waiting_) return;
  waiting_ = numbers;
  relayout();
}

void TypedNumber::showDigits(QString digits, bool refused, const QString& reason) {
  if (digits.isEmpty()) {
    clear();
    return;
  }
  digits_ = std::move(digits);
  refused_ = refused;
  digitsName_ = refused_ ? QStringLiteral("%1 not entered: %2").arg(digits_, reason)
                         : QStringLiteral("Typed %1: Enter enters it").arg(digits_);
  // Two seconds from the last key.
  silence_.setEnabled(false);
  silence_.setEnabled(true);
  relayout();
}

void TypedNumber::relayout() {
  QStringList parts;
  if (!waiting_.empty()) {
    QStringList numbers;
    for (int n : waiting_) numbers << QString::number(n);
    parts << QStringLiteral("Waiting for the lights to finish: %1").arg(numbers.join(", "));
  }
  if (!digits_.isEmpty()) parts << digitsName_;
  setAccessibleName(parts.join(QStringLiteral("; ")));
  setToolTip(waiting_.empty() ? QString() : parts.front());
  if (parts.isEmpty()) {
    hide();
    return;
  }
  const QFontMetrics metrics(font());
  int width = 2 * kPadding;
  for (int n : waiting_) width += metrics.horizontalAdvance(QString::number(n)) + kGap;
  width += digits_.isEmpty() ? -kGap : metrics.horizontalAdvance(digits_);
  int widest = kNarrowest;
  if (parentWidget()) widest = std::max(kNarrowest, parentWidget()->width() - kRightMargin - x());
  resize(std::clamp(width, kNarrowest, widest), height());
  show();
  update();
}

void TypedNumber::paintEvent(QPaintEvent*) {
  // A small black box in the look of the history strip. The numbers that
  // wait are in gold, oldest first; the digits being typed follow in white,
  // and a number not taken is struck out in red. When the waiting numbers
  // do not all fit, the oldest give way to a count of them ("+2").
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QColor(85, 85, 85));
  painter.setBrush(Qt::black);
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);

  const QFontMetrics metrics = painter.fontMetrics();
  const int digitsWidth = digits_.isEmpty() ? 0 : metrics.horizontalAdvance(digits_);
  const auto count = static_cast<int>(waiting_.size());
  auto text = [&](int i) { return QString::number(waiting_[static_cast<size_t>(i)]); };
  // What the waiting numbers from the `first` on take, with the count of
  // those before it.
  auto widthFrom = [&](int first) {
    int w = first > 0 ? metrics.horizontalAdvance(QStringLiteral("+%1").arg(first)) + kGap : 0;
    for (int i = first; i < count; ++i) w += metrics.horizontalAdvance(text(i)) + kGap;
    return w;
  };
  const int room = width() - 2 * kPadding - digitsWidth + (digits_.isEmpty() ? kGap : 0);
  int first = 0;
  while (first < count && widthFrom(first) > room) ++first;

  int x = kPadding;
  painter.setPen(kWaitingColour);
  auto draw = [&](const QString& t) {
    const int w = metrics.horizontalAdvance(t);
    painter.drawText(QRect(x, 0, w, height()), Qt::AlignVCenter, t);
    x += w + kGap;
  };
  if (first > 0) draw(QStringLiteral("+%1").arg(first));
  for (int i = first; i < count; ++i) draw(text(i));
  const bool alone = count == 0;
  if (digits_.isEmpty()) return;
  painter.setPen(refused_ ? kRefusedColour : QColor(Qt::white));
  // Digits typed alone sit in the middle of the box, as they always have.
  const QRect place = alone ? rect() : QRect(x, 0, digitsWidth, height());
  painter.drawText(place, alone ? Qt::AlignCenter : Qt::AlignVCenter, digits_);
  if (refused_) {
    const QRect ink =
        metrics.boundingRect(place, alone ? Qt::AlignCenter : Qt::AlignVCenter, digits_);
    const int y = rect().center().y() + 1;
    painter.drawLine(ink.left() - 2, y, ink.right() + 2, y);
  }
}
