// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/formstyle.h"

namespace {

// Wide enough to aim at with the pointer and to show the arrow.
constexpr int kArrowWidth = 10;

}  // namespace

QPalette formPalette(QPalette colours) {
  colours.setColor(QPalette::Window, Qt::black);
  colours.setColor(QPalette::WindowText, Qt::white);
  colours.setColor(QPalette::Base, Qt::black);
  colours.setColor(QPalette::AlternateBase, Qt::black);
  colours.setColor(QPalette::Text, Qt::white);
  colours.setColor(QPalette::Button, QColor(24, 24, 24));
  colours.setColor(QPalette::ButtonText, Qt::white);
  colours.setColor(QPalette::Highlight, QColor(152, 107, 64));
  colours.setColor(QPalette::HighlightedText, Qt::white);
  colours.setColor(QPalette::ToolTipBase, QColor(24, 24, 24));
  colours.setColor(QPalette::ToolTipText, Qt::white);
  colours.setColor(QPalette::PlaceholderText, QColor(128, 128, 128));
  // The calls without a group set a role in every colour group, Disabled among them, so these
  // greys must come after; placed first, they would be overwritten by the white.
  colours.setColor(QPalette::Disabled, QPalette::Text, QColor(128, 128, 128));
  colours.setColor(QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128));
  colours.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(128, 128, 128));
  // Greyed entries of a menu are drawn plain, not etched with a light shadow.
  colours.setColor(QPalette::Disabled, QPalette::Light, Qt::transparent);
  return colours;
}

QPalette settingsPalette(QPalette colours) {
  // Just these two roles change; every other colour, the disabled greys included, stays as the
  // caller's palette has it.
  colours.setColor(QPalette::Window, QColor(112, 112, 112));
  colours.setColor(QPalette::Button, Qt::black);
  return colours;
}

FormStyle::FormStyle(QStyle* base) : QProxyStyle(base) {}

QRect FormStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                SubControl sub, const QWidget* widget) const {
  QRect rect = QProxyStyle::subControlRect(control, option, sub, widget);
  if (control != CC_SpinBox) return rect;
  // Measured on the up arrow whichever part is asked for, so that the arrows and the edit field
  // shift by one and the same amount and still meet.
  const int spare =
      QProxyStyle::subControlRect(control, option, SC_SpinBoxUp, widget).width() - kArrowWidth;
  if (spare <= 0) return rect;
  // With arrows from x 60 to 75, 16 wide, spare is 6: they now start at 66 and are 10 wide, and a
  // field that ended at 59 ends at 65.
  if (sub == SC_SpinBoxUp || sub == SC_SpinBoxDown)
    rect.setLeft(rect.left() + spare);
  else if (sub == SC_SpinBoxEditField)
    rect.setRight(rect.right() + spare);
  return rect;
}
