// SPDX-License-Identifier: GPL-3.0-or-later
// The model's colours in Qt terms.
#pragma once

#include <QColor>

#include "engine/controls.h"

inline QColor toQColor(kelvora::Rgb rgb) {
  return QColor::fromRgb(static_cast<QRgb>(rgb) | 0xFF000000u);
}

// The warm gold of a refusal or a warning: the status line's reason, a
// dialog's refused value.
inline const QColor kRefusalColour(240, 200, 120);
