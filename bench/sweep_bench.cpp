// SPDX-License-Identifier: GPL-3.0-or-later
// kelvora-sweep against kelvora-replay and against itself:
// - one setting, one random session on one core, beside kelvora-replay on
//   the same spins (process CPU time; the rates should be within 10%);
// - a sweep of four settings on 1 and 2 jobs (wall time: the speed-up);
// - a slice of the full default grid (all modes, systems, Safe Levels and
//   Fixed Matrix: 264 settings) on 2 jobs, four sessions of 1,000 spins per
//   setting, to estimate the full grid over 1,000 sessions;
// - a long log cut by --session-spins into sessions of 10 spins, beside the
//   same log played as one session: what a session's set-up costs;
// - the heap of a sweep at its peak, for 20 and 80 sessions of 2,000 to
//   200,000 spins on 2 and 8 jobs: it grows with the sessions by a few
//   numbers each and with the jobs by the sessions under way, never with the
//   spins.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/heap.h"
#include "engine/file_system.h"
#include "session/fair_wheel.h"
#include "tests/support/scratch_dir.h"
#include "tools/replay/command.h"
#include "tools/sweep/command.h"

namespace {

constexpr int64_t kStartSeconds = 1'700'000'000;

bool sweep(benchmark::State& state, const std::vector<std::string>& args) {
  std::ostringstream out, err;
  kelvora::StandardFileSystem disk;
  if (kelvora::sweep::runSweep(args, out, err, kStartSeconds, false, disk) != 0) {
    state.SkipWithError(err.str().c_str());
    return false;
  }
  benchmark::DoNotOptimize(out.str());
  return true;
}

constexpr int64_t kOneSessionSpins = 200'000;

void SweepOneSetting(benchmark::State& state) {
  const std::vector<std::string> args = {
      "--sessions",   "1", "--spins",      std::to_string(kOneSessionSpins),
      "--wheel-seed", "3", "--start-time", std::to_string(kStartSeconds),
      "--jobs",       "1"};
  for (auto _ : state)
    if (!sweep(state, args)) return;
  state.SetItemsProcessed(state.iterations() * kOneSessionSpins);
}
BENCHMARK(SweepOneSetting)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void ReplaySameSpins(benchmark::State& state) {
  const std::vector<std::string> args = {
      "--random",     std::to_string(kOneSessionSpins),
      "--wheel-seed", std::to_string(kelvora::session::sessionSeed(3, 1)),
      "--start-time", std::to_string(kStartSeconds)};
  for (auto _ : state) {
    std::istringstream in;
    std::ostringstream out, err;
    if (kelvora::replay::runCommandLine(args, in, out, err, kStartSeconds) != 0) {
      state.SkipWithError(err.str().c_str());
      return;
    }
    benchmark::DoNotOptimize(out.str());
  }
  state.SetItemsProcessed(state.iterations() * kOneSessionSpins);
}
BENCHMARK(ReplaySameSpins)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void SweepJobs(benchmark::State& state) {
  const std::vector<std::string> args = {"--sessions",   "16",
                                         "--spins",      "10000",
                                         "--start-time", std::to_string(kStartSeconds),
                                         "--mode",       "0,1",
                                         "--system",     "Martingale,Donald",
                                         "--jobs",       std::to_string(state.range(0))};
  for (auto _ : state)
    if (!sweep(state, args)) return;
  state.SetItemsProcessed(state.iterations() * 4 * 16 * 10000);
}
BENCHMARK(SweepJobs)->ArgName("jobs")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void DefaultGridSlice(benchmark::State& state) {
  const std::vector<std::string> args = {
      "--sessions",     "4",   "--spins",  "1000", "--start-time", std::to_string(kStartSeconds),
      "--mode",         "all", "--system", "all",  "--safe-level", "all",
      "--fixed-matrix", "all", "--jobs",   "2"};
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!sweep(state, args)) return;
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // The grid's 264 combinations play as 166 settings: "Sequential 3.2" reads
  // neither system, Safe Level nor Fixed Matrix, "TESSARIN-3" no Fixed Matrix.
  state.SetItemsProcessed(state.iterations() * 166 * 4 * 1000);
  // The full grid plays 250 times these sessions.
  state.counters["full_grid_1000x1000_minutes"] =
      250 * seconds / static_cast<double>(state.iterations()) / 60;
}
BENCHMARK(DefaultGridSlice)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// A log of 100,000 spins of the fair wheel, cut into sessions of range(0)
// spins (100,000: the log whole), one setting on one job.
void SweepSessionSpins(benchmark::State& state) {
  constexpr int kSpins = 100'000;
  const kelvora::testing::ScratchDir scratch("kelvora-bench");
  const std::string log = (scratch.path() / "long.txt").string();
  {
    kelvora::session::FairWheel wheel(5);
    std::ofstream out(log);
    for (int i = 0; i < kSpins; ++i) out << wheel.spin() << '\n';
  }
  const std::vector<std::string> args = {"--session-spins",
                                         std::to_string(state.range(0)),
                                         "--start-time",
                                         std::to_string(kStartSeconds),
                                         "--jobs",
                                         "1",
                                         log};
  for (auto _ : state)
    if (!sweep(state, args)) return;
  state.SetItemsProcessed(state.iterations() * kSpins);
}
BENCHMARK(SweepSessionSpins)
    ->ArgName("session_spins")
    ->Arg(10)
    ->Arg(1000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

void SweepHeap(benchmark::State& state) {
  const std::vector<std::string> args = {
      "--sessions",   std::to_string(state.range(0)), "--spins", std::to_string(state.range(1)),
      "--start-time", std::to_string(kStartSeconds),  "--mode",  "0,1",
      "--jobs",       std::to_string(state.range(2))};
  int64_t peak = 0;
  for (auto _ : state) {
    const int64_t before = kelvora::bench::liveHeapBytes();
    kelvora::bench::resetHeapPeak();
    if (!sweep(state, args)) return;
    peak = std::max(peak, kelvora::bench::heapPeakBytes() - before);
  }
  state.counters["peak_heap_KiB"] = static_cast<double>(peak) / 1024;
}
BENCHMARK(SweepHeap)
    ->ArgNames({"sessions", "spins", "jobs"})
    ->Args({20, 2000, 2})
    ->Args({20, 8000, 2})
    ->Args({20, 200000, 2})
    ->Args({80, 2000, 2})
    ->Args({80, 2000, 8})
    ->Args({80, 200000, 8})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
