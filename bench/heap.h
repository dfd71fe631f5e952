// The heap the benchmarks' process holds, counted by its global allocation
// functions (bench/heap.cpp replaces them).
#pragma once

#include <cstdint>

namespace kelvora::bench {

// Bytes allocated and not yet freed.
int64_t liveHeapBytes();
// Starts a new peak from the bytes live now.
void resetHeapPeak();
// The most bytes live at once since resetHeapPeak.
int64_t heapPeakBytes();

}  // namespace kelvora::bench
