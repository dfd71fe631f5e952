// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/convert.h"

#include <cstdio>
#include <limits>

namespace kelvora {

// Reads signed decimal text strictly and prints fractions with fixed decimals. The integer readers
// share parseStrict, which takes off one optional sign and hands the digits to digitsValue with a
// limit fitted to the type and the sign. They differ only in width and in how a failure leaves: an
// empty optional, a ConvertError or a TableEndError.
ConvertError::ConvertError(std::string_view text)
    : EngineError(std::string("'").append(text).append("' is not a valid integer value")) {}

namespace {

template <typename T>
std::optional<T> parseStrict(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return std::nullopt;

  // The magnitude may reach |min| = max + 1 for a negative value.
  const uint64_t limit = static_cast<uint64_t>(std::numeric_limits<T>::max()) + (negative ? 1 : 0);
  const std::optional<uint64_t> digits = convert_detail::digitsValue(text.substr(i), limit);
  if (!digits) return std::nullopt;
  const uint64_t magnitude = *digits;
  if (!negative) return static_cast<T>(magnitude);
  // For int32_t, "-2147483648" has the magnitude 2147483648, which equals the limit and has no
  // positive int32_t form, so the minimum is returned without a cast or a negation.
  return magnitude == limit ? std::numeric_limits<T>::min() : -static_cast<T>(magnitude);
}

}  // namespace

int32_t StrToInt(std::string_view text) {
  if (const std::optional<int32_t> value = parseStrict<int32_t>(text)) return *value;
  throw ConvertError(text);
}
int64_t StrToInt64(std::string_view text) {
  if (const std::optional<int64_t> value = parseStrict<int64_t>(text)) return *value;
  throw ConvertError(text);
}
std::optional<int64_t> TryStrToInt64(std::string_view text) {
  return parseStrict<int64_t>(text);
}
std::string decimal(double value, int places) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", places, value);
  return text;
}

int64_t readTableRow(std::string_view row) {
  if (const std::optional<int64_t> value = parseStrict<int64_t>(row)) return *value;
  throw TableEndError(row);
}

}  // namespace kelvora
