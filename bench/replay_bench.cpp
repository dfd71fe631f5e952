// SPDX-License-Identifier: GPL-3.0-or-later
// kelvora-replay on a fair wheel: a 1,000,000-spin session in the first game
// mode with default settings, with and without Fixed Matrix, as the command
// line runs it. Reports spins per second (items_per_second) and the heap the
// session holds at its peak, per spin: NumbersList keeps one byte a spin, and
// nothing else may grow with the session. The rate is counted on the
// process's CPU time, so other work on the machine does not lower it. Beside
// it, the same spins' unavoidable work in a bare loop (BareSpinLoop).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "bench/heap.h"
#include "engine/random.h"
#include "session/fair_wheel.h"

namespace {

constexpr int64_t kSpins = 1'000'000;

void RandomSession(benchmark::State& state) {
  std::vector<std::string> args = {"--random", std::to_string(kSpins), "--start-time",
                                   "1700000000"};
  if (state.range(0) != 0) args.insert(args.end(), {"--fixed-matrix", "1"});
  int64_t heapGrowth = 0;
  for (auto _ : state) {
    std::istringstream in;
    std::ostringstream out;
    const std::optional<int64_t> growth = kelvora::bench::replayPeakHeap(state, args, in, out);
    if (!growth) return;
    heapGrowth = std::max(heapGrowth, *growth);
    benchmark::DoNotOptimize(out.str());
  }
  state.SetItemsProcessed(state.iterations() * kSpins);
  state.counters["peak_heap_MiB"] = static_cast<double>(heapGrowth) / (1 << 20);
  state.counters["heap_B_per_spin"] = static_cast<double>(heapGrowth) / kSpins;
}
BENCHMARK(RandomSession)
    ->ArgName("fixed_matrix")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

// The work a spin cannot do without, in a bare loop beside RandomSession:
// a wheel draw, the spin scored against 18 numbers, a progression step, and
// the 19 ticks of a lighting run, each reseeding the generator and drawing
// its interval, the first 18 drawing a number out of the pool. What the
// engine spends beyond this is the price of its model.
void BareSpinLoop(benchmark::State& state) {
  int64_t totalSpins = 0;
  for (auto _ : state) {
    kelvora::session::FairWheel wheel(0);
    kelvora::RandomSource random;
    uint64_t lit = 0;
    int row = 0;
    int64_t netResult = 0;
    int64_t ms = 1'700'000'000'000;
    for (int64_t spin = 0; spin < kSpins; ++spin) {
      const int number = wheel.spin();
      const bool hit = ((lit >> number) & 1) != 0;
      netResult += (hit ? 36 : 0) - 18;
      row = hit ? 0 : std::min(row + 1, 20);
      std::array<uint8_t, 37> pool;
      for (uint8_t n = 0; n < 37; ++n) pool[n] = n;
      int left = 37;
      lit = 0;
      for (int tick = 1; tick <= 19; ++tick) {
        random.seed(static_cast<uint32_t>(ms / 1000));
        const uint32_t interval = random.draw() % 250;
        ms += interval < 100 ? 150 : interval;
        if (tick > 18) break;
        const auto i = static_cast<size_t>(random.draw() % static_cast<uint32_t>(left));
        lit |= uint64_t{1} << pool[i];
        std::copy(pool.begin() + static_cast<std::ptrdiff_t>(i) + 1, pool.begin() + left,
                  pool.begin() + static_cast<std::ptrdiff_t>(i));
        --left;
      }
      ms += 1000;
    }
    benchmark::DoNotOptimize(netResult);
    benchmark::DoNotOptimize(row);
    totalSpins += kSpins;
  }
  state.SetItemsProcessed(totalSpins);
}
BENCHMARK(BareSpinLoop)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
