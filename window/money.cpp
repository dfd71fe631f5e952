// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/money.h"

#include <algorithm>
#include <array>

QLocale moneyLocale() {
  QLocale locale;
  locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
  return locale;
}

QString money(int64_t amount) {
  return moneyLocale().toString(static_cast<qlonglong>(amount));
}

QString signedMoney(int64_t amount) {
  return amount > 0 ? QStringLiteral("+") + money(amount) : money(amount);
}

QString abbreviatedMoney(int64_t amount, bool withSign) {
  static constexpr std::array<const char*, 5> kSizes = {"M", "B", "T", "Q", "Qi"};
  const QLocale locale = moneyLocale();
  const QString sign = amount < 0               ? locale.negativeSign()
                       : withSign && amount > 0 ? QStringLiteral("+")
                                                : QString();
  // The magnitude, which for the most negative amount has no int64 of its own.
  const uint64_t magnitude =
      amount < 0 ? uint64_t{0} - static_cast<uint64_t>(amount) : static_cast<uint64_t>(amount);
  if (magnitude < 1'000'000) return sign + money(static_cast<int64_t>(magnitude));
  // Its first three digits, rounded half up in whole numbers; 999.5 rounds
  // to 1000, which is 1.00 of the next size.
  int digits = 0;
  for (uint64_t rest = magnitude; rest > 0; rest /= 10) ++digits;
  uint64_t divisor = 1;
  for (int i = 3; i < digits; ++i) divisor *= 10;
  uint64_t first = magnitude / divisor + (magnitude % divisor >= (divisor + 1) / 2 ? 1 : 0);
  if (first == 1000) {
    first = 100;
    ++digits;
  }
  // A million has 7 digits; each size up, three more.
  const size_t size = std::min<size_t>(static_cast<size_t>((digits - 7) / 3), kSizes.size() - 1);
  const int whole = digits - 6 - 3 * static_cast<int>(size);  // 1 to 3 before the point
  QString figures = QString::number(first);
  if (whole < 3) figures.insert(whole, locale.decimalPoint());
  return sign + figures + QChar(u' ') + QLatin1String(kSizes[size]);
}
