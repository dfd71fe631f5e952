// SPDX-License-Identifier: GPL-3.0-or-later
// The risk estimate of one setting over 10,000 random sessions of up to
// 10,000 spins each, on 2 threads (wall time), for three settings:
// - flat bets of 18 from a bankroll of 50 bets to a take-profit of 50
//   (Donald held at a table maximum of 1): sessions of some 1,600 spins;
// - a Martingale from a bankroll of 1,000 to a take-profit of 500, starting
//   over at a table maximum of 512: a player's setting;
// - a bankroll so deep that no session ends before its 10,000th spin: the
//   most a risk estimate can play (10^8 spins).
#include <benchmark/benchmark.h>

#include <atomic>

#include "engine/player_settings.h"
#include "session/risk.h"

namespace {

using kelvora::Engine;
using kelvora::findSetting;
using kelvora::indexOf;

kelvora::SettingValues settingOf(int system, int bankroll, int takeProfit, int tableMax,
                                 int atMax) {
  kelvora::SettingValues values = kelvora::settingValues(kelvora::engineAtStart());
  for (const auto& [name, value] : {std::pair{"Betting_System", system},
                                    {"Bankroll", bankroll},
                                    {"Take_Profit", takeProfit},
                                    {"Table_Max", tableMax},
                                    {"At_Max", atMax}})
    values[indexOf(*findSetting(name))] = value;
  return values;
}

void RiskEstimate(benchmark::State& state) {
  kelvora::session::RiskRequest request;
  switch (state.range(0)) {
    case 0:
      request.settings = settingOf(Engine::kDonald, 18 * 50, 18 * 50, 1, Engine::kStay);
      break;
    case 1:
      request.settings = settingOf(Engine::kMartingale, 1000, 500, 512, Engine::kStartOver);
      break;
    default:
      request.settings = settingOf(Engine::kDonald, 2'000'000'000, 0, 1, Engine::kStay);
      break;
  }
  request.sessions = 10'000;
  request.spins = 10'000;
  request.wheelSeed = 1;
  request.startMs = 1'700'000'000'000;
  request.pauseMs = 1000;
  request.jobs = 2;
  const std::atomic<bool> never{false};
  double spins = 0;
  for (auto _ : state) {
    const kelvora::session::RiskEstimate estimate =
        kelvora::session::estimateRisk(request, nullptr, never);
    spins += estimate.figures.spinsToEndMean * static_cast<double>(estimate.sessionsPlayed);
    benchmark::DoNotOptimize(estimate);
  }
  state.counters["spins"] = benchmark::Counter(spins, benchmark::Counter::kAvgIterations);
  state.counters["spins/s"] = benchmark::Counter(spins, benchmark::Counter::kIsRate);
}
BENCHMARK(RiskEstimate)
    ->ArgName("setting")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
