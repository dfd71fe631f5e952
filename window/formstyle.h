// SPDX-License-Identifier: GPL-3.0-or-later
// The widget style of the program: Fusion, with the arrows of the number
// fields narrowed so that the small fields of the settings show five digits;
// and its colours.
#pragma once

#include <QPalette>
#include <QProxyStyle>

// The window's colours, on `colours`: white on black, settings on near
// black, the copper of the table's frames for what is chosen.
QPalette formPalette(QPalette colours);
// The settings draw their frames, grooves and tick marks from the window
// colour (darkened); on the black form they need a grey one to be seen.
QPalette settingsPalette(QPalette colours);

class FormStyle : public QProxyStyle {
 public:
  // Takes ownership of `base`.
  explicit FormStyle(QStyle* base);

  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                       const QWidget* widget) const override;
};
