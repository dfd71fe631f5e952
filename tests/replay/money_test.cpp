// SPDX-License-Identifier: GPL-3.0-or-later
// kelvora-replay with the table and the player's money: the bet held to the
// table maximum by each rule, and a session stopped at the take-profit, the
// stop-loss or ruin, at the spin the records of the same session without
// them say.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <nlohmann/json.hpp>

#include "session/fair_wheel.h"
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

// A session from the settings at start with `changes`, played spin by spin.
class PlayedSession {
 public:
  explicit PlayedSession(std::initializer_list<std::pair<const char*, int>> changes)
      : session_(kStartMs, 1000) {
    SettingValues values = settingValues(engineAtStart());
    for (const auto& [setting, value] : changes) values[indexOf(*findSetting(setting))] = value;
    session_.applyAtStart(values);
  }
  const Engine& engine() const { return session_.engine(); }
  void play(int number) {
    spin_.line = ++line_;
    spin_.value = number;
    spin_.input = spinText(number);
    session_.run(spin_);
  }
  // A number not lit: a lost bet.
  int aMiss() const {
    int n = 0;
    while (engine().actNumber(n)->visible()) ++n;
    return n;
  }
  // A number lit: a won bet.
  int aHit() const {
    int n = 0;
    while (!engine().actNumber(n)->visible()) ++n;
    return n;
  }

 private:
  Session session_;
  Event spin_;
  int64_t line_ = 0;
};

// The bets the engine foresees after losses in a row are those it shows
// when they come, whatever the system and the rule at the maximum.
TEST(TableMax, TheBetsForeseenAfterLossesAreThoseShown) {
  struct Case {
    int system;
    int tableMax;  // 0: none
    int rule;
  };
  const Case cases[] = {
      {Engine::kMartingale, 0, Engine::kStartOver}, {Engine::kMartingale, 8, Engine::kStartOver},
      {Engine::kMartingale, 8, Engine::kStay},      {Engine::kDonald, 3, Engine::kStay},
      {Engine::kDonald, 4, Engine::kStartOver},     {Engine::kBlind, 5, Engine::kStartOver}};
  for (const Case& c : cases) {
    const std::string name =
        std::to_string(c.system) + " " + std::to_string(c.tableMax) + " " + std::to_string(c.rule);
    PlayedSession played(
        {{"Betting_System", c.system}, {"Table_Max", c.tableMax}, {"At_Max", c.rule}});
    const Engine& engine = played.engine();
    for (int i = 0; i < 5; ++i) played.play(i);
    for (int round = 0; round < 3; ++round, played.play(played.aHit())) {
      ASSERT_EQ(engine.Bet_Active, 1) << name;
      const std::vector<Engine::ForeseenBet> foreseen = engine.nextBets(7);
      ASSERT_EQ(foreseen.size(), 8u) << name;
      EXPECT_EQ(engine.Bet.number(), foreseen[0].bet) << name;
      for (size_t k = 1; k < foreseen.size(); ++k) {
        played.play(played.aMiss());
        EXPECT_EQ(engine.Bet.number(), foreseen[k].bet) << name << ", loss " << k;
      }
    }
  }
}

// In "Sequential 3.2" the stake foreseen on each loss, and the numbers it is
// laid on as the sequence grows, are those of the spin when it comes, by each
// rule at the maximum and each reset rule.
TEST(TableMax, TheSequenceForeseenAfterLossesIsWhatPlayShows) {
  struct Case {
    int tableMax;  // 0: none
    int rule;
    int resetOn;
  };
  const Case cases[] = {{0, Engine::kStartOver, Engine::kBackToStart},
                        {2, Engine::kStay, Engine::kBackToStart},
                        {2, Engine::kStartOver, Engine::kAboveStart},
                        {0, Engine::kStartOver, Engine::kManualReset}};
  for (const Case& c : cases) {
    const std::string name =
        std::to_string(c.tableMax) + " " + std::to_string(c.rule) + " " + std::to_string(c.resetOn);
    PlayedSession played({{"Game_Mode", Engine::kSequential},
                          {"Increase_Till", 9},
                          {"Sequential_Losses", 1},
                          {"Table_Max", c.tableMax},
                          {"At_Max", c.rule},
                          {"Mode3_Reset", c.resetOn}});
    const Engine& engine = played.engine();
    for (int i = 0; i < 6; ++i) played.play(i);
    int64_t highest = 0;
    for (int round = 0; round < 6; ++round, played.play(played.aHit())) {
      ASSERT_EQ(engine.Bet_Active, 1) << name;
      // Eight losses fill the sequence, and leave the balance below its
      // start after the hit, so the stake climbs there.
      const std::vector<Engine::ForeseenBet> foreseen = engine.nextBets(8);
      ASSERT_EQ(foreseen.size(), 9u) << name << ", round " << round;
      for (size_t k = 0; k < foreseen.size(); ++k) {
        if (k > 0) played.play(played.aMiss());
        EXPECT_EQ(engine.Bet.number(), foreseen[k].bet) << name << ", loss " << k;
        EXPECT_EQ(std::popcount(engine.Act_Number.shown()), foreseen[k].numbers)
            << name << ", loss " << k;
        highest = std::max(highest, foreseen[k].own);
      }
    }
    EXPECT_GT(highest, 1) << name << ": the stake climbed";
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

// Settings that cannot be played together are refused at their line, with
// nothing played, whether the other value came from an option or a line.
TEST(MoneyStops, ValuesThatDoNotGoTogetherAreRefusedAtTheirLine) {
  struct Case {
    std::vector<std::string> options;
    std::string script;
    std::string says;
  };
  const Case cases[] = {
      {{},
       "set Bankroll 10\nset Stop_Loss 11\n1\n",
       "line 2: Stop_Loss: 11 is more than the bankroll, 10"},
      {{"--stop-loss", "50"},
       "1\nset Bankroll 49\n",
       "line 2: Stop_Loss: 50 is more than the bankroll, 49"},
      {{"--table-max", "20"},
       "1\n2\nset Initial_Bet 21\n",
       "line 3: Table_Max: 20 is below the initial bet, 21"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"--start-time", std::to_string(kStartSeconds), "-"});
    const RunResult r = runReplay(args, c.script);
    EXPECT_EQ(r.status, 2) << c.says;
    EXPECT_EQ(r.out, "") << c.says;
    EXPECT_EQ(r.err, "kelvora-replay: " + c.says + "\n");
  }
}

}  // namespace
}  // namespace kelvora::replay::testing
