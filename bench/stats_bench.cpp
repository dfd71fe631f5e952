// SPDX-License-Identifier: GPL-3.0-or-later
// The wheel's statistics: a numbers log of 800,000 spins counted and its
// figures made (kelvora-replay --stats); the same log as a file, read as the
// window's "Statistics of a log…" reads it; and one spin more on a long
// session (the statistics window following the session). Counted on the
// process's CPU time.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/controls.h"
#include "engine/engine.h"
#include "engine/file_system.h"
#include "session/fair_wheel.h"
#include "session/script.h"
#include "session/script_text.h"
#include "stats/counts.h"
#include "stats/figures.h"
#include "tests/support/scratch_dir.h"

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

// A saved numbers log of 800,000 spins (one a line, CR LF, as the window
// saves it) from its file to every figure: read, checked line by line, its
// spins taken, counted and the figures made.
void StatsOfALogFile(benchmark::State& state) {
  const kelvora::testing::ScratchDir scratch("kelvora-bench");
  const std::string path = scratch.file("permanence.txt");
  {
    std::string text;
    kelvora::session::FairWheel wheel(7);
    for (int i = 0; i < kLogSpins; ++i) text += std::to_string(wheel.spin()) + "\r\n";
    kelvora::saveFile(path, text, kelvora::standardFileSystem());
  }
  kelvora::VirtualScheduler clock(0);
  const kelvora::Engine engine(clock);
  for (auto _ : state) {
    const std::vector<uint8_t> spins = kelvora::session::spinsOf(kelvora::session::parseScript(
        kelvora::session::readScriptFile(path, kelvora::standardFileSystem()), engine));
    const kelvora::stats::Figures figures =
        kelvora::stats::figuresOf(kelvora::stats::SpinCounts(spins));
    benchmark::DoNotOptimize(figures);
  }
  state.SetItemsProcessed(state.iterations() * kLogSpins);
}
BENCHMARK(StatsOfALogFile)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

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
