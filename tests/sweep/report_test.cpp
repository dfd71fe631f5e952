// SPDX-License-Identifier: GPL-3.0-or-later
// What the sweep's report tells: the verdict before the table, a table that
// fits, intervals withheld with their reason, the held-out sessions beside
// the ranked ones, names a player knows, and a chart that explains itself.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "tests/sweep/sweep_fixture.h"
#include "tools/sweep/report.h"

namespace kelvora::sweep::testing {
namespace {

using nlohmann::json;

// getline drops the line ends, so a final newline adds no empty line, and an empty text gives no
// lines at all.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The report's words with its lines joined, as a player reads them.
std::string words(std::string text) {
  // Each newline becomes one space and nothing is collapsed, so a blank line leaves two spaces in
  // a row, and a phrase searched for across it must have both. The length stays the same, so
  // positions still follow the order of the report.
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

// sweep() is for runs that must succeed. The test of bad options calls runSweepArgs directly,
// since it expects status 2.
class SweepReport : public ScratchTest {
 protected:
  RunResult sweep(std::vector<std::string> args) {
    // Added to every run, so two runs that a test compares share their start time and number of
    // jobs.
    args.insert(args.end(), {"--start-time", std::to_string(kStartSeconds), "--jobs", "2"});
    RunResult result = runSweepArgs(args);
    EXPECT_EQ(result.status, 0) << result.err;
    return result;
  }
  const std::vector<std::string> defaultGrid_ = {"--mode",       "all", "--system",       "all",
                                                 "--safe-level", "all", "--fixed-matrix", "all"};
};

TEST_F(SweepReport, TheTableFitsAHundredColumnsUnlessAskedForMore) {
  struct Case {
    const char* name;
    std::vector<std::string> extra;
    size_t widest;        // at most; 0: more than kTableWidth
    std::string heading;  // a heading of the table's second line of headings
  };
  const Case cases[] = {
      {"the default grid", {}, kTableWidth, "95% interval"},
      {"with a held-out part", {"--holdout", "0.5"}, kTableWidth, "net/staked"},
      {"every figure", {"--columns", "all"}, 0, "drawdown"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = defaultGrid_;
    args.insert(args.end(), {"--sessions", "2", "--spins", "200"});
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const RunResult result = sweep(args);
    // Measured over the whole output, so the sentences around the table must keep within the width
    // too. size() counts bytes, so a character outside ASCII would count as more than one.
    size_t widest = 0;
    for (const std::string& line : linesOf(result.out)) widest = std::max(widest, line.size());
    if (c.widest > 0)
      EXPECT_LE(widest, c.widest) << c.name << "\n" << result.out;
    else
      EXPECT_GT(widest, kTableWidth) << c.name;
    // An empty output would also pass the upper limit on the width; the heading shows that a table
    // was printed.
    EXPECT_NE(result.out.find(c.heading), std::string::npos) << c.name << "\n" << result.out;
  }
  // A list names the figures shown, in its order, after the settings.
  const RunResult listed = sweep({"--sessions", "2", "--spins", "200", "--mode", "all", "--columns",
                                  "live_bets,longest_losing_run"});
  const std::vector<std::string> lines = linesOf(listed.out);
  // rfind with position 0 can match only at the start of a line, which makes it a test for a
  // prefix.
  const auto head = std::find_if(lines.begin(), lines.end(),
                                 [](const std::string& l) { return l.rfind("mode", 0) == 0; });
  ASSERT_NE(head, lines.end()) << listed.out;
  // regex_match must cover the whole line, so one more column or a trailing space fails it. These
  // are the lower halves of headings that take two lines.
  EXPECT_TRUE(std::regex_match(*head, std::regex("mode +bets +run"))) << *head;
}

TEST_F(SweepReport, TheVerdictComesFirstAndAFewBetsShowNoIntervalButTheirReason) {
  // 40 spins are 35 live bets a session: one session too few, three enough.
  const RunResult few =
      sweep({"--sessions", "1", "--spins", "40", "--mode", "Smart", "--csv", path("few.csv")});
  EXPECT_NE(few.out.find("35 live bets: too few"), std::string::npos) << few.out;
  // An asterisk anywhere in the output fails this, not only one in the table.
  EXPECT_EQ(few.out.find('*'), std::string::npos) << "no mark without an interval\n" << few.out;
  EXPECT_NE(words(few.out).find("No setting had enough live bets (100)"), std::string::npos)
      << few.out;
  const std::vector<std::string> csv = linesOf(readText(path("few.csv")));
  // The line of headings and the single setting.
  ASSERT_EQ(csv.size(), 2u);
  // Five commas in a row enclose four empty fields: figures that are withheld are left empty, not
  // written as 0, and the mark after them is false.
  EXPECT_NE(csv[1].find(",,,,,false,"), std::string::npos)
      << "no interval, no p-value, no mark: " << csv[1];
  // The option was given as Smart, but the file carries the mode's full name.
  EXPECT_EQ(csv[1].rfind("Smart 2021 (3.2),Martingale,", 0), 0u)
      << "a mode by its name: " << csv[1];

  // 3 x 35 = 105 live bets, just over the 100 that an interval needs.
  const RunResult enough = sweep({"--sessions", "3", "--spins", "40", "--mode", "Smart"});
  EXPECT_EQ(enough.out.find("too few"), std::string::npos) << enough.out;
  const std::string said = words(enough.out);
  // The positions are compared to prove the order: settings and edge, verdict, best setting,
  // table. find returns npos, the largest size_t, for a phrase that is absent, so a missing edge,
  // verdict or best setting fails the comparison that has it on the left.
  const size_t edge = said.find("pause 1000 ms  The edge: on a fair wheel every bet returns 36/37");
  const size_t verdict = said.find("from the wheel's edge");
  EXPECT_LT(edge, verdict) << enough.out;
  const size_t best = said.find("The setting made ");
  const size_t table = said.find("95% interval");
  EXPECT_LT(verdict, best) << enough.out;
  EXPECT_LT(best, table) << enough.out;
  EXPECT_NE(said.find("needed a bankroll of"), std::string::npos) << enough.out;
}

// The README's example: on a fair wheel the best of the first part falls
// back to the edge in the second.
TEST_F(SweepReport, HoldoutRanksOnTheFirstSessionsAndShowsTheOthersBeside) {
  // Two modes, three systems and two Safe Levels make the 12 settings expected below. Both runs
  // must share these arguments for their totals to be comparable.
  const std::vector<std::string> run = {"--sessions",   "80",          "--spins",  "300",
                                        "--mode",       "Smart,Equal", "--system", "all",
                                        "--safe-level", "0-1"};
  std::vector<std::string> args = run;
  args.insert(args.end(), {"--holdout", "0.25", "--jsonl", path("held.jsonl")});
  const RunResult held = sweep(args);
  args = run;
  args.insert(args.end(), {"--jsonl", path("whole.jsonl")});
  sweep(args);
  const std::vector<json> rows = readJsonl(readText(path("held.jsonl")));
  const std::vector<json> whole = readJsonl(readText(path("whole.jsonl")));
  ASSERT_EQ(rows.size(), 12u);
  ASSERT_EQ(whole.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const json& row = rows[i];
    // The fraction given to --holdout is the part to rank on, not the part held out: 0.25 of 80
    // sessions ranks on 20 and leaves 60.
    EXPECT_EQ(row["sessions"], 20);
    EXPECT_EQ(row["holdout_sessions"], 60);
    if (i > 0) {
      EXPECT_GE(rows[i - 1]["net_per_unit_staked"].get<double>(),
                row["net_per_unit_staked"].get<double>())
          << "ranked on the first part";
    }
    // The two parts are the whole run's sessions, cut in two.
    const auto same = std::find_if(whole.begin(), whole.end(), [&](const json& w) {
      // The whole run is sorted by its own results, so its rows need not line up with these. Mode,
      // system and Safe Level are all that this grid varies, so together they pick out one row.
      return w["mode"] == row["mode"] && w["system"] == row["system"] &&
             w["safe_level"] == row["safe_level"];
    });
    ASSERT_NE(same, whole.end());
    // Only totals can be checked this way, and exactly, as integers. Ratios and intervals of the
    // two parts do not add up to those of the whole.
    for (const char* figure : {"staked", "net_total", "live_bets", "spins"})
      EXPECT_EQ(row[figure].get<int64_t>() + row[std::string("holdout_") + figure].get<int64_t>(),
                (*same)[figure].get<int64_t>())
          << figure;
  }
  const json& best = rows.front();
  // A profit over 20 sessions is chance, as the held-out interval around -1/37 then shows.
  // Changing the grid, the counts or the start time can therefore fail these lines with the report
  // itself unchanged.
  EXPECT_GT(best["net_per_unit_staked"].get<double>(), 0) << best.dump();
  EXPECT_LE(best["holdout_net_per_unit_staked_low"].get<double>(), -1.0 / 37) << best.dump();
  EXPECT_GE(best["holdout_net_per_unit_staked_high"].get<double>(), -1.0 / 37) << best.dump();
  // Searched in the joined text because the report may break the sentence across lines.
  EXPECT_NE(words(held.out).find("Ranked on the first 20 sessions, it made "), std::string::npos)
      << held.out;
}

TEST_F(SweepReport, ABadHoldoutOrColumnsIsOneLineNamingItWithNothingWritten) {
  struct Case {
    std::vector<std::string> args;
    // Only the start of the message, after the program's name, so the rest of the line may be
    // reworded freely.
    std::string message;
  };
  // The fractions near the ends are valid in themselves but leave one part empty out of 10
  // sessions: 0.01 gives 0.1, which comes out as none to rank on, and 0.99 gives 9.9, which comes
  // out as all 10. Both messages depend on the 10 sessions added in the loop.
  const Case cases[] = {
      {{"--holdout", "0"}, "--holdout takes a fraction between 0 and 1"},
      {{"--holdout", "1"}, "--holdout takes a fraction between 0 and 1"},
      {{"--holdout", "1.5"}, "--holdout takes a fraction between 0 and 1"},
      {{"--holdout", "-0.5"}, "--holdout takes a fraction between 0 and 1"},
      {{"--holdout", "half"}, "--holdout takes a fraction between 0 and 1"},
      {{"--holdout", "nan"}, "--holdout takes a fraction between 0 and 1"},
      {{"--holdout", "0.5x"}, "--holdout takes a fraction between 0 and 1"},
      {{"--holdout", "0.01"}, "--holdout 0.01 of 10 sessions leaves none to rank the settings on"},
      {{"--holdout", "0.99"}, "--holdout 0.99 of 10 sessions leaves none held out"},
      {{"--columns", "luck"}, "--columns luck: \"luck\" names no figure of the table"},
      {{"--columns", "ahead_share,,live_bets"}, "--columns ahead_share,,live_bets: \"\" names"},
      {{"--columns", "holdout_interval"}, "--columns holdout_interval: \"holdout_interval\" needs"},
      {{"--columns", "live_bets,live_bets"},
       "--columns live_bets,live_bets: \"live_bets\" is given"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    // --csv gives the run something to write, without which the check for an empty directory would
    // prove little.
    args.insert(args.end(), {"--sessions", "10", "--spins", "20", "--start-time",
                             std::to_string(kStartSeconds), "--csv", path("out.csv")});
    const RunResult result = runSweepArgs(args);
    const std::string name = ::testing::PrintToString(c.args);
    EXPECT_EQ(result.status, 2) << name;
    EXPECT_EQ(result.err.rfind("kelvora-sweep: " + c.message, 0), 0u) << name << "\n" << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << name << result.err;
    EXPECT_EQ(result.out, "") << name;
    // Looks at the whole scratch directory, so a temporary or partial file under another name is
    // caught as well.
    EXPECT_EQ(files(), std::vector<std::string>{}) << name << ": nothing is written";
  }
}

TEST_F(SweepReport, TheChartHasItsAxesItsEdgeAndItsFooterInside) {
  struct Case {
    const char* name;
    std::vector<std::string> grid;
    std::string says;
  };
  // One case on each side of the limit of 300: 4 modes, which are all drawn, and 30 bets at 11
  // Safe Levels, 330 settings, which are cut.
  const Case cases[] = {
      {"every setting", {"--mode", "all"}, "Every setting is drawn (4)."},
      {"more than it draws",
       {"--safe-level", "all", "--initial-bet", "1-30"},
       "Drawn: the first 300 of 330 settings as sorted (at most 300)."},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.grid;
    args.insert(args.end(), {"--sessions", "2", "--spins", "100", "--plot", path("chart.svg")});
    sweep(args);
    const std::string svg = readText(path("chart.svg"));
    EXPECT_NE(svg.find(c.says), std::string::npos) << c.name;
    // -1/37 is -0.02703, shown to two decimals as a percentage.
    EXPECT_NE(svg.find(">the wheel's edge -2.70%</text>"), std::string::npos) << c.name;
    EXPECT_NE(svg.find(">net per unit staked</text>"), std::string::npos) << c.name;
    EXPECT_NE(svg.find(">net result a session (units of the bet)</text>"), std::string::npos);
    // Ticks on both axes: percentages on the left, whole numbers on the right.
    EXPECT_TRUE(std::regex_search(svg, std::regex(">-?[0-9.]+%</text>"))) << c.name;
    // Both patterns start at the closing bracket of the tag, so the label of the edge, whose
    // percentage comes after words, cannot pass for a tick. The comma allows for thousands
    // separators.
    EXPECT_TRUE(std::regex_search(svg, std::regex("text-anchor=\"middle\">-?[0-9,]+</text>")))
        << c.name;
    // Every text lies inside the picture.
    std::smatch size;
    // Takes the first width and height in the file as the picture's own. It is an ASSERT because
    // size[2] below is meaningless without a match, and the match refers into svg, which must
    // outlive it.
    ASSERT_TRUE(
        std::regex_search(svg, size, std::regex("width=\"([0-9.]+)\" height=\"([0-9.]+)\"")));
    const double height = std::stod(size[2].str());
    // A named object, since sregex_iterator keeps a pointer to the regex for as long as it runs.
    // Only texts whose attributes begin with x and then y, both without a minus sign, are matched.
    const std::regex text("<text x=\"([0-9.]+)\" y=\"([0-9.]+)\"");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator();
         ++it)
      EXPECT_LT(std::stod((*it)[2].str()), height) << c.name << ": " << (*it)[0];
  }
}

}  // namespace
}  // namespace kelvora::sweep::testing
