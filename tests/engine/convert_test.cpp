/*
 * Checks that text converts to 32-bit and 64-bit integers up to the exact limits of each type, and
 * that other text raises ConvertError with the text quoted in its message.
 */
#include "engine/convert.h"

#include <gtest/gtest.h>

namespace kelvora {
namespace {

// A sign and leading zeros are allowed, and "007" is read as decimal 7.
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

// Spaces, hexadecimal forms and double signs are refused, and so is a value one past the range:
// 2147483648 fails in StrToInt although 64 bits would hold it.
TEST(Convert, RefusesAnythingElseWithTheMessage) {
  const char* bad[] = {"",    " ",   "-",          "+",           "1 ",
                       " 1",  "1a",  "0x10",       "$10",         "1.0",
                       "--1", "+-1", "2147483648", "-2147483649", "99999999999999999999"};
  for (const char* text : bad) {
    try {
      StrToInt(text);
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const ConvertError& e) {
      EXPECT_EQ(e.what(), "'" + std::string(text) + "' is not a valid integer value");
    }
  }
  EXPECT_THROW(StrToInt64("9223372036854775808"), ConvertError);
  EXPECT_THROW(StrToInt64(""), ConvertError);
}

}  // namespace
}  // namespace kelvora
