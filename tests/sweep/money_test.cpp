// SPDX-License-Identifier: GPL-3.0-or-later
// kelvora-sweep's money figures: the gambler's ruin of flat bets, the same
// figures as the risk estimate for the same settings, and shards that give
// them as the whole run does.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "session/risk.h"
#include "tests/sweep/sweep_fixture.h"

namespace kelvora::sweep::testing {
namespace {

using nlohmann::json;

class SweepMoney : public ScratchTest {
 protected:
  // The JSONL rows of a sweep of `args` on the money settings of flat bets
  // of 18 x 1 ("Smart 2021", Safe Level 0, Donald held at a table maximum of 1).
  std::vector<json> sweep(std::vector<std::string> args) {
    args.insert(args.end(),
                {"--mode", "0", "--system", "Donald", "--safe-level", "0", "--table-max", "1",
                 "--at-max", "stay", "--start-time", std::to_string(kStartSeconds), "--jobs", "2",
                 "--jsonl", path("figures.jsonl")});
    const RunResult result = runSweepArgs(args);
    EXPECT_EQ(result.status, 0) << result.err;
    std::vector<json> rows;
    std::istringstream in(readText(path("figures.jsonl")));
    for (std::string line; std::getline(in, line);) rows.push_back(json::parse(line));
    return rows;
  }
};

// From a bankroll of a bets to a take-profit of b bets, flat bets on 18
// numbers are the gambler's ruin at p = 18/37: P(goal) = (1 - r^a) / (1 - r^(a+b)),
// r = 19/18 (a = b = 20: 25.33%; a = b = 50: 6.28%).
TEST_F(SweepMoney, FlatBetsReachTheGoalAsTheGamblersRuinSays) {
  const std::vector<json> rows =
      sweep({"--sessions", "500", "--spins", "100000", "--bankroll", "360,900", "--take-profit",
             "360,900", "--wheel-seed", "3"});
  ASSERT_EQ(rows.size(), 4u);
  for (const json& row : rows) {
    const int a = row["bankroll"].get<int>() / 18, b = row["take_profit"].get<int>() / 18;
    const double r = 19.0 / 18.0;
    const double goal = (1 - std::pow(r, a)) / (1 - std::pow(r, a + b));
    const std::string name = row.dump();
    EXPECT_LE(row["goal_share_low"].get<double>(), goal) << name;
    EXPECT_GE(row["goal_share_high"].get<double>(), goal) << name;
    EXPECT_DOUBLE_EQ(row["goal_share"].get<double>() + row["ruined_share"].get<double>(), 1.0)
        << name;
    EXPECT_EQ(row["stop_loss_share"], 0.0) << name;
    // Every bet is held at the maximum: the progression comes up to it after
    // a loss from its first row, which a session does many times over.
    EXPECT_GT(row["table_max_hits"].get<int64_t>(), row["sessions"].get<int64_t>()) << name;
    EXPECT_EQ(row["highest_bet"], 1) << name;
  }
  // The classical values, for the record.
  const auto goal = [](int a) {
    return (1 - std::pow(19.0 / 18, a)) / (1 - std::pow(19.0 / 18, 2 * a));
  };
  EXPECT_NEAR(goal(20), 0.2533, 0.00005);
  EXPECT_NEAR(goal(50), 0.0628, 0.00005);
}

// The risk estimate is the sweep's sessions: the same settings, sessions,
// spins, seed and times give the same figures.
TEST_F(SweepMoney, TheRiskEstimateGivesTheSweepsFigures) {
  const std::vector<json> rows =
      sweep({"--sessions", "150", "--spins", "3000", "--bankroll", "540", "--stop-loss", "270",
             "--take-profit", "180", "--wheel-seed", "8"});
  ASSERT_EQ(rows.size(), 1u);
  SettingValues values = settingValues(engineAtStart());
  for (const auto& [name, value] : {std::pair{"Betting_System", int{Engine::kDonald}},
                                    {"Table_Max", 1},
                                    {"At_Max", int{Engine::kStay}},
                                    {"Bankroll", 540},
                                    {"Stop_Loss", 270},
                                    {"Take_Profit", 180}})
    values[indexOf(*findSetting(name))] = value;
  session::RiskRequest request;
  request.settings = values;
  request.sessions = 150;
  request.spins = 3000;
  request.wheelSeed = 8;
  request.startMs = kStartSeconds * 1000;
  request.pauseMs = 1000;
  const std::atomic<bool> never{false};
  const session::MoneyFigures f = session::estimateRisk(request, nullptr, never).figures;
  const json& row = rows[0];
  const auto four = [](double v) { return std::round(v * 10000) / 10000; };
  EXPECT_EQ(row["ruined_share"], four(f.ruined.value));
  EXPECT_EQ(row["goal_share"], four(f.goal.value));
  EXPECT_EQ(row["goal_share_low"], four(f.goal.low));
  EXPECT_EQ(row["stop_loss_share"], four(f.stopLoss.value));
  EXPECT_EQ(row["spins_to_end_mean"], std::round(f.spinsToEndMean * 100) / 100);
  EXPECT_EQ(row["table_max_hits"], f.tableMaxHits);
  // The stop-loss comes before ruin here: a session ends at it first.
  EXPECT_GT(f.stopLoss.value, 0.0);
  EXPECT_EQ(f.ruined.value, 0.0);
}

// Shards of a sweep of the money give the whole run's figures.
TEST_F(SweepMoney, ShardsGiveTheWholeRunsMoneyFigures) {
  const std::vector<std::string> args = {"--sessions",    "12",
                                         "--spins",       "400",
                                         "--bankroll",    "90,180",
                                         "--take-profit", "90",
                                         "--start-time",  std::to_string(kStartSeconds),
                                         "--system",      "Martingale",
                                         "--table-max",   "8"};
  std::vector<std::string> whole = args;
  whole.insert(whole.end(), {"--csv", path("whole.csv")});
  ASSERT_EQ(runSweepArgs(whole).status, 0);
  for (const char* shard : {"1/2", "2/2"}) {
    std::vector<std::string> part = args;
    part.insert(part.end(), {"--shard", shard, "--part", path(std::string("p") + shard[0])});
    ASSERT_EQ(runSweepArgs(part).status, 0) << shard;
  }
  const RunResult merged =
      runSweepArgs({"--merge", path("p2"), path("p1"), "--csv", path("merged.csv")});
  ASSERT_EQ(merged.status, 0) << merged.err;
  EXPECT_EQ(readText(path("merged.csv")), readText(path("whole.csv")));
  EXPECT_NE(readText(path("whole.csv")).find(",table_max_hits\n"), std::string::npos);
}

// Without any of the table and the player's money, the files hold the
// form's settings and the figures they always held, and nothing more.
TEST_F(SweepMoney, WithoutThemTheFilesHoldNoneOfTheirColumns) {
  const RunResult r = runSweepArgs({"--sessions", "2", "--spins", "50", "--start-time",
                                    std::to_string(kStartSeconds), "--csv", path("plain.csv")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string csv = readText(path("plain.csv"));
  const std::string head = csv.substr(0, csv.find('\n'));
  EXPECT_EQ(head.rfind("mode,system,safe_level,fixed_matrix,initial_bet,reset_on,increase_till,"
                       "progression,m_count,w_count,sessions,",
                       0),
            0u)
      << head;
  const std::string columns = "," + head + ",";
  for (const char* name : {"bankroll", "stop_loss", "take_profit", "table_max", "at_max",
                           "ruined_share", "goal_share", "spins_to_end_mean", "table_max_hits"})
    EXPECT_EQ(columns.find(std::string(",") + name + ","), std::string::npos) << name;
  EXPECT_EQ(r.out.find("ruined"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace kelvora::sweep::testing
