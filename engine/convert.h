// Whole numbers as the program writes and reads them: plain decimal text.
#pragma once

#include <cstdint>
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

// Strict conversion: an optional sign and decimal digits, nothing else, in range.
int32_t StrToInt(std::string_view text);
// The same over the 64-bit range, for money values (bets, stakes, balances).
int64_t StrToInt64(std::string_view text);

inline std::string IntToStr(int64_t value) {
  return std::to_string(value);
}

}  // namespace kelvora
