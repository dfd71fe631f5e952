// SPDX-License-Identifier: GPL-3.0-or-later
// The wheel's statistics: a numbers log of 800,000 spins counted and its
// figures made (kelvora-replay --stats, and a saved log opened in the
// window), and one spin more on a long session (the statistics window
// following the session). Counted on the process's CPU time.
#include <benchmark/benchmark.h>

#include "engine/controls.h"
#include "session/fair_wheel.h"
#include "stats/counts.h"
#include "stats/figures.h"

namespace {

constexpr int kLogSpins = 800'000;

void StatsOfALog(benchmark::State& state) {
  kelvora::ControlRegistry registry;
  kelvora::NumberList log{registry, "NumbersList", {}, {}, false};
  kelvora::session::FairWheel wheel(7);
  for (int i = 0; i < kLogSpins; ++i) log.appendNumber(wheel.spin());
  for (auto _ : state) {
    const kelvora::stats::Figures figures =
        kelvora::stats::figuresOf(kelvora::stats::countsOf(log));
    benchmark::DoNotOptimize(figures);
  }
  state.SetItemsProcessed(state.iterations() * kLogSpins);
}
BENCHMARK(StatsOfALog)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// One more spin counted on a session of `spins`, and every figure made again.
void StatsFollowOneSpin(benchmark::State& state) {
  kelvora::session::FairWheel wheel(9);
  kelvora::stats::SpinCounts counts;
  for (int64_t i = 0; i < state.range(0); ++i) counts.add(wheel.spin());
  for (auto _ : state) {
    counts.add(wheel.spin());
    const kelvora::stats::Figures figures = kelvora::stats::figuresOf(counts);
    benchmark::DoNotOptimize(figures);
  }
}
BENCHMARK(StatsFollowOneSpin)
    ->ArgName("spins")
    ->Arg(1'000)
    ->Arg(800'000)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();

}  // namespace
