// kelvora-replay on a fair wheel: a 1,000,000-spin session in the first game
// mode with default settings, with and without Fixed Matrix, as the command
// line runs it. Reports spins per second (items_per_second) and the heap the
// session holds at its peak, per spin: NumbersList must keep one line (one
// std::string) per spin, and nothing else may grow with the session. The rate
// is counted on the process's CPU time, so other work on the machine does not
// lower it.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "tools/replay/command.h"

namespace {

// Live heap bytes and their peak, counted by the global allocation functions below.
std::atomic<int64_t> liveBytes{0};
std::atomic<int64_t> peakBytes{0};

void* allocate(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (!p) throw std::bad_alloc();
  const int64_t live =
      liveBytes.fetch_add(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed) +
      static_cast<int64_t>(malloc_usable_size(p));
  int64_t peak = peakBytes.load(std::memory_order_relaxed);
  while (live > peak && !peakBytes.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
  }
  return p;
}

void release(void* p) {
  if (!p) return;
  liveBytes.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
  std::free(p);
}

constexpr int64_t kSpins = 1'000'000;

void RandomSession(benchmark::State& state) {
  std::vector<std::string> args = {"--random", std::to_string(kSpins), "--start-time",
                                   "1700000000"};
  if (state.range(0) != 0) args.insert(args.end(), {"--fixed-matrix", "1"});
  int64_t heapGrowth = 0;
  for (auto _ : state) {
    std::istringstream in;
    std::ostringstream out, err;
    const int64_t before = liveBytes.load();
    peakBytes.store(before);
    if (kelvora::replay::runCommandLine(args, in, out, err, 0) != 0) {
      state.SkipWithError(err.str().c_str());
      return;
    }
    heapGrowth = std::max(heapGrowth, peakBytes.load() - before);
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

void* operator new(std::size_t size) {
  return allocate(size);
}
void* operator new[](std::size_t size) {
  return allocate(size);
}
void operator delete(void* p) noexcept {
  release(p);
}
void operator delete[](void* p) noexcept {
  release(p);
}
void operator delete(void* p, std::size_t) noexcept {
  release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  release(p);
}

BENCHMARK_MAIN();
