// SPDX-License-Identifier: GPL-3.0-or-later
// Where the keyboard is: a clear frame round the control that has the focus,
// drawn above everything, taking no click. The table itself is one stop of
// the Tab cycle (TableFocus): typed numbers go there.
#pragma once

#include <QPointer>
#include <QWidget>

// The table as a stop of the Tab cycle: the place the focus goes back to
// once a setting is changed, where typed digits are a spin. It lies over the
// table and lets every click through to the cells beneath.
class TableFocus : public QWidget {
 public:
  explicit TableFocus(QWidget* parent);
  // The focus came to the table by the keyboard (Tab, Shift+Tab): only then
  // is its frame drawn, since it holds the focus most of the time.
  bool reachedByKeyboard() const { return byKeyboard_; }

 protected:
  void focusInEvent(QFocusEvent* event) override;

 private:
  bool byKeyboard_ = false;
};

class FocusFrame : public QWidget {
 public:
  // Follows the focus among the children of `form`.
  explicit FocusFrame(QWidget* form);
  // The widget framed, or null when none is.
  QWidget* framed() const { return target_; }
  // Frames the widget that has the focus now, if it is one to frame.
  void follow();

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* form_;
  QPointer<QWidget> target_;
};
