// SPDX-License-Identifier: GPL-3.0-or-later
// Text that must be read whole in a box of fixed width (a bet, the session's
// figures): drawn at its font's size when it fits, otherwise condensed (the
// letters narrowed, their height kept) and only past that made smaller.
#pragma once

#include <QFont>

QT_BEGIN_NAMESPACE
class QString;
QT_END_NAMESPACE

// The font in which `text` takes at most `width` pixels: `font` itself when
// the text fits; else `font` condensed, down to 60 % of its width; else
// that, smaller. `font` has a pixel size.
QFont fittedFont(QFont font, const QString& text, int width);
