// SPDX-License-Identifier: GPL-3.0-or-later
// The spins of a numbers log, as the window's "Statistics of a log…" takes
// them from the script reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "session/script.h"

namespace kelvora::session {
namespace {

TEST(LogSpins, AreTheNumbersInTheirOrderAndAnyOtherEventIsRefusedAtItsLine) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<uint8_t> spins;
    std::string refusal;  // empty: read
  };
  const Case cases[] = {
      {"empty", "", {}, ""},
      {"comments and blank lines only", "# permanence\n\n  \n", {}, ""},
      {"saved by the window", "17\r\n0\r\n36\r\n", {17, 0, 36}, ""},
      {"several a line", "5, 5 12\n# table 3\n1,2,\n", {5, 5, 12, 1, 2}, ""},
      {"an undo", "5\n6\nundo\n", {}, "line 3: \"undo\" is not a spin: a numbers log holds"},
      {"a setting", "set SafeLevel 2\n5\n", {}, "line 1: \"set SafeLevel 2\" is not a spin"},
      {"a wait", "5\n\nwait 10\n", {}, "line 3: \"wait 10\" is not a spin"},
      // The reader's own refusal, before any spin is taken.
      {"not a number", "5\nred\n", {}, "line 2: \"red\" is not an event"},
      {"past 36", "5\n37\n", {}, "line 2: \"37\" is not a spin: a spin is a number"},
  };
  VirtualScheduler clock;
  const Engine engine(clock);
  for (const Case& c : cases) {
    try {
      EXPECT_EQ(spinsOf(parseScript(c.text, engine)), c.spins) << c.name;
      EXPECT_TRUE(c.refusal.empty()) << c.name << ": read";
    } catch (const ScriptError& e) {
      EXPECT_FALSE(c.refusal.empty()) << c.name << ": " << e.what();
      EXPECT_EQ(std::string(e.what()).rfind(c.refusal, 0), 0u) << c.name << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace kelvora::session
