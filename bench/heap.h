// SPDX-License-Identifier: GPL-3.0-or-later
// The heap the benchmarks' process holds, counted by its global allocation
// functions (bench/heap.cpp replaces them), and one kelvora-replay run measured by it.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace benchmark {
class State;
}

namespace kelvora::bench {

// Bytes allocated and not yet freed.
int64_t liveHeapBytes();
// Starts a new peak from the bytes live now.
void resetHeapPeak();
// The most bytes live at once since resetHeapPeak.
int64_t heapPeakBytes();

// Runs kelvora-replay's command line once in this process and returns how far
// the heap grew at its peak; nothing, with the run's error handed to `state`,
// when it did not exit 0.
std::optional<int64_t> replayPeakHeap(benchmark::State& state, const std::vector<std::string>& args,
                                      std::istream& in, std::ostream& out);

}  // namespace kelvora::bench
