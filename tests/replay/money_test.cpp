// SPDX-License-Identifier: GPL-3.0-or-later
// kelvora-replay with the table and the player's money: the bet held to the
// table maximum by each rule, and a session stopped at the take-profit, the
// stop-loss or ruin, at the spin the records of the same session without
// them say.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "tests/replay/replay_fixture.h"

namespace kelvora::replay::testing {
namespace {

using nlohmann::json;

std::vector<json> jsonRecords(const std::string& out) {
  std::vector<json> rows;
  for (const std::string& line : splitLines(out)) rows.push_back(json::parse(line));
  return rows;
}

RunResult randomRun(int spins, std::vector<std::string> options) {
  options.insert(options.end(), {"--random", std::to_string(spins), "--wheel-seed", "21",
                                 "--start-time", std::to_string(kStartSeconds)});
  return runReplay(options);
}

// Each system's row of a bet at step k, in initial bets: Martingale's 2^k,
// Donald's and Blind's k + 1.
int64_t row(const std::string& system, int64_t step) {
  return system == "Martingale" ? int64_t{1} << step : step + 1;
}

// With a table maximum the bet shown never passes it: "stay" shows the
// maximum where the progression's row passes it, "start-over" takes the
// progression back to its first row, so its row never passes it.
TEST(TableMax, EachRuleHoldsTheBetToTheMaximum) {
  struct Case {
    std::string system;
    int initialBet;
    int max;
    std::string rule;
    std::string mode = "0";  // "2": the sequence's stake, doubled as the Martingale's rows
  };
  const Case cases[] = {{"Martingale", 1, 8, "stay"},
                        {"Martingale", 1, 8, "start-over"},
                        {"Martingale", 5, 12, "start-over"},
                        {"Donald", 1, 3, "stay"},
                        {"Donald", 2, 7, "start-over"},
                        {"Blind", 1, 5, "stay"},
                        {"Blind", 1, 5, "start-over"},
                        {"Martingale", 1, 4, "stay", "2"},
                        {"Martingale", 3, 12, "start-over", "2"}};
  for (const Case& c : cases) {
    const std::string name = c.system + " " + std::to_string(c.initialBet) + " " +
                             std::to_string(c.max) + " " + c.rule + " mode " + c.mode;
    const RunResult r = randomRun(3000, {"--jsonl", "--mode", c.mode, "--system", c.system,
                                         "--initial-bet", std::to_string(c.initialBet),
                                         "--table-max", std::to_string(c.max), "--at-max", c.rule});
    ASSERT_EQ(r.status, 0) << name << r.err;
    int atTheMaximum = 0;
    for (const json& record : jsonRecords(r.out)) {
      // Blind climbs on every bet, to the end of its table (an error, as ever).
      if (record["Error"] != nullptr) continue;
      const int64_t bet = std::stoll(record["Bet"].get<std::string>());
      const int64_t wanted = row(c.system, record["Progression_Step"]) * c.initialBet;
      if (c.rule == "stay") {
        EXPECT_EQ(bet, std::min<int64_t>(wanted, c.max)) << name << record.dump();
      } else {
        EXPECT_EQ(bet, wanted) << name << record.dump();
        EXPECT_LE(bet, c.max) << name << record.dump();
      }
      if (wanted > c.max || bet * 2 > c.max) ++atTheMaximum;
    }
    EXPECT_GT(atTheMaximum, 0) << name << ": the session came up to the maximum";
  }
}

// The summary names the table maximum and the times it was reached; with
// none of the values set there is no such line.
TEST(TableMax, TheSummaryCountsTheTimesItWasReached) {
  const RunResult plain = randomRun(400, {});
  EXPECT_EQ(plain.out.find("Table maximum"), std::string::npos);
  EXPECT_EQ(plain.out.find("Stopped"), std::string::npos);
  // Martingale starting over at 4: a start over is a record whose step is 0
  // after a lost live bet (three losses in a row from the first row).
  const RunResult records = randomRun(400, {"--jsonl", "--table-max", "4"});
  int64_t startsOver = 0;
  for (const json& record : jsonRecords(records.out))
    if (record.contains("cost") && record["cost"] > 0 && record["paid"] == 0 &&
        record["Progression_Step"] == 0)
      ++startsOver;
  ASSERT_GT(startsOver, 1);
  const RunResult summary = randomRun(400, {"--table-max", "4"});
  EXPECT_NE(summary.out.find("Table maximum             4  (the progression starts over)\n"
                             "Table maximum reached     " +
                             std::to_string(startsOver) + " times\n"),
            std::string::npos)
      << summary.out;
}

// A session stops after the first event at which its money says so; the
// records until then are those of the same session without the limits.
TEST(MoneyStops, TheSessionStopsWhereTheRecordsWithoutTheLimitsSay) {
  const RunResult free = randomRun(5000, {"--jsonl"});
  ASSERT_EQ(free.status, 0);
  const std::vector<json> all = jsonRecords(free.out);
  struct Case {
    std::vector<std::string> options;
    std::string reason;
    // Whether the session stops after record i (with the next one, if any).
    std::function<bool(const json& now, const json* next)> stops;
  };
  // The net result is carried from the last scored spin.
  std::vector<int64_t> nets;
  for (int64_t net = 0; const json& record : all) nets.push_back(net = record.value("net", net));
  const auto at = [&](const json& record) {
    return nets[static_cast<size_t>(&record - all.data())];
  };
  const Case cases[] = {
      {{"--take-profit", "200"},
       "take-profit",
       [&](const json& r, const json*) { return at(r) >= 200; }},
      {{"--stop-loss", "300"},
       "stop-loss",
       [&](const json& r, const json*) { return at(r) <= -300; }},
      {{"--bankroll", "250"},
       "ruin",
       [&](const json& r, const json* next) {
         return next && next->value("cost", int64_t{0}) > 250 + at(r);
       }},
      // The stop-loss comes before the bankroll runs out.
      {{"--bankroll", "1000", "--stop-loss", "100"},
       "stop-loss",
       [&](const json& r, const json* next) {
         return at(r) <= -100 || (next && next->value("cost", int64_t{0}) > 1000 + at(r));
       }},
  };
  for (const Case& c : cases) {
    const std::string name = ::testing::PrintToString(c.options);
    size_t stop = 0;
    while (stop < all.size() &&
           !c.stops(all[stop], stop + 1 < all.size() ? &all[stop + 1] : nullptr))
      ++stop;
    ASSERT_LT(stop, all.size()) << name << ": the free session comes to it";
    std::vector<std::string> options = c.options;
    options.push_back("--jsonl");
    const std::vector<json> limited = jsonRecords(randomRun(5000, options).out);
    ASSERT_EQ(limited.size(), stop + 2) << name;
    for (size_t i = 0; i <= stop; ++i) EXPECT_EQ(limited[i], all[i]) << name << " record " << i;
    const json& said = limited.back()["stop"];
    EXPECT_EQ(said["line"], all[stop]["line"]) << name;
    EXPECT_EQ(said["spin"], all[stop]["Spin_Count"]) << name;
    EXPECT_EQ(said["reason"], c.reason) << name;
    EXPECT_EQ(said["net"], at(all[stop])) << name;
    // The summary says it in words, at the same spin.
    const RunResult summary = randomRun(5000, c.options);
    EXPECT_NE(summary.out.find("Stopped                   at spin " +
                               std::to_string(all[stop]["Spin_Count"].get<int64_t>()) + ": "),
              std::string::npos)
        << name << summary.out;
  }
}

// A script stops too, at the line that reached the limit, and says which.
TEST(MoneyStops, AScriptStopsAtItsLineAndTheRestIsNotPlayed) {
  // A bankroll set by a line of the script; the stop-loss of 1 is reached at
  // the first lost live bet.
  std::string script = "set Stop_Loss 1\n";
  for (int i = 0; i < 200; ++i) script += std::to_string(i % 37) + "\n";
  const RunResult r =
      runReplay({"--jsonl", "--start-time", std::to_string(kStartSeconds), "-"}, script);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<json> rows = jsonRecords(r.out);
  ASSERT_GE(rows.size(), 3u);
  const json& last = rows[rows.size() - 2];
  EXPECT_LT(last["net"].get<int64_t>(), 0);
  EXPECT_EQ(rows.back()["stop"]["reason"], "stop-loss");
  EXPECT_EQ(rows.back()["stop"]["line"], last["line"]);
  EXPECT_LT(rows.size(), 202u);
}

}  // namespace
}  // namespace kelvora::replay::testing
