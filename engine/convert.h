// Whole numbers as the program writes and reads them: plain decimal text.
#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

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

}  // namespace kelvora
