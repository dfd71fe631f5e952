// SPDX-License-Identifier: GPL-3.0-or-later
// Money as the player reads it: the digits grouped as the system's locale
// groups them ("10 485 760 000" or "10,485,760,000"), or, where the whole
// figure does not fit, shortened to three figures and the size of the number
// ("10.5 B"). The model's captions stay plain decimal; only what the window
// shows is grouped.
#pragma once

#include <QLocale>
#include <QString>
#include <cstdint>

// The system's locale with its group separator always shown (the C locale
// leaves it out by default).
QLocale moneyLocale();
QString money(int64_t amount);
// A gain with its plus sign ("+18"), a loss with its minus, nothing at zero.
QString signedMoney(int64_t amount);
// `amount` to three significant figures, rounded, and the size of the
// number: M (million), B (billion), T (trillion), Q (quadrillion), Qi
// (quintillion): "12.3 M", "-737 M", "9.22 Qi". An amount below a million is
// grouped whole. With `withSign`, a gain keeps its plus sign.
QString abbreviatedMoney(int64_t amount, bool withSign = false);
