// SPDX-License-Identifier: GPL-3.0-or-later
// A soak of kelvora-replay: 1,000,000 random events of every kind (spins,
// undo, reset, every setting, waits and a few saves) through the whole
// command line, the game mode moving through all four modes in turn. Reports
// events per second (items_per_second, on the process's CPU time) and the
// heap the run holds at its peak, with the summary and with JSONL records
// (counted, not kept).
//
// The script is the same on every run: it comes from the replay's own fair
// wheel with a fixed seed, and names the controls and values, not what the
// game modes do with them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "bench/heap.h"
#include "session/fair_wheel.h"
#include "tests/support/scratch_dir.h"

namespace {

constexpr int64_t kEvents = 1'000'000;
// The game mode moves on to the next every this many events.
constexpr int64_t kEventsPerMode = 5'000;
// A save of the numbers log every this many events.
constexpr int64_t kEventsPerSave = 100'000;

// A stream buffer that counts what is written and keeps none of it.
class CountingBuffer : public std::streambuf {
 public:
  int64_t bytes = 0;

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) ++bytes;
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char*, std::streamsize n) override {
    bytes += n;
    return n;
  }
};

std::string soakScript() {
  kelvora::session::FairWheel random(20'240'601);
  auto below = [&random](uint64_t n) { return random.next() % n; };
  auto between = [&below](int low, int high) {
    return std::to_string(low + static_cast<int>(below(static_cast<uint64_t>(high - low + 1))));
  };
  auto pick = [&below](const std::vector<std::string>& items) {
    return items[below(items.size())];
  };
  const std::vector<std::string> settings = {
      "Betting_System", "SafeLevel",   "Fixed_Matrix",      "Initial_Bet",    "Mode3_Reset",
      "Increase_Till",  "Progression", "Sequential_Losses", "Sequential_Wins"};
  std::string script;
  script.reserve(static_cast<size_t>(kEvents) * 8);
  for (int64_t k = 0; k < kEvents; ++k) {
    if (k % kEventsPerMode == 0) {
      script += "set Game_Mode " + std::to_string(k / kEventsPerMode % 4) + "\n";
      continue;
    }
    if (k % kEventsPerSave == kEventsPerSave - 1) {
      script += "save soak.txt\n";
      continue;
    }
    const uint64_t kind = below(100);
    if (kind < 70) {
      script += std::to_string(random.spin()) + "\n";
    } else if (kind < 75) {
      script += "undo\n";
    } else if (kind < 77) {
      script += "reset\n";
    } else if (kind < 92) {
      const std::string setting = pick(settings);
      std::string value;
      if (setting == "Betting_System") value = pick({"Martingale", "Donald", "Blind"});
      if (setting == "SafeLevel") value = between(0, 10);
      if (setting == "Fixed_Matrix") value = between(0, 1);
      if (setting == "Initial_Bet") value = between(1, 100);
      if (setting == "Mode3_Reset") value = pick({"+ OR =", "ONLY +", "Manual"});
      if (setting == "Increase_Till") value = between(9, 35);
      if (setting == "Progression") value = pick({"Double", "+ Init. Bet"});
      if (setting == "Sequential_Losses" || setting == "Sequential_Wins") value = between(1, 20);
      script += "set " + setting + " " + value + "\n";
    } else {
      script += "wait " + between(0, 60'000) + "\n";
    }
  }
  return script;
}

void Soak(benchmark::State& state) {
  // A folder of the run's own for the saves, removed afterwards.
  const kelvora::testing::ScratchDir folder("kelvora-soak");
  const std::string script = soakScript();
  std::vector<std::string> args = {"--start-time", "1700000000", "--save-dir",
                                   folder.path().string(), "-"};
  if (state.range(0) != 0) args.insert(args.begin(), "--jsonl");
  int64_t heapGrowth = 0;
  int64_t outputBytes = 0;
  for (auto _ : state) {
    std::istringstream in(script);
    CountingBuffer counted;
    std::ostream out(&counted);
    const std::optional<int64_t> growth = kelvora::bench::replayPeakHeap(state, args, in, out);
    if (!growth) return;
    heapGrowth = std::max(heapGrowth, *growth);
    outputBytes = counted.bytes;
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
  state.counters["peak_heap_MiB"] = static_cast<double>(heapGrowth) / (1 << 20);
  state.counters["output_MiB"] = static_cast<double>(outputBytes) / (1 << 20);
}
BENCHMARK(Soak)
    ->ArgName("records")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

}  // namespace
