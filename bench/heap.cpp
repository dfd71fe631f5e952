// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/heap.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <sstream>

#include "tools/replay/command.h"

namespace kelvora::bench {

namespace {

// The global new and delete at the end of the file pass through allocate and release, which keep
// these two counters. Both count malloc_usable_size, not the size asked for, so release can
// subtract what allocate added from the pointer alone.
std::atomic<int64_t> liveBytes{0};
std::atomic<int64_t> peakBytes{0};

}  // namespace

void* allocate(std::size_t size) {
  // malloc(0) may return null, which the next line would take for a failure.
  void* p = std::malloc(size == 0 ? 1 : size);
  if (!p) throw std::bad_alloc();
  const auto bytes = static_cast<int64_t>(malloc_usable_size(p));
  const int64_t live = liveBytes.fetch_add(bytes, std::memory_order_relaxed) + bytes;
  int64_t peak = peakBytes.load(std::memory_order_relaxed);
  // A failed exchange reloads peak: with live 300 and peak 200, another thread's 350 ends the loop
  // and stays.
  while (live > peak && !peakBytes.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
  }
  return p;
}

void release(void* p) {
  if (!p) return;
  // The size must be read before free gives the block up.
  liveBytes.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
  std::free(p);
}

int64_t liveHeapBytes() {
  return liveBytes.load();
}

void resetHeapPeak() {
  peakBytes.store(liveBytes.load());
}

int64_t heapPeakBytes() {
  return peakBytes.load();
}

std::optional<int64_t> replayPeakHeap(benchmark::State& state, const std::vector<std::string>& args,
                                      std::istream& in, std::ostream& out) {
  std::ostringstream err;
  const int64_t before = liveHeapBytes();
  resetHeapPeak();
  if (replay::runCommandLine(args, in, out, err, 0) != 0) {
    state.SkipWithError(err.str().c_str());
    return std::nullopt;
  }
  // Live bytes of 1,000 before and a peak of 1,500 give 500; what the run makes `out` allocate
  // counts too.
  return heapPeakBytes() - before;
}

}  // namespace kelvora::bench

void* operator new(std::size_t size) {
  return kelvora::bench::allocate(size);
}
void* operator new[](std::size_t size) {
  return kelvora::bench::allocate(size);
}
void operator delete(void* p) noexcept {
  kelvora::bench::release(p);
}
void operator delete[](void* p) noexcept {
  kelvora::bench::release(p);
}
void operator delete(void* p, std::size_t) noexcept {
  kelvora::bench::release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  kelvora::bench::release(p);
}
