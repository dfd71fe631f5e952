// kelvora-replay on a fair wheel: a 1,000,000-spin session in the first game
// mode with default settings, with and without Fixed Matrix, as the command
// line runs it. Reports spins per second (items_per_second) and the heap the
// session holds at its peak, per spin: NumbersList keeps one byte a spin, and
// nothing else may grow with the session. The rate is counted on the
// process's CPU time, so other work on the machine does not lower it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "bench/heap.h"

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

}  // namespace

BENCHMARK_MAIN();
