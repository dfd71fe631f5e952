/*
 * Formats amounts with digit grouping switched on, leaving the locale's other number options as
 * they are.
 */
#include "window/money.h"

QLocale moneyLocale() {
  QLocale locale;
  locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
  return locale;
}

QString money(int64_t amount) {
  return moneyLocale().toString(static_cast<qlonglong>(amount));
}
