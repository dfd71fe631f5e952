// Money as the player reads it: the digits grouped as the system's locale
// groups them ("10 485 760 000" or "10,485,760,000"). The model's captions
// stay plain decimal; only what the window shows is grouped.
#pragma once

#include <QLocale>
#include <QString>
#include <cstdint>

// The system's locale with its group separator always shown (the C locale
// leaves it out by default).
QLocale moneyLocale();
QString money(int64_t amount);
