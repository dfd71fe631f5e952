// SPDX-License-Identifier: GPL-3.0-or-later
// --stats: the wheel's statistics of the spins entered, after the summary or
// as the last JSONL record.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "stats/words.h"
#include "tests/replay/replay_fixture.h"

namespace kelvora::replay::testing {
namespace {

using json = nlohmann::ordered_json;  // keeps the keys in their order

// The stats record of a run with --jsonl: the last line, with the others
// checked to be the events' records.
json statsRecord(const std::string& script, std::vector<std::string> args = {}) {
  // The caller's options come first and the fixed ones after them, so "-" ends the command line.
  args.insert(args.end(), {"--jsonl", "--stats", "--start-time", "1700000000", "-"});
  const RunResult r = runReplay(args, script);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = splitLines(r.out);
  // EXPECT_EQ lets the function go on after a failure, so output with no lines has to leave here:
  // lines.back() on an empty vector is undefined. The null returned makes the caller's first at()
  // throw.
  if (lines.empty()) return json();
  for (size_t i = 0; i + 1 < lines.size(); ++i)
    EXPECT_EQ(lines[i].rfind("{\"line\":", 0), 0u) << lines[i];
  const json record = json::parse(lines.back());
  EXPECT_EQ(record.size(), 1u);
  return record.at("stats");
}

std::string summaryWithStats(const std::string& script) {
  const RunResult r = runReplay({"--stats", "--start-time", "1700000000", "-"}, script);
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out;
}

TEST(Stats, CountTheSpinsEnteredAndNotOneTakenBack) {
  // The undo takes back the 5, which leaves 17 17 22. So 5 has no hits, 22 came last, and 17 has
  // one spin after its last hit.
  const json stats = statsRecord("17\n17\n5\nundo\n22\n");
  EXPECT_EQ(stats.at("spins"), 3);
  const json& numbers = stats.at("numbers");
  // The const operator[] used below doesn't check its index, so a wrong size must end the test
  // here.
  ASSERT_EQ(numbers.size(), 37u);
  EXPECT_EQ(numbers[17].at("hits"), 2);
  EXPECT_EQ(numbers[5].at("hits"), 0);
  // A number that never came up has waited for as long as there have been spins, here 3.
  EXPECT_EQ(numbers[5].at("since_seen"), 3);
  EXPECT_EQ(numbers[22].at("hits"), 1);
  EXPECT_EQ(numbers[22].at("since_seen"), 0);
  EXPECT_EQ(numbers[17].at("longest_gap"), 1);
  EXPECT_EQ(stats.at("groups").at("black").at("hits"), 3);  // 17 17 22
  const json& colour = stats.at("runs").at("colour");
  EXPECT_EQ(colour.at("longest").at("black"), 3);
  // An ordered_json object compares its keys in order too, so side must come before length.
  EXPECT_EQ(colour.at("current"), (json{{"side", "black"}, {"length", 3}}));
}

// The record holds what the library finds on the same spins, under keys that
// name each figure; every spin of a fair wheel counted once.
TEST(Stats, TheRecordOfAFairWheelNamesEveryFigure) {
  const RunResult r =
      runReplay({"--jsonl", "--stats", "--random", "2000", "--start-time", "1700000000"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = splitLines(r.out);
  // One record for each of the 2000 spins, then the stats record.
  ASSERT_EQ(lines.size(), 2001u);
  stats::SpinCounts counts;
  // The expected figures are worked out from the inputs the run itself printed, so the checks hold
  // whatever numbers were drawn.
  for (size_t i = 0; i < 2000; ++i) counts.add(std::stoi(Record(lines[i]).text("input")));
  const stats::Figures figures = stats::figuresOf(counts);

  const json stats = json::parse(lines.back()).at("stats");
  std::vector<std::string> keys;
  for (const auto& item : stats.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"spins", "verdict", "verdict_kind", "tests", "power",
                                            "numbers", "groups", "runs"}));
  EXPECT_EQ(stats.at("spins"), 2000);
  EXPECT_EQ(stats.at("verdict"), stats::verdictText(figures));
  // figures.tests is dereferenced without a check: 2000 spins give about 54 a pocket, well over
  // the 5 the test needs.
  EXPECT_EQ(stats.at("verdict_kind"), figures.tests->differs ? "differs" : "chance");
  for (int n = 0; n < 37; ++n)
    EXPECT_EQ(stats.at("numbers")[static_cast<size_t>(n)].at("hits"), counts.hits(n)) << n;

  const json& tests = stats.at("tests");
  EXPECT_EQ(tests.at("correction"), "Holm");
  EXPECT_DOUBLE_EQ(tests.at("pockets").at("chi_squared"), figures.tests->pockets.chiSquared);
  // 37 pockets less one.
  EXPECT_EQ(tests.at("pockets").at("df"), 36);
  // The key finds a test in the record and the id its place in the library's arrays, so both must
  // speak of the same test.
  for (const stats::TestName& test : stats::kTestNames) {
    const json& found = tests.at(std::string(test.key));
    EXPECT_DOUBLE_EQ(found.at("p"), figures.tests->p[static_cast<size_t>(test.id)]) << test.key;
    EXPECT_DOUBLE_EQ(found.at("corrected"), figures.tests->corrected[static_cast<size_t>(test.id)])
        << test.key;
  }
  // Zero is neither red nor black, so the three counts together make up all the spins.
  EXPECT_EQ(tests.at("colour").at("red").get<int64_t>() +
                tests.at("colour").at("black").get<int64_t>() +
                stats.at("groups").at("zero").at("hits").get<int64_t>(),
            2000);
  EXPECT_EQ(stats.at("groups").size(), 17u);
  // This 17 is how many numbers the sector covers; the one above is how many groups there are.
  EXPECT_EQ(stats.at("groups").at("voisins_du_zero").at("size"), 17);
  EXPECT_EQ(stats.at("power").at("spins_for_pocket_at_1_in_35"),
            figures.power.spinsForPocketAt1in35);
  EXPECT_EQ(stats.at("runs").size(), 5u);
}

TEST(Stats, NoSpinsOrFewGiveTheFiguresTheyCanAndWhyNoTest) {
  const json none = statsRecord("wait 10\n");
  EXPECT_EQ(none.at("spins"), 0);
  EXPECT_EQ(none.at("verdict_kind"), "no_spins");
  // at() throws on a missing key, so these checks want the key present with a null value, not left
  // out.
  EXPECT_TRUE(none.at("tests").is_null());
  EXPECT_TRUE(none.at("numbers")[0].at("z").is_null());
  EXPECT_TRUE(none.at("runs").at("dozen").at("current").is_null());

  // One line can hold several spins. 4 spins over 37 pockets are 0.108 each, shown as 0.11, and 5
  // a pocket takes 5 * 37 = 185.
  const json few = statsRecord("1 2 3 0\n");
  EXPECT_EQ(few.at("verdict_kind"), "too_few_spins");
  EXPECT_EQ(few.at("verdict"),
            "Too few spins to test the wheel: 4 spins give 0.11 a pocket, and the test needs 5 "
            "a pocket (185 spins)");
  EXPECT_TRUE(few.at("tests").is_null());
  EXPECT_EQ(few.at("numbers")[3].at("hits"), 1);
  EXPECT_TRUE(few.at("power").at("spins_for_bias_suggested").is_null());

  // The text tells the same, after the summary.
  const std::string text = summaryWithStats("");
  // The searched text runs from the summary's last words over the blank line to the verdict, so it
  // fixes their order as well.
  EXPECT_NE(text.find("is not counted.\n\nStatistics of the 0 spins entered\n"
                      "  No spins yet: nothing to test\n"),
            std::string::npos)
      << text;
}

TEST(Stats, AFileThatIsNotALogIsRefusedByTheReader) {
  // The first line is a good spin, yet nothing may reach the output once the second is refused.
  const RunResult r = runReplay({"--stats", "-"}, "17\nbanana\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("kelvora-replay: line 2: ", 0), 0u) << r.err;
}

// Columns that line up in a terminal, whatever the figures' widths, with
// the verdict right under the heading.
TEST(Stats, TheTextPutsTheVerdictFirstAndLinesUpItsColumns) {
  // Five rounds of all 37 numbers make 185 spins, the fewest that are tested, with every pocket
  // hit exactly 5 times.
  std::string script;
  for (int round = 0; round < 5; ++round)
    for (int n = 0; n < 37; ++n) script += std::to_string(n) + "\n";
  const std::string text = summaryWithStats(script);
  const size_t at = text.find("Statistics of the 185 spins entered\n");
  ASSERT_NE(at, std::string::npos) << text;
  const std::vector<std::string> lines = splitLines(text.substr(at));
  EXPECT_EQ(lines[1], "  Nothing in these 185 spins is more than chance");

  // Counts UTF-8 characters, not bytes, by skipping continuation bytes (10xxxxxx): "é" takes two
  // bytes but counts as one.
  auto columns = [](const std::string& line) {
    size_t count = 0;
    for (char c : line) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
  };
  // Each table: its heading and rows end at the same column (the numbers'
  // and groups'), or their p-values do (the tests').
  for (const char* heading : {"Number ", "Group or sector "}) {
    auto row = std::find_if(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.rfind(heading, 0) == 0; });
    ASSERT_NE(row, lines.end()) << heading;
    const size_t width = columns(*row);
    for (auto it = row + 1; it != lines.end() && !it->empty(); ++it)
      EXPECT_EQ(columns(*it), width) << *it;
  }
  auto tests = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.rfind("Test of a fair wheel", 0) == 0;
  });
  ASSERT_NE(tests, lines.end());
  int rows = 0;
  // Starts at the heading itself, which must line up like the rows below it.
  for (auto it = tests; it != lines.end() && !it->empty() && rows < 8; ++it) {
    if (it->rfind(" ", 0) == 0) continue;  // the hottest pocket's second line
    ++rows;
    // Keeps the fixed positions below inside the line. A figure's last character followed by a
    // blank shows that the column is aligned on the right.
    ASSERT_GT(it->size(), 43u) << *it;
    EXPECT_NE((*it)[29], ' ') << *it;  // p
    EXPECT_EQ((*it)[30], ' ') << *it;
    EXPECT_NE((*it)[40], ' ') << *it;  // corrected
    EXPECT_EQ(it->substr(41, 2), "  ") << *it;
  }
  EXPECT_EQ(rows, 8);  // the heading and the seven tests
}

}  // namespace
}  // namespace kelvora::replay::testing
