// SPDX-License-Identifier: GPL-3.0-or-later
// The outputs: records and summary that a saved log and a fair wheel give,
// the same on every run; the chart's thinning; the wheel's definition.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <regex>
#include <set>

#include "engine/file_system.h"
#include "session/fair_wheel.h"
#include "tests/engine/engine_setup.h"
#include "tests/replay/replay_fixture.h"
#include "tests/support/faulty_disk.h"
#include "tools/replay/plot.h"
#include "tools/replay/record.h"
#include "tools/replay/summary.h"

namespace kelvora::replay::testing {
namespace {

using kelvora::testing::Fault;
using kelvora::testing::FaultyDisk;

// Reads in binary, so the CR LF of a saved log reaches the comparisons unchanged. A file that
// cannot be opened gives an empty string, not an error, so a test that must tell a missing file
// from an empty one asks exists() as well.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Adds nothing to ScratchDir; TEST_F takes the suite's name from the fixture class, and the tests
// below use its dir_, path() and exists().
class Output : public ScratchDir {};

TEST_F(Output, ASavedNumbersLogReplaysTheSameSpins) {
  std::string spins;
  for (int n : {17, 0, 36, 5, 22, 9, 31, 14, 2, 27, 8, 19}) spins += std::to_string(n) + "\n";
  const std::vector<std::string> options = {"--jsonl", "--start-time", "1700000000", "--pause",
                                            "1500",    "--save-dir",   dir_.string()};
  auto run = [&](const std::string& script) {
    std::vector<std::string> args = options;
    args.push_back(script);
    const RunResult r = runReplay(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  };
  std::ofstream(path("session.txt")) << spins << "save log.txt\n";
  const std::string session = run(path("session.txt"));
  const std::string log = readFile(path("log.txt"));
  // Eight characters reach into the third number: "17", CR LF, "0", CR LF and the "3" of 36, so
  // two line ends are checked.
  ASSERT_EQ(log.substr(0, 8), "17\r\n0\r\n3") << "the log is not the window's CR LF format";

  // The log's lines are the session's spin lines: the same records, byte for byte.
  const std::string replayed = run(path("log.txt"));
  const std::vector<std::string> all = splitLines(session);
  // Twelve spins and the save, which has a record of its own. The loop below leaves that one out,
  // because the log holds numbers alone.
  ASSERT_EQ(all.size(), 13u);
  std::string spinRecords;
  // splitLines gives the lines without their ends, so each newline is put back before the
  // comparison with the replay's whole output.
  for (size_t i = 0; i < 12; ++i) spinRecords += all[i] + "\n";
  EXPECT_EQ(replayed, spinRecords);
}

TEST_F(Output, TheSameScriptStartAndPauseGiveTheSameBytes) {
  // The script mixes spins with each other kind of line that changes state or time, and ends its
  // lines in CR LF. The step of 7 shares no factor with 37, so the numbers go through all 37
  // pockets before one comes again: 3, 10, 17, 24, 31, 1 and so on.
  std::string script = "set SafeLevel 1\r\n";
  for (int k = 0; k < 60; ++k) script += std::to_string((k * 7 + 3) % 37) + "\r\n";
  script += "undo\r\nreset\r\nwait 5000\r\nset Betting_System Donald\r\n4\r\n";
  std::ofstream(path("s.txt"), std::ios::binary) << script;
  for (const bool jsonl : {true, false}) {
    std::vector<std::string> args = {"--start-time", "1700000000",  "--pause",    "900",
                                     "--plot",       path("a.svg"), path("s.txt")};
    // The option goes in at the front so that the chart's path stays second to last and the
    // script's path last; the replacement of the chart's path below counts from the end and relies
    // on that order.
    if (jsonl) args.insert(args.begin(), "--jsonl");
    const RunResult first = runReplay(args);
    args[args.size() - 2] = path("b.svg");
    const RunResult second = runReplay(args);
    ASSERT_EQ(first.status, 0) << first.err;
    // Two empty outputs would be equal too, so the first must hold something for the comparison to
    // mean anything.
    EXPECT_FALSE(first.out.empty());
    EXPECT_EQ(first.out, second.out) << (jsonl ? "records" : "summary");
    EXPECT_EQ(readFile(path("a.svg")), readFile(path("b.svg")));
  }
  // A different pause gives other tick seconds, so other proposals.
  const RunResult other =
      runReplay({"--jsonl", "--start-time", "1700000000", "--pause", "901", path("s.txt")});
  const RunResult base =
      runReplay({"--jsonl", "--start-time", "1700000000", "--pause", "900", path("s.txt")});
  EXPECT_NE(other.out, base.out);
}

TEST_F(Output, RecordsHaveTheirKeysInOrderAndStringsEscaped) {
  // The hex escape ends at the dot. A hex digit right after it, such as a letter a to f, would be
  // read as part of the same escape.
  const std::string odd = "a\"b\\c\x01.txt";
  const auto recs =
      records(runReplay({"--jsonl", "--start-time", "1700000000", "--save-dir", dir_.string(), "-"},
                        "  # note\n\t 12 \r\nsave " + odd + "\n")
                  .out);
  ASSERT_EQ(recs.size(), 2u);
  const std::vector<std::string> keys = {"line",
                                         "input",
                                         "time",
                                         "Spin_Count",
                                         "Loss_Streak",
                                         "Last_Spin_Won",
                                         "Bet_Active",
                                         "Progression_Step",
                                         "Stake",
                                         "Balance_Amount",
                                         "Balance_Peak",
                                         "Square_Table",
                                         "Sequence_Length",
                                         "Bet",
                                         "Prediction_List",
                                         "Lit",
                                         "Error"};
  // The first spin is not scored, so its record has these keys and no money fields after them; the
  // help's test checks the longer list on a fifth spin.
  EXPECT_EQ(recs[0].keys(), keys);
  EXPECT_EQ(recs[0].number("line"), 2);
  EXPECT_EQ(recs[0].raw("input"), "\"12\"");
  std::string escaped;
  appendJsonString(escaped, "save " + odd);
  EXPECT_EQ(recs[1].raw("input"), escaped);
  EXPECT_NE(escaped.find("a\\\"b\\\\c\\u0001.txt"), std::string::npos) << escaped;
}

// The summary's figures and the records' money fields, worked out again from
// the records of the same run, in every game mode: a live bet is a scored
// spin after a record with Bet_Active 1; it costs the bet shown on each lit
// number, and a hit returns 36 times the bet. A fair wheel would hit the
// numbers lit on each live bet out of 37, on average.
TEST(Summary, EveryFigureAgreesWithTheRecordsInEveryMode) {
  // Each case is played twice with the same seed and start time, once for the records and once for
  // the summary, so both tell of the same spins. The Blind cases are longer because its
  // progression climbs on every bet and needs many spins to come to the end of its table.
  struct Case {
    const char* name;
    std::vector<std::string> options;
    int64_t spins;
  } cases[] = {
      {"Smart 2021 held back by Safe Level 1", {"--safe-level", "1"}, 400},
      {"Equal field with Fixed Matrix", {"--mode", "1", "--fixed-matrix", "1"}, 400},
      {"Sequential at an initial bet of 3", {"--mode", "2", "--initial-bet", "3"}, 400},
      {"TESSARIN-3 on Donald", {"--mode", "3", "--system", "Donald"}, 400},
      {"Blind to the end of its table", {"--system", "Blind"}, 1100},
      {"Blind past two ends of its table", {"--system", "Blind"}, 2100},
  };
  for (const Case& c : cases) {
    std::vector<std::string> options = {"--random", std::to_string(c.spins), "--wheel-seed",
                                        "7",        "--start-time",          "1700000000"};
    options.insert(options.end(), c.options.begin(), c.options.end());
    std::vector<std::string> withRecords = options;
    withRecords.push_back("--jsonl");
    const auto recs = records(runReplay(withRecords).out);
    ASSERT_EQ(recs.size(), static_cast<size_t>(c.spins)) << c.name;

    int64_t live = 0, hits = 0, net = 0, staked = 0, missRun = 0, longestMissRun = 0, errors = 0;
    int64_t highestRow = 0, highestBet = 0, tableEnds = 0, numbersLit = 0;
    bool eighteenLit = true;
    for (size_t i = 0; i < recs.size(); ++i) {
      highestRow = std::max(highestRow, recs[i].number("Progression_Step"));
      const std::string bet = recs[i].text("Bet");
      // A record may show no bet, and std::stoll throws on an empty string.
      if (!bet.empty()) highestBet = std::max<int64_t>(highestBet, std::stoll(bet));
      // raw() gives the JSON text, so a message has its quotes and no error is the bare word null.
      // The message met at the end of a table is counted apart, because the summary's "Errors met"
      // leaves it out and a line of its own tells it.
      if (recs[i].raw("Error") == "\"'' is not a valid integer value\"")
        ++tableEnds;
      else if (recs[i].raw("Error") != "null")
        ++errors;
      // Every spin from the fifth on is scored, and its record tells its money.
      ASSERT_EQ(recs[i].has("cost"), i >= 4) << c.name << ", spin " << i + 1;
      int64_t cost = 0, paid = 0;
      // A spin is settled against what the record before it showed: its bet and its lit numbers,
      // not those shown after the spin. A bet of 3 on 18 numbers costs 54 and returns 108 on a
      // hit, so the net rises by 54; a miss lowers it by 54. The test of i comes first and keeps i
      // - 1 from wrapping round at the first record.
      if (i >= 4 && recs[i - 1].number("Bet_Active") == 1) {
        const Record& before = recs[i - 1];
        const int spun = std::stoi(recs[i].text("input"));
        const int64_t stake = std::stoll(before.text("Bet"));
        const std::vector<int> lit = before.list("Lit");
        ++live;
        numbersLit += static_cast<int64_t>(lit.size());
        // Stays true while each live bet so far had exactly 18 numbers lit; it decides below
        // whether the summary may speak of 18/37.
        eighteenLit = eighteenLit && lit.size() == 18;
        cost = stake * static_cast<int64_t>(lit.size());
        staked += cost;
        if (std::find(lit.begin(), lit.end(), spun) != lit.end()) {
          ++hits;
          paid = 36 * stake;
          missRun = 0;
        } else {
          // The miss is added before the comparison, so a run that is still open at the last spin
          // counts as well as one ended by a hit.
          longestMissRun = std::max(longestMissRun, ++missRun);
        }
        net += paid - cost;
      }
      // Scored spins without a live bet come this far with cost and paid at 0 and the net
      // unchanged, and their records must say so; the first four have no such fields to read.
      if (i < 4) continue;
      EXPECT_EQ(recs[i].number("cost"), cost) << c.name << ", spin " << i + 1;
      EXPECT_EQ(recs[i].number("paid"), paid) << c.name << ", spin " << i + 1;
      EXPECT_EQ(recs[i].number("net"), net) << c.name << ", spin " << i + 1;
    }
    const RunResult r = runReplay(options);
    ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
    // Finds a label at the start of a line and reads the first number after the spaces; std::stoll
    // takes a sign and stops at the text that follows, so "+18" gives 18. A missing label is
    // reported with ADD_FAILURE and -1, because a gtest ASSERT cannot return from a lambda that
    // gives a value.
    auto figure = [&](const std::string& label) -> int64_t {
      const size_t at = r.out.find("\n" + label);
      if (at == std::string::npos) {
        ADD_FAILURE() << c.name << ": " << label << " missing in\n" << r.out;
        return -1;
      }
      return std::stoll(r.out.substr(r.out.find_first_not_of(' ', at + 1 + label.size())));
    };
    EXPECT_EQ(figure("Spins scored"), c.spins - 4) << c.name;
    EXPECT_EQ(figure("Live bets"), live) << c.name;
    EXPECT_EQ(figure("Hits on live bets"), hits) << c.name;
    EXPECT_EQ(figure("Longest run of misses"), longestMissRun) << c.name;
    EXPECT_EQ(figure("Highest progression row"), highestRow) << c.name;
    EXPECT_EQ(figure("Highest bet shown"), highestBet) << c.name;
    EXPECT_EQ(figure("Errors met"), errors) << c.name;
    // The wording changes with the count: never, once, or a number of times. The opening bracket
    // is part of the text sought, so "once" and "2 times" must each be followed by their
    // explanation.
    const std::string ends =
        tableEnds == 0   ? "End of table never reached"
        : tableEnds == 1 ? "End of table reached once  ("
                         : "End of table reached " + std::to_string(tableEnds) + " times  (";
    EXPECT_NE(r.out.find("\n" + ends), std::string::npos) << c.name << ": " << r.out;
    char rate[32];
    // The chance of a hit averaged over the live bets: the numbers lit on all of them, divided by
    // 37 for each bet. With 18 lit on ten bets that is 180 / 370, which prints as 48.65%.
    std::snprintf(rate, sizeof rate, "%.2f%%)\n",
                  100.0 * static_cast<double>(numbersLit) / static_cast<double>(37 * live));
    const std::string hitLine = r.out.substr(r.out.find("\nHits on live bets"));
    // hitLine begins with the newline that was searched for, so the end of the line is sought from
    // position 1. Its newline is kept in the piece compared, which puts the rate at the very end
    // of the line.
    EXPECT_EQ(hitLine.substr(0, hitLine.find('\n', 1) + 1).ends_with(rate), true)
        << c.name << ": " << hitLine.substr(0, hitLine.find('\n', 1)) << " against " << rate;
    EXPECT_EQ(hitLine.find("(a fair wheel: 18/37 = 48.65%)") != std::string::npos, eighteenLit)
        << c.name;
    EXPECT_EQ(figure("Staked on live bets"), staked) << c.name;
    EXPECT_EQ(figure("Net result"), net) << c.name;
    EXPECT_EQ(figure("Final Balance_Amount"), recs.back().number("Balance_Amount")) << c.name;
    // With no live bet, most of the figures above would agree at zero, so each case must show that
    // it has some.
    EXPECT_GT(live, 10) << c.name << ": too few live bets to tell anything";
  }
}

// A spin taken back never happened at the table: the summary and the saved
// log count only the spins that stand (here one live bet of 18 numbers, hit).
TEST_F(Output, AnUndoneSpinIsNeitherCountedNorSaved) {
  const std::vector<std::string> options = {"--start-time", "1700000000", "--save-dir",
                                            dir_.string(), "-"};
  std::vector<std::string> jsonl = options;
  jsonl.insert(jsonl.begin(), "--jsonl");
  // A first run of the same five spins tells the numbers proposed after them. One of these is then
  // played in the second run, where it has to hit, since the undo puts back the proposal that
  // stood before the 0.
  const int hit =
      records(runReplay(jsonl, "1\n2\n3\n4\n5\n").out).back().list("Prediction_List")[0];
  const RunResult r =
      runReplay(options, "1\n2\n3\n4\n5\n0\nundo\n" + std::to_string(hit) + "\nsave log.txt\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // Returns the whole line with its label, unlike the helper of the test above, so the comparisons
  // also hold the summary to its column.
  auto figure = [&](const std::string& label) {
    const size_t at = r.out.find("\n" + label);
    EXPECT_NE(at, std::string::npos) << label << " missing in\n" << r.out;
    return r.out.substr(at + 1, r.out.find('\n', at + 1) - at - 1);
  };
  // Five spins and the hit; the 0 was taken back. The one live bet costs 18 at a bet of 1 and
  // returns 36, hence +18 below. If the undone 0 were still counted, there would be 7 spins and 2
  // live bets.
  EXPECT_EQ(figure("Spins entered"), "Spins entered             6");
  EXPECT_EQ(figure("Live bets"), "Live bets                 1");
  // The label takes 17 characters and the spaces 9, so 27 characters reach just past the count and
  // leave out the percentages after it.
  EXPECT_EQ(figure("Hits on live bets").substr(0, 27), "Hits on live bets         1");
  EXPECT_EQ(figure("Net result"), "Net result                +18");
  EXPECT_EQ(readFile(path("log.txt")), "1\r\n2\r\n3\r\n4\r\n5\r\n" + std::to_string(hit) + "\r\n");
}

// A redo brings back the spin just taken back: the session goes on as if
// neither had happened (no pause between events, so that the spins after it
// come at the same moments), and the summary and the saved log count it.
TEST_F(Output, ARedoBringsTheSpinBackAsIfItWereNeverTakenBack) {
  const std::string head = "1\n2\n3\n4\n5\n0\n6\n";
  const std::string tail = "7\n8\n19\n31\nsave log.txt\n";
  const std::vector<std::string> options = {"--start-time", "1700000000",  "--pause", "0",
                                            "--save-dir",   dir_.string(), "-"};
  std::vector<std::string> jsonl = options;
  jsonl.insert(jsonl.begin(), "--jsonl");
  const std::vector<Record> straight = records(runReplay(jsonl, head + tail).out);
  // Read before the next run, which saves under the same name and replaces this log.
  const std::string straightLog = readFile(path("log.txt"));
  const RunResult redone = runReplay(jsonl, head + "undo\nredo\nundo\nredo\n" + tail);
  ASSERT_EQ(redone.status, 0) << redone.err;
  const std::vector<Record> recs = records(redone.out);
  // The two undos and two redos have a record each. The head's seven records are 0 to 6, so record
  // 7 is the first undo and record 8 the first redo, which must show the state that record 6
  // showed in the straight run.
  ASSERT_EQ(recs.size(), straight.size() + 4);
  for (const std::string& key : recs.back().keys()) {
    // These two must differ: the record of a redo holds the word "redo", and the lines after it
    // stand four further down. All other keys of the save's record, the time among them, must be
    // the same.
    if (key == "line" || key == "input") continue;
    EXPECT_EQ(recs.back().raw(key), straight.back().raw(key)) << key;
    EXPECT_EQ(recs[8].raw(key), straight[6].raw(key)) << key << " once redone";
  }
  EXPECT_EQ(readFile(path("log.txt")), straightLog);

  const RunResult summary = runReplay(options, head + "undo\nredo\n" + tail);
  // Seven spins in the head and four in the tail: the spin taken back and brought again counts
  // once.
  EXPECT_NE(summary.out.find("\nSpins entered             11\n"), std::string::npos) << summary.out;
}

// The help is the tool's contract: the keys it lists are the records' keys,
// in their order, and the exit statuses it names are the ones returned.
TEST_F(Output, TheHelpTellsTheRecordsKeysAndTheExitStatuses) {
  const RunResult help = runReplay({"--help"});
  ASSERT_EQ(help.status, 0);
  // Each search starts where the one before it ended. A text that is not found gives npos, and a
  // search from npos finds nothing either, so the one assertion after them covers all three.
  const size_t from = help.out.find("keys in\n");
  const size_t listed = help.out.find("order: ", from);
  const size_t to =
      help.out.find("\n                     and, for a spin that was scored,", listed);
  ASSERT_TRUE(from != std::string::npos && listed != std::string::npos && to != std::string::npos)
      << help.out;
  std::vector<std::string> keys;
  std::string key;
  // Skips the seven characters of "order: " and cuts at commas, spaces and newlines, so the list
  // may be wrapped anywhere in the help. Empty pieces, as between a comma and the space after it,
  // are passed over.
  for (char ch : help.out.substr(listed + 7, to - listed - 7)) {
    if (ch == ',' || ch == ' ' || ch == '\n') {
      if (!key.empty()) keys.push_back(key);
      key.clear();
    } else {
      key += ch;
    }
  }
  // The text cut out ends right after the last key, with no separator to push it from inside the
  // loop.
  if (!key.empty()) keys.push_back(key);
  // Five numbers on one line give five records, and the fifth spin is the first to be scored, so
  // this short script shows both lists of keys.
  const auto recs =
      records(runReplay({"--jsonl", "--start-time", "1700000000", "-"}, "4 5 6 7 8\n").out);
  ASSERT_EQ(recs.size(), 5u);
  EXPECT_EQ(recs[0].keys(), keys);
  // A scored spin's record, the fifth, tells its money after them.
  keys.insert(keys.end(), {"cost", "paid", "net"});
  EXPECT_EQ(recs[4].keys(), keys);
  EXPECT_NE(help.out.find("cost and paid (what\n                     its bet cost and paid at "
                          "the table) and net"),
            std::string::npos);

  EXPECT_NE(help.out.find("Exit status: 0 done; 1 a file could not be written: the chart, or a "
                          "save\n(a failed save is recorded, the run goes on, and standard error "
                          "names it);\n2 a bad command line or script, nothing written."),
            std::string::npos)
      << help.out;
  // One run for each cause the help names: a run that is done, a chart and a save into a folder
  // that does not exist, a bad option and a bad script.
  EXPECT_EQ(runReplay({"--start-time", "1700000000", "-"}, "4\n").status, 0);
  EXPECT_EQ(runReplay({"--plot", path("no/such/folder/chart.svg"), "-"}, "4\n").status, 1);
  EXPECT_EQ(
      runReplay({"--save-dir", dir_.string(), "-"}, "4\nsave no/such/folder/log.txt\n").status, 1);
  EXPECT_EQ(runReplay({"--pause", "soon", "-"}, "4\n").status, 2);
  EXPECT_EQ(runReplay({"-"}, "forty\n").status, 2);
}

// The summary's line for `label`, without the label.
std::string summaryLine(const std::string& summary, const std::string& label) {
  // The label has to start a line and be followed by a space, so callers put a newline before a
  // summary whose first line may be wanted. When it is missing, the text returned equals none of
  // the expected ones and shows the cause in the failure.
  const size_t at = summary.find("\n" + label + " ");
  if (at == std::string::npos) return "(no line " + label + ")";
  const size_t begin = summary.find_first_not_of(' ', at + 1 + label.size());
  return summary.substr(begin, summary.find('\n', begin) - begin);
}

TEST(Summary, EveryLineReadsWellForNoneOneAndMany) {
  const std::vector<std::string> start = {"--start-time", "1700000000"};
  auto summary = [&](const std::string& script) {
    std::vector<std::string> args = start;
    args.push_back("-");
    const RunResult r = runReplay(args, script);
    EXPECT_EQ(r.status, 0) << r.err;
    return "\n" + r.out;
  };
  // One missed live bet: the first proposal, then a number it left out.
  const std::string fiveSpins = "1\n2\n3\n4\n5\n";
  std::vector<std::string> args = start;
  args.insert(args.end(), {"--jsonl", "-"});
  const Record fifth = records(runReplay(args, fiveSpins).out).back();
  const std::vector<int> lit = fifth.list("Lit");
  ASSERT_EQ(lit.size(), 18u);
  // The smallest number that is not lit. With 18 of the 37 lit the search ends at 18 at the
  // latest, which it reaches when 0 to 17 are the lit ones.
  int miss = 0;
  while (std::find(lit.begin(), lit.end(), miss) != lit.end()) ++miss;

  // The three cases part what looks alike. With no live bet there is nothing to divide by, so the
  // hits show no percentage, while one missed bet shows 0.00%. The Loss_Streak note needs a scored
  // spin, so it is absent from the empty script and present after five spins.
  struct Case {
    const char* name;
    std::string summary;
    std::string hits;
    std::string misses;
  } cases[] = {
      {"no event", summary(""), "0  (a fair wheel: 18/37 = 48.65%)", "none"},
      {"no live bet", summary(fiveSpins), "0  (a fair wheel: 18/37 = 48.65%)",
       "none (Loss_Streak reached 0)"},
      {"one live bet, missed", summary(fiveSpins + std::to_string(miss) + "\n"),
       "0  0.00%  (a fair wheel: 18/37 = 48.65%)", "1 live bet (Loss_Streak reached 1)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(summaryLine(c.summary, "Hits on live bets"), c.hits) << c.name;
    EXPECT_EQ(summaryLine(c.summary, "Longest run of misses"), c.misses) << c.name;
  }
  // Only the plural wording is checked here, not the figure before it.
  const RunResult many = runReplay({"--random", "400", "--start-time", "1700000000"});
  EXPECT_NE(summaryLine("\n" + many.out, "Longest run of misses").find(" live bets in a row ("),
            std::string::npos)
      << many.out;
}

// A spin the engine refuses (its money would pass the 64-bit range) is no
// spin entered: the summary counts it apart, and "Spins entered" agrees with
// the numbers log and Spin_Count.
TEST(Summary, ARefusedSpinIsCountedApartFromTheSpinsEntered) {
  VirtualScheduler clock(kStartMs);
  Engine engine(clock);
  Tally tally;
  // Does by hand what a replay does for a spin: clicks the number, runs the clock's tasks until
  // the engine takes input again, and then hands the event and its outcome to the tally. The tally
  // is told last, so that it sees the engine at rest. The loop also ends when runNext finds
  // nothing to run within the next minute.
  auto enter = [&](int number) {
    Event event;
    event.kind = EventKind::Spin;
    event.value = number;
    Outcome outcome;
    outcome.acted = engine.userClickNumber(number);
    while (engine.inputLocked() && clock.runNext(clock.nowMs() + 60'000)) {
    }
    tally.add(event, outcome, engine);
  };
  for (int n : {1, 2, 3, 4, 5, 6}) enter(n);
  // The proposal must not be empty, since its first number is played below as a sure hit.
  ASSERT_GT(engine.Prediction_List.count(), 0);
  // A hit would now credit past the largest amount the program can hold.
  kelvora::testing::EngineSetup{.Balance_Amount = std::numeric_limits<int64_t>::max() - 35}.applyTo(
      engine);
  // Even at a bet of 1 a hit returns 36, one more than the 35 left below the largest int64_t. The
  // refusal leaves the proposal as it was, so the same number can be tried again and makes the
  // second refused spin.
  enter(engine.Prediction_List.number(0));
  enter(engine.Prediction_List.number(0));
  EXPECT_EQ(tally.spinsEntered(), 6);
  EXPECT_EQ(tally.spinsRefused(), 2);
  // Tally, engine and numbers log each keep a count of their own; a refused spin must be missing
  // from all three.
  EXPECT_EQ(tally.spinsEntered(), engine.Spin_Count);
  EXPECT_EQ(tally.spinsEntered(), engine.NumbersList.count());
  std::ostringstream summary;
  writeSummary(summary, tally, engine, "line", std::nullopt);
  EXPECT_NE(summary.str().find("\nSpins entered             6\n"
                               "Spins refused             2  (not entered; the errors below say "
                               "why)\n"),
            std::string::npos)
      << summary.str();
}

TEST(Chart, ThinningKeepsEveryPeakAndDipAndTheLastPoint) {
  // The series of 1001 points may keep 17 at most. The ordinary values run from 0 to 12, so the
  // three odd ones stand out; the 500 at 90 must stay although the two others are far larger,
  // since a peak counts among its neighbours and not in the whole series. The last point is an
  // ordinary 0, as 1001 is 77 times 13, and is kept for its place.
  ThinnedSeries series(8);
  for (int64_t x = 1; x <= 1001; ++x) {
    int64_t y = x % 13;
    if (x == 537) y = 1'000'000;
    if (x == 811) y = -1'000'000;
    if (x == 90) y = 500;
    series.add(x, y);
  }
  const auto points = series.points();
  EXPECT_LE(points.size(), 2u * 8 + 1);
  // The strict order also rules out a point kept twice, as could happen where one point is both
  // the highest and the lowest of its stretch.
  for (size_t i = 1; i < points.size(); ++i) EXPECT_LT(points[i - 1].x, points[i].x) << i;
  auto has = [&](int64_t x, int64_t y) {
    return std::any_of(points.begin(), points.end(),
                       [&](const auto& p) { return p.x == x && p.y == y; });
  };
  EXPECT_TRUE(has(537, 1'000'000));
  EXPECT_TRUE(has(811, -1'000'000));
  EXPECT_TRUE(has(90, 500));
  EXPECT_TRUE(has(1001, 1001 % 13));
}

TEST_F(Output, TheChartOfALongRunStaysSmall) {
  const RunResult r =
      runReplay({"--random", "20000", "--start-time", "1700000000", "--plot", path("chart.svg")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string svg = readFile(path("chart.svg"));
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
  size_t polylines = 0;
  for (size_t at = svg.find("<polyline"); at != std::string::npos;
       at = svg.find("<polyline", at + 1))
    ++polylines;
  // One line for each of the two series drawn. At only six bytes a point, two lines of 20,000
  // points would take 240,000 bytes, so the limit below cannot be met without thinning.
  EXPECT_EQ(polylines, 2u);
  EXPECT_LT(svg.size(), 200'000u);
}

// Other trackers export several numbers a line, parted by commas or spaces.
// Such a log replays as the same spins, one a line; each record keeps the
// line its number stands on, and a bad number is refused at its line.
TEST_F(Output, ALogWithSeveralNumbersALinePlaysTheSameSpins) {
  const std::vector<int> spins = {17, 0, 36, 5, 22, 9, 31, 14, 2, 27, 8, 19};
  std::string oneALine;
  for (int n : spins) oneALine += std::to_string(n) + "\n";
  struct Case {
    const char* name;
    std::string log;
    std::vector<int64_t> lines;  // of each spin
  } cases[] = {
      {"commas and spaces",
       "17, 0, 36\r\n5 22\t9\n\n31,14,2,\n# the last three\n 27 ,8 , 19 \n",
       {1, 1, 1, 2, 2, 2, 4, 4, 4, 6, 6, 6}},
      {"one line", "17,0,36,5,22,9,31,14,2,27,8,19", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"byte-order mark, semicolons, tabs, CR LF",
       "\xEF\xBB\xBF"
       "17;0;36\r\n5\t22\t9\r\n31 ; 14;2;\r\n27;8;19",
       {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}},
      {"leading zeros",
       "17\n00\n036\n05\n22\n09\n31\n14\n02\n27\n08\n0019\n",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
  };
  const std::vector<std::string> args = {"--jsonl", "--start-time", "1700000000", "-"};
  const auto expected = records(runReplay(args, oneALine).out);
  ASSERT_EQ(expected.size(), spins.size());
  for (const Case& c : cases) {
    const RunResult r = runReplay(args, c.log);
    ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
    const auto got = records(r.out);
    ASSERT_EQ(got.size(), spins.size()) << c.name;
    for (size_t i = 0; i < spins.size(); ++i) {
      EXPECT_EQ(got[i].number("line"), c.lines[i]) << c.name << ", spin " << i + 1;
      for (const std::string& key : expected[i].keys()) {
        // The line is held to the case's own list instead, and the input is not compared. The time
        // is among the keys that are, so numbers sharing a line must be played at the same moments
        // as numbers on lines of their own.
        if (key != "line" && key != "input") {
          EXPECT_EQ(got[i].raw(key), expected[i].raw(key)) << c.name << ", spin " << i + 1 << key;
        }
      }
    }
  }
  // A byte-order mark is passed over at the start of the script and refused on a later line. Its
  // bytes are written as a literal of their own because a digit straight after the last escape
  // would be read as part of it.
  struct Bad {
    std::string log;
    std::string says;
  } bads[] = {
      {"1, 2\n3, 37, 4\n", "line 2: \"37\" is not a spin"},
      {"1 2\n\n3,,4\n", "line 3: two separators with no number between them, after \"3\""},
      {"1 2\n3;;4\n", "line 2: two separators with no number between them, after \"3\""},
      {"\xEF\xBB\xBF"
       "1\n\xEF\xBB\xBF"
       "2\n",
       "line 2: \"\xEF\xBB\xBF"
       "2\" is not an event"},
      {"1 2 3\n4 undo\n", "line 2: \"undo\" is not a spin"},
  };
  for (const Bad& bad : bads) {
    const RunResult r = runReplay(args, bad.log);
    EXPECT_EQ(r.status, 2) << bad.log;
    // The bad line comes after good ones in every case, yet no record is written: the whole script
    // is checked before the first spin is played.
    EXPECT_EQ(r.out, "") << bad.log;
    EXPECT_EQ(r.err.rfind("kelvora-replay: " + bad.says, 0), 0u) << r.err;
  }
}

// The summary's deepest drawdown, lowest net result (and where it came first)
// and highest stake, against the same figures worked out here from the
// records: the net after each scored spin, an undo putting back the net from
// before the spin it took back.
TEST_F(Output, TheSummaryGivesTheDrawdownTheLowestNetAndTheHighestStake) {
  std::string log, logWithUndos;
  for (int k = 0; k < 300; ++k) {
    log += std::to_string((k * 7 + 3) % 37) + "\n";
    // An undo follows every ninth spin from the fifth on, at k = 4, 13, 22 and so on to 292, which
    // makes 33. The fifth spin is the first one scored, so each undo has a net to put back.
    logWithUndos += std::to_string((k * 11 + 8) % 37) + (k % 9 == 4 ? "\nundo\n" : "\n");
  }
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string script;  // on standard input, unless args play --random
  } cases[] = {
      {"Martingale on a log", {"--mode", "0"}, log},
      {"Donald, Safe Level 2, with undos",
       {"--system", "Donald", "--safe-level", "2"},
       logWithUndos},
      {"Sequential 3.2", {"--mode", "2"}, log},
      {"TESSARIN-3 on a fair wheel", {"--mode", "3", "--random", "3000", "--wheel-seed", "5"}, ""},
  };
  // Group 1 is the figure, group 3 the word "line" or "spin" and group 4 the place; the last two
  // stay empty on a line without the note. The match points into the summary it was given, so that
  // string must outlive it: passing a temporary would leave it dangling.
  auto figure = [](const std::string& summary, const std::string& label) -> std::smatch {
    std::smatch match;
    const std::regex row("\n" + label + " +(-?[0-9]+)(  \\(first at (line|spin) ([0-9]+)\\))?");
    EXPECT_TRUE(std::regex_search(summary, match, row)) << label << " in\n" << summary;
    return match;
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--start-time", "1700000000"});
    if (c.script != "") args.push_back("-");
    std::vector<std::string> jsonl = args;
    jsonl.insert(jsonl.begin(), "--jsonl");
    const RunResult records = runReplay(jsonl, c.script);
    ASSERT_EQ(records.status, 0) << c.name << ": " << records.err;
    int64_t net = 0, peak = 0, drawdown = 0, lowest = 0, lowestLine = 0, stake = 0;
    std::vector<int64_t> before;  // the net before each scored spin that stands
    // The name is qualified because the RunResult above hides the function called records.
    for (const Record& r : testing::records(records.out)) {
      if (r.has("net")) {
        before.push_back(net);
        net = r.number("net");
        // An undo puts back the net but not the highest stake, and the peak, drawdown and lowest
        // net keep what the undone spin brought them to. The summary is held to the same reading.
        stake = std::max(stake, r.number("cost"));
      } else if (r.text("input") == "undo" && !before.empty()) {
        net = before.back();
        before.pop_back();
      }
      peak = std::max(peak, net);
      // The peak starts at 0, the net before any bet, so a loss from the start counts as a
      // drawdown. A net that goes 10, -26, -8 has its peak at 10, a drawdown of 36 and a lowest of
      // -26.
      drawdown = std::max(drawdown, peak - net);
      // Strictly below, so when the same lowest net comes again the line of its first appearance
      // stands.
      if (net < lowest) {
        lowest = net;
        lowestLine = r.number("line");
      }
    }
    ASSERT_LT(lowest, 0) << c.name << ": the case shows no loss";
    const RunResult summary = runReplay(args, c.script);
    ASSERT_EQ(summary.status, 0) << c.name << ": " << summary.err;
    EXPECT_EQ(std::stoll(figure(summary.out, "Deepest drawdown")[1]), drawdown) << c.name;
    EXPECT_EQ(std::stoll(figure(summary.out, "Highest stake on a spin")[1]), stake) << c.name;
    const std::smatch low = figure(summary.out, "Lowest net result");
    EXPECT_EQ(std::stoll(low[1]), lowest) << c.name;
    EXPECT_EQ(low[3], c.script == "" ? "spin" : "line") << c.name;
    EXPECT_EQ(std::stoll(low[4]), lowestLine) << c.name;
  }
}

// The summary starts with the start time it played from, the current time
// unless --start-time gave one, and that option with it plays the same again.
TEST_F(Output, TheSummarySaysTheStartTimeThatPlaysTheRunAgain) {
  // Calls the command line directly so that the test can choose the current time it is told.
  auto run = [](std::vector<std::string> args, int64_t now) {
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(runCommandLine(args, in, out, err, now, standardFileSystem()), 0) << err.str();
    return out.str();
  };
  const std::vector<std::string> random = {"--random", "500", "--wheel-seed", "3"};
  std::vector<std::string> given = random;
  given.insert(given.end(), {"--start-time", "1700000000"});
  // The current time passed here is 1, and must not show, since the option gives another.
  EXPECT_EQ(run(given, 1).rfind("Start time                1700000000  (2023-11-14 22:13:20 UTC; "
                                "--start-time 1700000000 plays it again)\n",
                                0),
            0u);
  // 12,345 seconds are 3 hours, 25 minutes and 45 seconds, which takes 22:13:20 to 01:39:05 on the
  // next day.
  const std::string now = run(random, 1700012345);
  EXPECT_EQ(now.rfind("Start time                1700012345  (2023-11-15 01:39:05 UTC; ", 0), 0u)
      << now;
  std::vector<std::string> again = random;
  again.insert(again.end(), {"--start-time", "1700012345"});
  // The clock has moved on, yet the whole summary must be the same, its first line included.
  EXPECT_EQ(run(again, 1800000000), now);
}

// A log with lines of other text (a header, a date, a number past 36) plays
// its good lines with --skip-bad-lines, and says which lines it passed over;
// a number line with one bad number among them goes whole.
TEST_F(Output, SkippingBadLinesPlaysTheGoodOnesAndNamesTheFirstSkipped) {
  struct Case {
    const char* name;
    std::string log;
    std::vector<int> spins;
    std::string says;  // on standard error; empty: nothing
  } cases[] = {
      {"none bad", "1\n2\n", {1, 2}, ""},
      {"a header and a bad number",
       "\xEF\xBB\xBF"
       "Number\r\n5\r\n37\r\n6, 40, 7\r\n8\r\n",
       {5, 8},
       "kelvora-replay: skipped 3 bad lines: 1, 3 and 4\n"},
      {"one bad",
       "5\n\n# a comment is no bad line\nundo 2\n",
       {5},
       "kelvora-replay: skipped 1 bad line: 4\n"},
      {"more than are named",
       "x\n1\nx\nx\nx\nx\nx\n2\nx\n",
       {1, 2},
       "kelvora-replay: skipped 7 bad lines: the first at 1, 3, 4, 5 and 6\n"},
      {"nothing but bad lines", "a\nb\n", {}, "kelvora-replay: skipped 2 bad lines: 1 and 2\n"},
  };
  for (const Case& c : cases) {
    const RunResult r =
        runReplay({"--jsonl", "--skip-bad-lines", "--start-time", "1700000000", "-"}, c.log);
    // Bad lines passed over do not change the exit status, not even when no good line is left; the
    // notice on standard error is the one sign of them.
    ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
    EXPECT_EQ(r.err, c.says) << c.name;
    const auto got = records(r.out);
    std::vector<int> spins;
    for (const auto& record : got) spins.push_back(std::stoi(record.text("input")));
    EXPECT_EQ(spins, c.spins) << c.name;
  }
  // Without the option the first bad line still stops the run, with nothing written.
  const RunResult r = runReplay({"--jsonl", "--start-time", "1700000000", "-"}, "5\n37\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("kelvora-replay: line 2: \"37\" is not a spin", 0), 0u) << r.err;
}

// The chart marks every end of a table on the net result, and titles the
// program's balance for what it counts in the modes played.
TEST_F(Output, TheChartMarksEveryEndOfTableAndTitlesTheBalanceTruly) {
  std::string mixed;
  for (int k = 0; k < 60; ++k) mixed += std::to_string((k * 7 + 3) % 37) + "\n";
  // The right side is put together before it is appended, so it holds the sixty spins once more:
  // the script plays them in the mode at start and then again in mode 2.
  mixed += "set Game_Mode 2\n" + mixed;
  std::ofstream(path("mixed.txt")) << mixed;
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int64_t tableEnds;
    const char* title;
  } cases[] = {
      {"Blind", {"--random", "2100", "--system", "Blind"}, 2, "stakes are not debited"},
      {"Sequential",
       {"--random", "60", "--mode", "2"},
       0,
       "in \"Sequential 3.2\" the stakes are debited"},
      {"two modes", {path("mixed.txt")}, 0, "stakes are debited only in \"Sequential 3.2\""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--start-time", "1700000000", "--plot", path("chart.svg")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = runReplay(args);
    ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
    const std::string svg = readFile(path("chart.svg"));
    size_t marks = 0;
    // The marks are known by their stroke colour alone, so this count holds while nothing else in
    // the chart is drawn in it.
    for (size_t at = svg.find("stroke=\"#d62728\""); at != std::string::npos;
         at = svg.find("stroke=\"#d62728\"", at + 1))
      ++marks;
    EXPECT_EQ(marks, static_cast<size_t>(c.tableEnds)) << c.name;
    // The closing tag belongs to the text sought, so the title must end there and not merely begin
    // with the same words.
    EXPECT_NE(svg.find(std::string("the program's balance: ") + c.title + "</text>"),
              std::string::npos)
        << c.name;
    EXPECT_NE(svg.find(">net result</text>"), std::string::npos) << c.name;
    EXPECT_NE(svg.find(">spins entered</text>"), std::string::npos) << c.name;
  }
}

TEST(Chart, MarksStayFewAndKeepTheFirstOfEachBucket) {
  MarkedSpins marks(4);
  for (int64_t spin : {3, 4, 10, 11, 20, 33, 47, 90}) marks.add(spin);
  // The count is of the marks added, not of those kept: eight went in and at most four remain to
  // be drawn, the first and the last among them.
  EXPECT_EQ(marks.count(), 8);
  EXPECT_LE(marks.spins().size(), 4u);
  EXPECT_EQ(marks.spins().front(), 3);
  EXPECT_EQ(marks.spins().back(), 90);
  for (size_t i = 1; i < marks.spins().size(); ++i)
    EXPECT_LT(marks.spins()[i - 1], marks.spins()[i]);
}

// The chart is saved as the numbers log is: an old chart stays as it was
// until a whole new one takes its name, and a chart that cannot be written
// says why.
TEST_F(Output, TheChartReplacesTheOldOneOnlyWhenWhole) {
  std::ofstream(path("chart.svg")) << "old chart";
  const std::vector<std::string> random = {"--random", "30", "--start-time", "1700000000"};
  auto run = [&](const std::string& chart) {
    std::vector<std::string> args = random;
    args.insert(args.end(), {"--plot", chart});
    return runReplay(args);
  };
  // The script is refused before anything is played, so the chart's old file must not have been
  // touched.
  EXPECT_EQ(runReplay({"--plot", path("chart.svg"), "-"}, "forty\n").status, 2);
  EXPECT_EQ(readFile(path("chart.svg")), "old chart");
  ASSERT_EQ(run(path("chart.svg")).status, 0);
  EXPECT_EQ(readFile(path("chart.svg")).rfind("<?xml", 0), 0u);

  std::filesystem::create_directory(path("folder"));
  // A plain open of a FIFO for writing waits until something reads from it, so a write that did
  // not look at the kind of file first would hang the test here.
  ASSERT_EQ(::mkfifo(path("fifo.svg").c_str(), 0600), 0);
  struct Case {
    std::string chart;
    std::string reason;
  } cases[] = {
      {path("folder"), "Is a directory"},
      {path("missing/chart.svg"), "No such file or directory"},
      {"/dev/null", "not a regular file"},
      {path("fifo.svg"), "not a regular file"},
  };
  for (const Case& c : cases) {
    const RunResult r = run(c.chart);
    EXPECT_EQ(r.status, 1) << c.chart;
    EXPECT_EQ(r.err, "kelvora-replay: cannot write " + c.chart + ": " + c.reason + "\n");
  }
}

// The chart's messages name the system's reason, which the safe write
// carries beside its own message.
TEST_F(Output, AFailedSaveCarriesTheSystemsReason) {
  std::filesystem::create_directory(path("folder"));
  // A link that points to itself: following it has no end, which the system reports as ELOOP.
  std::filesystem::create_symlink(path("loop"), path("loop"));
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  struct Case {
    const char* name;
    std::string path;
    bool fullDisk;
    // The system's error number. The FIFO has 0 because no system call fails there: the program
    // itself declines a file that is not a regular one.
    int reason;
  } cases[] = {
      {"full disk", path("chart.svg"), true, ENOSPC},
      {"missing folder", path("missing/chart.svg"), false, ENOENT},
      {"folder", path("folder"), false, EISDIR},
      {"link loop", path("loop"), false, ELOOP},
      {"FIFO", path("fifo"), false, 0},
  };
  for (const Case& c : cases) {
    FaultyDisk full({{"write", ENOSPC}});
    StandardFileSystem standard;
    try {
      // The cast gives both branches of the choice the type FileSystem&; the two classes have no
      // direct conversion into each other.
      saveFile(c.path, "<svg/>", c.fullDisk ? static_cast<FileSystem&>(full) : standard);
      ADD_FAILURE() << c.name << " was saved";
    } catch (const FileError& e) {
      EXPECT_EQ(e.reason(), c.reason) << c.name << ": " << std::strerror(e.reason());
    }
  }
  // The write that met the full disk must not leave a part of the chart under its name.
  EXPECT_FALSE(exists("chart.svg"));
}

// Every file a replay reads or writes goes through the file system it is
// given: a script that cannot be read is refused with the system's reason, a
// save or a chart that fails is told and gives status 1, and a call the
// system makes again (an interrupt) changes nothing.
TEST_F(Output, EachFileGoesThroughTheFileSystemsFaults) {
  const std::string script = path("script.txt"), chart = path("chart.svg");
  std::ofstream(script) << "7\n17\nsave log.txt\n";
  // Each case sets the faults of the system calls and what must come of them. Failures met before
  // the first spin give status 2, failed writes status 1. The 2 in the chart's full disk case lets
  // the save's write through and fails the next one, so the log is whole and the chart is not.
  struct Case {
    const char* name;
    std::vector<Fault> faults;
    bool plot;
    int status;
    std::string err;
    std::string log;  // what log.txt holds afterwards
  };
  const std::string saved = "7\r\n17\r\n";
  const Case cases[] = {
      {"no fault", {}, true, 0, "", saved},
      {"a script the user may not read",
       {{"open to read", EACCES}},
       false,
       2,
       "cannot read " + script + ": Permission denied",
       ""},
      {"a script on a failing disk",
       {{"read", EIO}},
       false,
       2,
       "cannot read " + script + ": Input/output error",
       ""},
      {"a read interrupted", {{"read", EINTR}}, false, 0, "", saved},
      {"a folder of saves that cannot be examined",
       {{"stat", EACCES}},
       false,
       2,
       "--save-dir: cannot use " + dir_.string() + ": Permission denied",
       ""},
      {"a folder of saves that cannot be found",
       {{"realpath", ENOENT}},
       false,
       1,
       "the save at line 3 failed: Cannot create file log.txt",
       ""},
      {"a full disk for the save",
       {{"write", ENOSPC}},
       false,
       1,
       "the save at line 3 failed: Stream write error",
       ""},
      {"a full disk for the chart",
       {{"write", ENOSPC, 2}},
       true,
       1,
       "cannot write " + chart + ": No space left on device",
       saved},
      {"a chart's name taken meanwhile",
       {{"rename", EXDEV}},
       true,
       1,
       "cannot write " + chart + ": Invalid cross-device link",
       saved},
  };
  for (const Case& c : cases) {
    // The log is removed and the old chart put back before each case, so that no case passes on
    // what the one before it left.
    std::filesystem::remove(path("log.txt"));
    std::ofstream(chart) << "old chart";
    FaultyDisk disk(c.faults);
    std::vector<std::string> args = {"--start-time", "1700000000", "--save-dir", dir_.string()};
    if (c.plot) args.insert(args.end(), {"--plot", chart});
    args.push_back(script);
    const RunResult r = runReplay(args, "", disk);
    EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err;
    EXPECT_EQ(r.err, c.err.empty() ? "" : "kelvora-replay: " + c.err + "\n") << c.name;
    // A missing log and an empty one both compare as the empty string.
    EXPECT_EQ(exists("log.txt") ? readFile(path("log.txt")) : "", c.log) << c.name;
    // The old chart must be gone exactly when a chart was asked for and the run succeeded; a
    // failed run, or one without --plot, leaves it as it was.
    EXPECT_EQ(readFile(chart) == "old chart", c.status != 0 || !c.plot) << c.name;
    // A fault whose call was never made would let its case pass without testing anything, so none
    // may be left over.
    EXPECT_EQ(disk.unfired(), std::vector<std::string>{}) << c.name << ": never failed";
  }
}

TEST(Wheel, FollowsItsDefinition) {
  // SplitMix64 from seed 0, as published with the generator.
  FairWheel raw(0);
  EXPECT_EQ(raw.next(), 0xE220A8397B1DCDAFu);
  EXPECT_EQ(raw.next(), 0x6E789E6AA1B965F4u);
  EXPECT_EQ(raw.next(), 0x06C45D188009454Fu);
  // Spins are those values mod 37.
  FairWheel wheel(0);
  // A second wheel from the same seed, because the calls to next() above have moved the first one
  // on. These three spins are the three values above taken mod 37.
  EXPECT_EQ(wheel.spin(), 33);
  EXPECT_EQ(wheel.spin(), 27);
  EXPECT_EQ(wheel.spin(), 6);
  std::set<int> seen;
  for (int k = 0; k < 2000; ++k) {
    const int n = wheel.spin();
    ASSERT_GE(n, 0);
    ASSERT_LE(n, 36);
    seen.insert(n);
  }
  // The seed is fixed, so the loop sees the same 2000 spins on each run, and all 37 numbers must
  // be among them.
  EXPECT_EQ(seen.size(), 37u);
}

TEST(Wheel, TheSeedChoosesTheSpins) {
  auto spins = [](const std::string& seed) {
    std::vector<std::string> inputs;
    for (const Record& rec : records(runReplay({"--random", "30", "--wheel-seed", seed,
                                                "--start-time", "1700000000", "--jsonl"})
                                         .out))
      inputs.push_back(rec.text("input"));
    return inputs;
  };
  // The first spin of a wheel from seed 0, as in the test above, which ties the option to the seed
  // the wheel is given.
  EXPECT_EQ(spins("0").front(), "33");
  EXPECT_EQ(spins("12345"), spins("12345"));
  EXPECT_NE(spins("12345"), spins("12346"));
}

}  // namespace
}  // namespace kelvora::replay::testing
