// SPDX-License-Identifier: GPL-3.0-or-later
// A part is read like any input: every key of its header and every value of
// its sessions is checked for its type and range, sums for overflow, and the
// version and format of the program that wrote it; a part that holds
// anything else is refused with its file, line and key, exit status 2 and
// nothing written.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "session/journal.h"
#include "tests/sweep/sweep_fixture.h"
#include "tools/sweep/part.h"

namespace kelvora::sweep::testing {
namespace {

// Used both as the upper bound that the refusals quote and as a stake that is in range alone but
// overflows the sum once a second one is added to it.
constexpr int64_t kMost = std::numeric_limits<int64_t>::max();

// A part's header and its sessions, to spoil one value at a time.
struct PartLines {
  Json header;
  std::vector<Json> sessions;

  // The reverse of readLines. dump() without an indent puts each value on a single line, and that
  // keeps the line numbers in the expected messages right.
  std::string text() const {
    std::string out = header.dump() + "\n";
    for (const Json& session : sessions) out += session.dump() + "\n";
    return out;
  }
};

// Takes the first line as the header and each later one as a session. A line that is not JSON, a
// blank one included, makes parse throw, so this suits only a part the sweep itself wrote.
PartLines readLines(const std::string& text) {
  PartLines part;
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);
  part.header = Json::parse(line);
  while (std::getline(in, line)) part.sessions.push_back(Json::parse(line));
  return part;
}

// Gets its parts by running the sweep itself, so they have the format and version of the program
// under test, and feeds them back through --merge after a test has changed them.
class Parts : public ScratchTest {
 protected:
  // A part of two settings of three sessions of 20 spins, shard `shard`.
  PartLines makePart(const std::string& shard) {
    const std::string name = "made.jsonl";
    const RunResult made = runSweepArgs({"--sessions", "3", "--spins", "20", "--start-time",
                                         std::to_string(kStartSeconds), "--mode", "0,1", "--shard",
                                         shard, "--part", path(name)});
    // An EXPECT, because gtest's ASSERT macros return without a value and cannot stand in a
    // function that returns a PartLines.
    EXPECT_EQ(made.status, 0) << made.err;
    PartLines part = readLines(readText(path(name)));
    // The part is in memory by now, and a second call in the same test writes to the same name.
    std::filesystem::remove(path(name));
    return part;
  }
  // Names are relative to the scratch directory and are merged in the order given. out.csv is the
  // file that must not appear when a part is refused.
  RunResult merge(const std::vector<std::string>& names) {
    std::vector<std::string> args = {"--merge"};
    for (const std::string& name : names) args.push_back(path(name));
    args.insert(args.end(), {"--csv", path("out.csv")});
    return runSweepArgs(args);
  }
};

TEST_F(Parts, EveryBadKeyOrValueIsRefusedWithItsFileLineAndKey) {
  const PartLines good = makePart("1/1");
  // Two settings of three sessions each, all in the one shard. The edits below index sessions 0 to
  // 2, so they need this to hold.
  ASSERT_EQ(good.sessions.size(), 6u);
  // Three ranges depend on the session's own figures: live bets go up to its spins, the net down
  // to minus its stakes, and the losing run up to its live bets. The limits are read from session
  // 0, so the cases that use them must edit session 0 as well.
  const int64_t spins = good.sessions[0][1].get<int64_t>();
  const int64_t staked = good.sessions[0][3].get<int64_t>();
  const int64_t liveBets = good.sessions[0][2].get<int64_t>();
  // With nothing staked, the lowest net allowed would be 0, and the case of a loss past the stakes
  // would not show that the limit follows the stakes.
  ASSERT_GT(staked, 0);
  const std::string most = std::to_string(kMost);
  const std::string whole = ", not a whole number from 0 to " + most;
  using Edit = std::function<void(PartLines&)>;
  struct Case {
    const char* name;
    Edit edit;
    std::string says;  // after "PATH: line "
  };
  // A message quotes the value as JSON writes it: 3e31 comes back as 3e+31, and the text 7 keeps
  // its quotes.
  const Case cases[] = {
      // The sessions' figures.
      {"a huge staked", [](PartLines& p) { p.sessions[0][3] = 3e31; },
       "2: \"staked\" holds 3e+31" + whole},
      {"spins with a fraction", [](PartLines& p) { p.sessions[1][1] = 50.7; },
       "3: \"spins\" holds 50.7" + whole},
      {"a negative stake", [](PartLines& p) { p.sessions[0][3] = -5; },
       "2: \"staked\" holds -5" + whole},
      {"more live bets than spins", [&](PartLines& p) { p.sessions[0][2] = spins + 1; },
       "2: \"live_bets\" holds " + std::to_string(spins + 1) + ", not a whole number from 0 to " +
           std::to_string(spins)},
      {"a loss past the stakes", [&](PartLines& p) { p.sessions[0][4] = -staked - 1; },
       "2: \"net\" holds " + std::to_string(-staked - 1) + ", not a whole number from " +
           std::to_string(-staked) + " to " + most},
      {"a drawdown as text", [](PartLines& p) { p.sessions[2][5] = "7"; },
       "4: \"drawdown\" holds \"7\"" + whole},
      {"a negative table end", [](PartLines& p) { p.sessions[0][7] = -1; },
       "2: \"table_ends\" holds -1" + whole},
      {"a negative square", [](PartLines& p) { p.sessions[0][8] = -1; },
       "2: \"xx\" holds -1, not a finite number of at least 0"},
      {"a square as text", [](PartLines& p) { p.sessions[0][9] = "x"; },
       "2: \"xs\" holds \"x\", not a finite number"},
      {"a task as a fraction", [](PartLines& p) { p.sessions[0][0] = 0.5; },
       "2: \"task\" holds 0.5, not a whole number from 0 to 18446744073709551615"},
      {"eleven figures", [](PartLines& p) { p.sessions[0].erase(11); },
       "2: not a session's figures (a list of 12 numbers)"},
      {"a losing run longer than the live bets",
       [&](PartLines& p) { p.sessions[0][11] = liveBets + 1; },
       "2: \"longest_losing_run\" holds " + std::to_string(liveBets + 1) +
           ", not a whole number from 0 to " + std::to_string(liveBets)},
      {"stakes that add up past the range",
       [](PartLines& p) {
         p.sessions[0][3] = kMost;
         p.sessions[1][3] = kMost;
       },
       "3: a setting's sessions add up past the 64-bit range (spins, live bets, staked or net)"},
      // The header.
      {"no run", [](PartLines& p) { p.header.erase("run"); }, "1: no \"run\""},
      {"no inputs", [](PartLines& p) { p.header["run"].erase("inputs"); }, "1: no \"run.inputs\""},
      {"a mistyped key",
       [](PartLines& p) {
         // A reference into the header, so that the changes reach the part. The value stays under
         // the misspelt key, yet the message names the key that is absent, not the one that is
         // unknown.
         Json& random = p.header["run"]["inputs"]["random"];
         random["sesions"] = random["sessions"];
         random.erase("sessions");
       },
       "1: no \"run.inputs.random.sessions\""},
      {"inputs that are no object", [](PartLines& p) { p.header["run"]["inputs"] = "x"; },
       "1: \"run.inputs\" is not an object"},
      {"a pause as text", [](PartLines& p) { p.header["run"]["pause"] = "1000"; },
       "1: \"run.pause\" holds \"1000\", not a whole number from 0 to 2147483647"},
      {"a start time past 9999", [](PartLines& p) { p.header["run"]["start_time"] = 1e20; },
       "1: \"run.start_time\" holds 1e+20, not a whole number from 0 to 253402300799"},
      {"negative sessions",
       [](PartLines& p) { p.header["run"]["inputs"]["random"]["sessions"] = -3; },
       "1: \"run.inputs.random.sessions\" holds -3, not a whole number from 1 to 50000000"},
      {"a file's path as a number",
       [](PartLines& p) {
         // Replaces the random inputs with a list of one file. The key in the message gives no
         // position within that list.
         p.header["run"]["inputs"] = {{"files", {{{"path", 5}, {"bytes", 1}, {"fnv1a", 2}}}}};
       },
       "1: \"run.inputs.files.path\" holds 5, not a text"},
      {"a grid of nine settings", [](PartLines& p) { p.header["run"]["grid"].erase(9); },
       "1: \"run.grid\" holds 9 lists, not 10 or 15"},
      {"a game mode with a fraction", [](PartLines& p) { p.header["run"]["grid"][0][1] = 2.5; },
       "1: \"run.grid.mode\" holds 2.5, not a whole number from -2147483648 to 2147483647"},
      {"a game mode past the last", [](PartLines& p) { p.header["run"]["grid"][0][1] = 7; },
       "1: \"run.grid\": --mode: 7 is out of its range 0 to 3"},
      {"no shard", [](PartLines& p) { p.header.erase("shard"); }, "1: no \"shard\""},
      {"no shards at all", [](PartLines& p) { p.header["shards"] = 0; },
       "1: \"shards\" holds 0, not a whole number from 1 to 1000000"},
      {"no version", [](PartLines& p) { p.header.erase("version"); }, "1: no \"version\""},
      {"the first format", [](PartLines& p) { p.header["format"] = "kelvora-sweep part 1"; },
       "1: a part of the format \"kelvora-sweep part 1\"; this kelvora-sweep reads "
       "\"kelvora-sweep part 3\" (play the shards again with this version)"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so that no edit carries over to the next.
    PartLines part = good;
    c.edit(part);
    writeText(path("bad.jsonl"), part.text());
    const RunResult r = merge({"bad.jsonl"});
    EXPECT_EQ(r.status, 2) << c.name << "\n" << r.err;
    // Compares the whole error output, so a second message or an extra line fails too.
    EXPECT_EQ(r.err, "kelvora-sweep: " + path("bad.jsonl") + ": line " + c.says + "\n") << c.name;
    EXPECT_EQ(r.out, "") << c.name;
    // out.csv is never removed between cases: if one case wrote it, the cases after it would fail
    // here as well.
    EXPECT_FALSE(std::filesystem::exists(path("out.csv"))) << c.name;
  }
  // The part as it was merges.
  writeText(path("good.jsonl"), good.text());
  // Shows that reading a part and writing it back does not itself get it refused, so the refusals
  // above come from the edits. It has to follow the loop, which requires that no out.csv exists.
  EXPECT_EQ(merge({"good.jsonl"}).status, 0);
}

TEST_F(Parts, PartsOfDifferentVersionsAreNotMerged) {
  PartLines first = makePart("1/2"), second = makePart("2/2");
  const std::string version(session::programVersion());
  // The message below quotes this version for the first part, so the header must really hold it.
  EXPECT_EQ(first.header["version"], version);
  // Still a text, so the header's type check has nothing to object to and only the comparison
  // between the parts can refuse it. The test relies on programVersion() being something other
  // than 9.9.
  second.header["version"] = "9.9";
  writeText(path("p1.jsonl"), first.text());
  writeText(path("p2.jsonl"), second.text());
  const RunResult r = merge({"p1.jsonl", "p2.jsonl"});
  EXPECT_EQ(r.status, 2);
  // The later part is the one refused, and the message names the first as what it was compared
  // with.
  EXPECT_EQ(r.err, "kelvora-sweep: " + path("p2.jsonl") +
                       ": shard 2/2 was written by kelvora-sweep 9.9, " + path("p1.jsonl") +
                       " by " + version + ": the parts of a run come from one version\n");
  EXPECT_FALSE(std::filesystem::exists(path("out.csv")));
}

}  // namespace
}  // namespace kelvora::sweep::testing
