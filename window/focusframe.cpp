// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/focusframe.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QPainter>

namespace {

// The warm gold of the status line's reasons: clear on the carbon and on
// the copper frames alike.
const QColor kFrameColour(240, 200, 120);
constexpr int kWidth = 2;
constexpr int kAir = 1;  // between the control and the frame

}  // namespace

TableFocus::TableFocus(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Table"));
  setAccessibleName(QStringLiteral("Roulette table: type the number that fell and press Enter"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // Tab reaches this widget but a click does not focus it, as Qt::TabFocus leaves out click focus.
  setFocusPolicy(Qt::TabFocus);
}

void TableFocus::focusInEvent(QFocusEvent* event) {
  // Judged anew each time the focus arrives: a focus handed back by code, with another reason,
  // clears the flag set by an earlier Tab.
  byKeyboard_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
  QWidget::focusInEvent(event);
}

FocusFrame::FocusFrame(QWidget* form) : QWidget(form), form_(form) {
  setObjectName(QStringLiteral("FocusFrame"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  hide();
  // After the focus events, so that the table knows how the focus came.
  connect(qApp, &QApplication::focusChanged, this,
          [this] { QMetaObject::invokeMethod(this, &FocusFrame::follow, Qt::QueuedConnection); });
}

void FocusFrame::follow() {
  QWidget* focused = QApplication::focusWidget();
  // A widget in another window, such as a dialog, cannot be framed here, because mapTo below needs
  // form_ to be an ancestor of the target.
  if (focused && (focused == form_ || focused->window() != form_)) focused = nullptr;
  if (const auto* table = dynamic_cast<const TableFocus*>(focused);
      table && !table->reachedByKeyboard())
    focused = nullptr;
  if (target_ != focused) {
    // The filter moves with the target, so that only the framed widget's events trigger follow().
    // The QPointer turns null if that widget is destroyed, hence the checks.
    if (target_) target_->removeEventFilter(this);
    target_ = focused;
    if (target_) target_->installEventFilter(this);  // it may move or hide
  }
  if (!target_ || !target_->isVisible()) {
    hide();
    return;
  }
  const int margin = kWidth + kAir;
  // In the form's coordinates, as the frame is its child. With a margin of 3, a 40 by 15 control
  // at (10, 20) gets a frame of 46 by 21 at (7, 17).
  setGeometry(QRect(target_->mapTo(form_, QPoint(0, 0)), target_->size())
                  .adjusted(-margin, -margin, margin, margin));
  raise();
  show();
  update();
}

bool FocusFrame::eventFilter(QObject* watched, QEvent* event) {
  // Queued because a filter runs before the widget handles the event itself; follow() then reads
  // the state once that is done.
  if (watched == target_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                             event->type() == QEvent::Hide || event->type() == QEvent::Show))
    QMetaObject::invokeMethod(this, &FocusFrame::follow, Qt::QueuedConnection);
  return QWidget::eventFilter(watched, event);
}

void FocusFrame::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(kFrameColour, kWidth));
  painter.setBrush(Qt::NoBrush);
  // The pen is centred on the outline, so without this inset of 1 its outer half would be clipped
  // at the widget's edge.
  const qreal half = kWidth / 2.0;
  painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), 3, 3);
}
