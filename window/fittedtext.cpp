// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/fittedtext.h"

#include <QFontMetricsF>
#include <QString>
#include <algorithm>
#include <cmath>

namespace {

// Narrower than this, digits like 0, 6, 8 and 9 run into one another.
constexpr int kNarrowestStretch = 60;
constexpr int kSmallestPixels = 6;

// Rounds up, so that a fraction of a pixel too much counts as not fitting.
bool fits(const QFont& font, const QString& text, int width) {
  return std::ceil(QFontMetricsF(font).horizontalAdvance(text)) <= width;
}

}  // namespace

QFont fittedFont(QFont font, const QString& text, int width) {
  if (text.isEmpty() || width <= 0 || fits(font, text, width)) return font;
  const qreal natural = QFontMetricsF(font).horizontalAdvance(text);
  // A first guess by proportion: 150 pixels of text in 100 gives 66 %, while 200 in 100 gives 50
  // and is raised to 60.
  int stretch = std::max(kNarrowestStretch, static_cast<int>(100 * width / natural));
  font.setStretch(stretch);
  while (!fits(font, text, width) && stretch > kNarrowestStretch) font.setStretch(--stretch);
  // Stops at the smallest size even if the text is still too wide.
  while (!fits(font, text, width) && font.pixelSize() > kSmallestPixels)
    font.setPixelSize(font.pixelSize() - 1);
  return font;
}
