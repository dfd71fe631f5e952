// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/checksum.h"

#include <gtest/gtest.h>

namespace kelvora::session {
namespace {

// The published test vectors of FNV-1a, in both widths.
TEST(Checksum, GivesTheFnv1aOfTheReference) {
  struct Case {
    const char* text;
    uint32_t narrow;
    uint64_t wide;
  } cases[] = {
      {"", 0x811c9dc5u, 0xcbf29ce484222325u},
      {"a", 0xe40c292cu, 0xaf63dc4c8601ec8cu},
      {"foobar", 0xbf9cf968u, 0x85944171f73967e8u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fnv1a<uint32_t>(c.text), c.narrow) << '"' << c.text << '"';
    EXPECT_EQ(fnv1a<uint64_t>(c.text), c.wide) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace kelvora::session
