// Whole numbers as kelvora-replay reads them, in scripts and on the command
// line alike: plain decimal, digits only, no sign and no leading zero.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kelvora::replay {

// The value of `text`, or nothing when it is not plain decimal or exceeds `max`.
constexpr std::optional<uint64_t> parseWholeNumber(std::string_view text, uint64_t max) {
  if (text.empty() || (text.size() > 1 && text.front() == '0')) return std::nullopt;
  uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<uint64_t>(c - '0');
    if (digit > max || value > (max - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace kelvora::replay
