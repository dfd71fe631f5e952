// SPDX-License-Identifier: GPL-3.0-or-later
// The sweep's figures against what is known of a fair wheel without it: the
// edge of -1/37 inside every interval, intervals that narrow as one over the
// square root of the live bets, the chance of a run of losses worked out
// exactly, and no finding among hundreds of settings once they are allowed for.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "tests/sweep/sweep_fixture.h"

namespace kelvora::sweep::testing {
namespace {

using nlohmann::json;

// The sanitized build plays far fewer spins: it is many times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

class Reference : public ScratchTest {
 protected:
  std::vector<json> sweep(std::vector<std::string> args, const std::string& name) {
    args.insert(args.end(), {"--start-time", std::to_string(kStartSeconds), "--jobs", "2",
                             "--jsonl", path(name)});
    const RunResult result = runSweepArgs(args);
    EXPECT_EQ(result.status, 0) << result.err;
    table_ = result.out;
    return readJsonl(readText(path(name)));
  }
  std::string table_;
};

TEST_F(Reference, TheEdgeLiesInEveryIntervalAndIntervalsNarrowAsOneOverTheRootOfTheBets) {
  // 20,000 sessions of 1,000 spins, and their first 2,000 (the same seeds):
  // ten times the live bets make an interval sqrt(10) times narrower.
  const std::string many = kSanitized ? "1000" : "20000", few = kSanitized ? "100" : "2000";
  const std::string spins = kSanitized ? "100" : "1000";
  const std::vector<std::string> grid = {"--mode", "Smart,Sequential", "--system",
                                         "Blind",  "--spins",          spins};
  std::vector<std::string> args = grid;
  args.insert(args.end(), {"--sessions", many});
  const std::vector<json> all = sweep(args, "many.jsonl");
  args = grid;
  args.insert(args.end(), {"--sessions", few});
  const std::vector<json> first = sweep(args, "few.jsonl");
  ASSERT_EQ(all.size(), 2u);
  ASSERT_EQ(first.size(), 2u);
  for (const json& row : all) {
    EXPECT_EQ(row["spins"], std::stoll(many) * std::stoll(spins));
    EXPECT_LE(row["net_per_unit_staked_low"].get<double>(), -1.0 / 37) << row.dump();
    EXPECT_GE(row["net_per_unit_staked_high"].get<double>(), -1.0 / 37) << row.dump();
    EXPECT_FALSE(row["differs_from_edge"].get<bool>()) << row.dump();
    const auto same = std::find_if(first.begin(), first.end(),
                                   [&](const json& f) { return f["mode"] == row["mode"]; });
    ASSERT_NE(same, first.end());
    auto halfWidth = [](const json& r) {
      return (r["net_per_unit_staked_high"].get<double>() -
              r["net_per_unit_staked_low"].get<double>()) /
             2;
    };
    const double bets = row["live_bets"].get<double>(),
                 fewBets = (*same)["live_bets"].get<double>();
    // The ratio of the widths against sqrt of the ratio of the bets, within
    // the spread of an estimated standard deviation (a long tail's is rough:
    // on the sanitized build's short sessions too rough to tell, "Sequential
    // 3.2" narrowing 1.7 times for 3.16).
    const double shrink = halfWidth(*same) / halfWidth(row), expected = std::sqrt(bets / fewBets);
    if (!kSanitized) {
      EXPECT_NEAR(shrink / expected, 1.0, 0.25)
          << row["mode"] << ": " << shrink << " for " << expected;
    }
  }
}

// The chance of at least one run of k losses in n bets, each lost with
// chance q: the chance of none, by the length of the run the bets end on.
double chanceOfARun(int k, int n, double q) {
  std::vector<double> endingOn(static_cast<size_t>(k), 0.0);  // runs of 0 to k-1 losses
  endingOn[0] = 1;
  for (int bet = 0; bet < n; ++bet) {
    std::vector<double> next(endingOn.size(), 0.0);
    for (size_t run = 0; run < endingOn.size(); ++run) {
      next[0] += endingOn[run] * (1 - q);
      if (run + 1 < endingOn.size()) next[run + 1] += endingOn[run] * q;
    }
    endingOn = next;
  }
  double none = 0;
  for (double p : endingOn) none += p;
  return 1 - none;
}

TEST_F(Reference, TheShareOfSessionsWithARunOfTenLossesIsTheExactChance) {
  const double exact = chanceOfARun(10, 1000, 19.0 / 37);
  EXPECT_NEAR(exact, 0.462, 0.0005) << "a run of 10 losses in 1,000 bets at 19/37 a loss";
  // 1,005 spins of "Smart 2021 (3.2)" at Safe Level 0 are 1,000 live bets,
  // each on 18 of the 37 numbers ("Blind" never runs off its table, which
  // would hold a bet back); the part holds each session's figures.
  const int sessions = kSanitized ? 300 : 3000;
  const RunResult result = runSweepArgs(
      {"--sessions", std::to_string(sessions), "--spins", "1005", "--mode", "Smart", "--system",
       "Blind", "--wheel-seed", "11", "--start-time", std::to_string(kStartSeconds), "--jobs", "2",
       "--shard", "1/1", "--part", path("part.jsonl")});
  ASSERT_EQ(result.status, 0) << result.err;
  std::istringstream part(readText(path("part.jsonl")));
  std::string line;
  std::getline(part, line);  // the header
  int reached = 0, played = 0;
  while (std::getline(part, line)) {
    const json session = json::parse(line);
    ASSERT_EQ(session[2], 1000) << "live bets: " << line;
    ++played;
    if (session[11].get<int>() >= 10) ++reached;
  }
  ASSERT_EQ(played, sessions);
  const double share = static_cast<double>(reached) / sessions;
  const double error = std::sqrt(exact * (1 - exact) / sessions);
  EXPECT_NEAR(share, exact, 3 * error) << reached << " of " << sessions;
}

TEST_F(Reference, AmongTwoHundredAndSixtyFourSettingsOnAFairWheelTheCorrectedMarkFindsNothing) {
  // Three modes by their own settings (3 systems x 8 Safe Levels x Fixed
  // Matrix where it counts: 48 + 48 + 24) and 144 of "Sequential 3.2"
  // (3 x 2 x 24 of its own), 264 settings that each play differently.
  const std::vector<json> rows = sweep({"--sessions",     kSanitized ? "4" : "20",
                                        "--spins",        kSanitized ? "400" : "1000",
                                        "--wheel-seed",   "264",
                                        "--mode",         "Smart,Equal,TESSARIN-3,Sequential",
                                        "--system",       "all",
                                        "--safe-level",   "0-7",
                                        "--fixed-matrix", "all",
                                        "--reset-on",     "all",
                                        "--progression",  "all",
                                        "--m-count",      "1-24"},
                                       "figures.jsonl");
  ASSERT_EQ(rows.size(), 264u);
  int compared = 0, missed = 0, found = 0;
  for (const json& row : rows) {
    if (row["interval_contains_edge"].is_null()) continue;
    ++compared;
    if (!row["interval_contains_edge"].get<bool>()) ++missed;
    if (row["differs_from_edge"].get<bool>()) ++found;
  }
  EXPECT_GE(compared, kSanitized ? 150 : 250);
  // About one in twenty intervals misses the edge by chance alone, and the
  // corrected mark takes none of them for a finding (had one been found,
  // this seed would be one of the 5% of fair wheels where Holm's errs).
  EXPECT_EQ(found, 0) << missed << " of " << compared << " intervals missed the edge\n" << table_;
  EXPECT_NE(table_.find("none differs from the wheel's edge"), std::string::npos) << table_;
}

}  // namespace
}  // namespace kelvora::sweep::testing
