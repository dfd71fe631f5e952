// SPDX-License-Identifier: GPL-3.0-or-later
// The small button in the header that opens the window's menu: three bars
// in a dark box, in the look of the history strip.
#pragma once

#include <QAbstractButton>

class MenuButton : public QAbstractButton {
 public:
  explicit MenuButton(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};
