// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/convert.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace kelvora {
namespace {

// Pins down which texts the engine's number parsers take and which they refuse. StrToInt and
// StrToInt64 accept a sign and leading zeros and throw ConvertError on anything else, while
// parseWholeNumber takes only the plain form of a number within the caller's bounds and answers
// nullopt otherwise. The cases cluster at the edges of the ranges, where overflow would show.
TEST(Convert, AcceptsWholeNumbers) {
  struct Case {
    const char* text;
    int64_t value;
  } cases[] = {{"0", 0},
               {"36", 36},
               {"-1", -1},
               {"+7", 7},
               {"007", 7},
               {"2147483647", 2147483647},
               {"-2147483648", -2147483648LL}};
  for (const Case& c : cases) EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
  EXPECT_EQ(StrToInt64("9223372036854775807"), INT64_MAX);
  EXPECT_EQ(StrToInt64("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(StrToInt64("10485760000"), 10485760000LL);
}

TEST(Convert, RefusesAnythingElseWithTheMessage) {
  // Besides malformed text, the list holds the first values outside 32 bits on either side and one
  // too long even for 64.
  const char* bad[] = {"",    " ",   "-",          "+",           "1 ",
                       " 1",  "1a",  "0x10",       "$10",         "1.0",
                       "--1", "+-1", "2147483648", "-2147483649", "99999999999999999999"};
  for (const char* text : bad) {
    try {
      StrToInt(text);
      // Reached only if nothing was thrown. The explicit try lets the message be compared as well,
      // which EXPECT_THROW alone would not do.
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const ConvertError& e) {
      EXPECT_EQ(e.what(), "'" + std::string(text) + "' is not a valid integer value");
    }
  }
  // One past the largest 64-bit value must throw, not wrap round to a negative number.
  EXPECT_THROW(StrToInt64("9223372036854775808"), ConvertError);
  EXPECT_THROW(StrToInt64(""), ConvertError);
}

TEST(WholeNumber, IsPlainDecimalWithinItsBound) {
  constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
  struct Case {
    const char* text;
    uint64_t max;
    std::optional<uint64_t> value;
  } cases[] = {
      {"0", 0, 0},
      {"36", 36, 36},
      {"37", 36, std::nullopt},  // one past the bound
      {"4", 3, std::nullopt},    // a single digit above a small bound
      {"9", 9, 9},
      {"10", 9, std::nullopt},
      {"", 9, std::nullopt},
      {"07", 9, std::nullopt},
      {"+1", 9, std::nullopt},
      {"-1", 9, std::nullopt},
      {"1 ", 9, std::nullopt},
      {"18446744073709551615", kMax, kMax},
      {"18446744073709551616", kMax, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(parseWholeNumber(c.text, c.max), c.value) << '"' << c.text << "\" up to " << c.max;
}

// The signed form takes a leading "-" and nothing else: no "+", no "-0",
// no leading zero, and the whole range of the type.
TEST(WholeNumber, SignedTakesAMinusAndTheRangeOfItsType) {
  constexpr int64_t kLow = std::numeric_limits<int64_t>::min();
  constexpr int64_t kHigh = std::numeric_limits<int64_t>::max();
  struct Case {
    const char* text;
    int64_t lowest, highest;
    std::optional<int64_t> value;
  } cases[] = {
      {"0", 0, 36, 0},
      {"-1", -5, 5, -1},
      {"-6", -5, 5, std::nullopt},
      {"6", -5, 5, std::nullopt},
      {"-1", 0, 5, std::nullopt},
      {"3", 4, 9, std::nullopt},
      {"-0", -5, 5, std::nullopt},
      {"-05", -5, 5, std::nullopt},
      {"05", -5, 5, std::nullopt},
      {"+5", -5, 5, std::nullopt},
      {"-", -5, 5, std::nullopt},
      {"--1", -5, 5, std::nullopt},
      {"", -5, 5, std::nullopt},
      {"-9223372036854775808", kLow, kHigh, kLow},
      {"9223372036854775807", kLow, kHigh, kHigh},
      {"-9223372036854775809", kLow, kHigh, std::nullopt},
      {"9223372036854775808", kLow, kHigh, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(parseWholeNumber<int64_t>(c.text, c.lowest, c.highest), c.value)
        << '"' << c.text << "\" in " << c.lowest << " to " << c.highest;
  // The same limits for a narrower type: the lowest int32_t is accepted, and one past the highest
  // is refused, not cut down to 32 bits.
  EXPECT_EQ(parseWholeNumber<int32_t>("-2147483648", INT32_MIN, INT32_MAX), INT32_MIN);
  EXPECT_EQ(parseWholeNumber<int32_t>("2147483648", INT32_MIN, INT32_MAX), std::nullopt);
}

}  // namespace
}  // namespace kelvora
