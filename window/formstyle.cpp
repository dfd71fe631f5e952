/*
 * Takes width from the arrows of a spin box and gives it to the edit field; other controls keep
 * the base style's layout.
 */
#include "window/formstyle.h"

namespace {

// Wide enough to aim at with the pointer and to show the arrow.
constexpr int kArrowWidth = 10;

}  // namespace

FormStyle::FormStyle(QStyle* base) : QProxyStyle(base) {}

QRect FormStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                SubControl sub, const QWidget* widget) const {
  QRect rect = QProxyStyle::subControlRect(control, option, sub, widget);
  if (control != CC_SpinBox) return rect;
  const int spare =
      QProxyStyle::subControlRect(control, option, SC_SpinBoxUp, widget).width() - kArrowWidth;
  // Arrows 16 pixels wide leave 6 to move; arrows of 10 or less stay as they are.
  if (spare <= 0) return rect;
  if (sub == SC_SpinBoxUp || sub == SC_SpinBoxDown)
    rect.setLeft(rect.left() + spare);
  else if (sub == SC_SpinBoxEditField)
    rect.setRight(rect.right() + spare);
  return rect;
}
