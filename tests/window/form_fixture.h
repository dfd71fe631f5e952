// SPDX-License-Identifier: GPL-3.0-or-later
// The real window on virtual time, driven as a user drives it: mouse clicks
// at points of the window, keys on the focused widget, pixels grabbed from
// what the form draws.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QPoint>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <ostream>
#include <string>

#include "engine/engine.h"
#include "session/journal.h"
#include "window/labelview.h"
#include "window/statusline.h"
#include "window/typednumber.h"
#include "window/unit1.h"

// Readable QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace kelvora::testing {

// The program's name and the build's version ("Kelvora 3.2"), which the
// title and the About box carry.
inline QString nameAndVersion() {
  return QStringLiteral("Kelvora ") + QString::fromUtf8(session::programVersion());
}

// Pocket colours of the history strip.
inline const QColor kMaroon(128, 0, 0);
inline const QColor kGreen(0, 128, 0);
inline const QColor kDarkGrey(32, 32, 32);

// The faces of the cell pictures.
inline const QColor kPlainFace(69, 69, 69);
inline const QColor kGoldFace(172, 123, 35);

inline QColor inverted(QColor c) {
  return QColor(255 - c.red(), 255 - c.green(), 255 - c.blue());
}

// The cell of a number in window coordinates.
inline QRect cellRect(int n) {
  if (n == 0) return {24, 96, 33, 33};
  return {56 + 32 * ((n - 1) / 3), 64 + 32 * (2 - (n - 1) % 3), 33, 33};
}
inline QPoint cellCentre(int n) {
  return cellRect(n).topLeft() + QPoint(16, 16);
}
// A point of the cell's face that no digit covers.
inline QPoint cellFace(int n) {
  return cellRect(n).topLeft() + QPoint(5, 16);
}

class Form : public ::testing::Test {
 protected:
  static constexpr int64_t kStartMs = 1'700'000'000'000;

  Form() {
    form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    QCoreApplication::processEvents();  // what comes right after the first frame
  }

  template <typename W = QWidget>
  W* view(const std::string& name) const {
    W* widget = form.findChild<W*>(QString::fromStdString(name));
    EXPECT_NE(widget, nullptr) << "no widget " << name;
    return widget;
  }
  QString labelText(const std::string& name) const { return view<LabelView>(name)->text(); }
  // Whether the control's widget is on screen; a control never shown yet has none.
  bool seen(const std::string& name) const {
    const QWidget* widget = form.findChild<QWidget*>(QString::fromStdString(name));
    return widget && widget->isVisible();
  }

  // A left click at a point of the window, delivered to whatever widget is there.
  void clickAt(QPoint point) { QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, point); }
  void clickCell(int n) { clickAt(cellCentre(n)); }
  // A click on the up arrow of a number field.
  void clickUpArrow(const std::string& name) {
    auto* field = view<QSpinBox>(name);
    QStyleOptionSpinBox option;
    option.initFrom(field);
    option.subControls = QStyle::SC_SpinBoxUp;
    const QRect up =
        field->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, field);
    clickAt(field->geometry().topLeft() + up.center());
  }

  // A key pressed and released on the window, delivered as the keyboard's
  // are: first to the window's shortcuts, then to the focused widget.
  void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(form.windowHandle(), key, modifiers);
  }
  void typeDigits(const std::string& digits) {
    for (char digit : digits) press(static_cast<Qt::Key>(Qt::Key_0 + (digit - '0')));
  }
  // The digits shown as typed, or empty while nothing is shown.
  QString typedShown() const {
    auto* typed = view<TypedNumber>("TypedNumber");
    return typed->isVisible() ? typed->shown() : QString();
  }
  QString statusText() const { return view<StatusLine>("Status")->text(); }
  // The money of the status line as drawn, "" while not shown: the net
  // result, and what the next live bet puts on the table.
  QString netShown() const { return figureShown("NetResult"); }
  QString onTheTableShown() const { return figureShown("OnTheTable"); }
  QString figureShown(const char* name) const {
    const auto* figure = view<StatusLine>("Status")->findChild<const MoneyFigure*>(name);
    return figure && !figure->isHidden() ? figure->figure() : QString();
  }

  // A number whose cell is lit in gold, and one whose cell is not.
  int litCell() const { return cellLit(true); }
  int darkCell() const { return cellLit(false); }

  // Runs timer ticks until the input lock is released (or ten seconds pass).
  void finishRun() {
    const int64_t limit = clock.nowMs() + 10'000;
    while (engine.inputLocked() && clock.runNext(limit)) {
    }
    ASSERT_FALSE(engine.inputLocked()) << "the lighting run did not end";
  }

  QColor pixel(QPoint point) { return form.grab().toImage().pixelColor(point); }

  int litCells() const {
    int lit = 0;
    for (int n = 0; n < kNumbers; ++n) lit += seen("Act_Number" + std::to_string(n)) ? 1 : 0;
    return lit;
  }

  int cellLit(bool lit) const {
    for (int n = 0; n < kNumbers; ++n)
      if (seen("Act_Number" + std::to_string(n)) == lit) return n;
    ADD_FAILURE() << "no " << (lit ? "lit" : "dark") << " cell";
    return -1;
  }

  VirtualScheduler clock{kStartMs};
  TForm1 form{clock};
  // The engine of the first session; a new session replaces it (form.engine()).
  Engine& engine = form.engine();
};

// What a modal dialog showed before the test answered it.
struct SeenBox {
  bool shown = false;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
};

// Runs `action` (which may open modal dialogs) and hands each modal widget
// that opens meanwhile to `answer` until the action returns. Every poll is a
// fresh zero-time timer armed before the answer runs, so a dialog that the
// answer itself opens (a question) is answered too.
inline void whileModal(const std::function<void()>& action,
                       const std::function<void(QWidget&)>& answer) {
  QObject guard;  // no poll outlives this call
  std::function<void()> poll = [&] {
    QTimer::singleShot(0, &guard, [&] {
      poll();
      if (QWidget* modal = QApplication::activeModalWidget()) answer(*modal);
    });
  };
  poll();
  action();
}

// Runs `action` and then the events it left pending, answering the message
// boxes they open with `answer` where they offer it, else OK; returns what
// the last box showed.
inline SeenBox answeringMessageBoxes(const std::function<void()>& action,
                                     QMessageBox::StandardButton answer = QMessageBox::Ok) {
  SeenBox seen;
  whileModal(
      [&action] {
        action();
        QCoreApplication::processEvents();
      },
      [&seen, answer](QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        if (!box || !box->isVisible()) return;
        seen = {true, box->text(), box->icon(), box->standardButtons()};
        if (QAbstractButton* chosen = box->button(answer))
          chosen->click();
        else if (QAbstractButton* ok = box->button(QMessageBox::Ok))
          ok->click();
        else
          box->done(0);
      });
  return seen;
}

}  // namespace kelvora::testing
