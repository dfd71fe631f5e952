// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers as the program writes and reads them: whole numbers in plain
// decimal, and fractions with a fixed number of decimals.
#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace kelvora {

// Every error the engine raises. It unwinds the click or tick that started
// it; the event boundary (Engine::runEvent) reports its message.
class EngineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A text that is not a whole number: "'<text>' is not a valid integer value".
class ConvertError : public EngineError {
 public:
  explicit ConvertError(std::string_view text);
};

// A progression or stake table read past its last row: the empty row fails to
// read as a number, with the message of any failed conversion. Told apart so
// that the program can explain it.
class TableEndError : public ConvertError {
 public:
  using ConvertError::ConvertError;
};

// The value of `text` in plain decimal (digits only: no sign, no leading
// zero), or nothing when it is not so written or exceeds `max`. Scripts,
// command lines, journals and number lists all read whole numbers so.
constexpr std::optional<uint64_t> parseWholeNumber(std::string_view text, uint64_t max);
// The same with a leading "-" for a negative value ("-0" is no number),
// between `lowest` and `highest`.
template <typename T>
constexpr std::optional<T> parseWholeNumber(std::string_view text, T lowest, T highest);

// Strict conversion: an optional sign and decimal digits, nothing else, in range.
int32_t StrToInt(std::string_view text);
// The same over the 64-bit range, for money values (bets, stakes, balances).
int64_t StrToInt64(std::string_view text);
// The same without failing: nothing for a text that is not a whole number.
std::optional<int64_t> TryStrToInt64(std::string_view text);
// A row of a progression or stake table read as a number. Only a row past the
// end of its table fails (it reads as empty text), with a TableEndError.
int64_t readTableRow(std::string_view row);

// The decimal text of a number, held in place: a caption can be compared with
// it and written from it without a string being built (the status refresh
// writes eight of them after every event).
class DecimalText {
 public:
  explicit DecimalText(int64_t value)
      : size_(static_cast<size_t>(
            std::to_chars(text_.data(), text_.data() + text_.size(), value).ptr - text_.data())) {}
  operator std::string_view() const { return {text_.data(), size_}; }

 private:
  std::array<char, 20> text_;  // "-9223372036854775808"
  size_t size_;
};

inline std::string IntToStr(int64_t value) {
  return std::string(DecimalText(value));
}

// `value` with `places` decimals, rounded as printf's "%.*f" rounds: "39.5",
// "-2.70", "1462".
std::string decimal(double value, int places);

namespace convert_detail {

// The value of the decimal digits `digits` (leading zeros allowed), or
// nothing when one is no digit, there are none, or the value exceeds `max`.
constexpr std::optional<uint64_t> digitsValue(std::string_view digits, uint64_t max) {
  if (digits.empty()) return std::nullopt;
  // value * 10 + digit stays within max while value is below max / 10, or
  // equal to it with a digit no greater than max % 10.
  const uint64_t tenth = max / 10, last = max % 10;
  uint64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<uint64_t>(c - '0');
    if (value > tenth || (value == tenth && digit > last)) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace convert_detail

// The value of the decimal digits `text`, leading zeros allowed ("07" is 7),
// or nothing when it holds anything else or exceeds `max`: the numbers of a
// log from another tracker are read so.
constexpr std::optional<uint64_t> parseDigits(std::string_view text, uint64_t max) {
  return convert_detail::digitsValue(text, max);
}

constexpr std::optional<uint64_t> parseWholeNumber(std::string_view text, uint64_t max) {
  if (text.empty() || (text.size() > 1 && text.front() == '0')) return std::nullopt;
  // Without leading zeros, a number within max has no more digits than max.
  size_t most = 1;
  for (uint64_t rest = max; rest >= 10; rest /= 10) ++most;
  if (text.size() > most) return std::nullopt;
  // Nineteen digits or fewer never pass 2^64: no step needs a check.
  if (text.size() > 19) return convert_detail::digitsValue(text, max);
  uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (value > max) return std::nullopt;
  return value;
}

template <typename T>
constexpr std::optional<T> parseWholeNumber(std::string_view text, T lowest, T highest) {
  static_assert(std::is_signed_v<T>);
  if (text.starts_with('-')) {
    // The magnitude of `lowest`, which may be one more than the highest T.
    const uint64_t most = lowest >= 0 ? 0 : static_cast<uint64_t>(-(lowest + 1)) + 1;
    const std::optional<uint64_t> magnitude = parseWholeNumber(text.substr(1), most);
    if (!magnitude || *magnitude == 0) return std::nullopt;
    const auto value = static_cast<T>(-static_cast<T>(*magnitude - 1) - 1);
    if (value > highest) return std::nullopt;
    return value;
  }
  if (highest < 0) return std::nullopt;
  const std::optional<uint64_t> value = parseWholeNumber(text, static_cast<uint64_t>(highest));
  if (!value || static_cast<T>(*value) < lowest) return std::nullopt;
  return static_cast<T>(*value);
}

}  // namespace kelvora
