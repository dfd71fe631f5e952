// The widget style of the program: Fusion, with the arrows of the number
// fields narrowed so that the small fields of the settings show five digits.
#pragma once

#include <QProxyStyle>

class FormStyle : public QProxyStyle {
 public:
  // Takes ownership of `base`.
  explicit FormStyle(QStyle* base);

  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                       const QWidget* widget) const override;
};
