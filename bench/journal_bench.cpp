// SPDX-License-Identifier: GPL-3.0-or-later
// The session journal: what keeping one input costs (a line written whole and
// flushed to the disk, in the folder given by KELVORA_BENCH_DIR, default the
// system's temporary folder), and how long rebuilding a 10,000-spin session
// from its journal takes (read, checked, played on the engine on virtual
// time, as the window's resume does before it makes its views).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/engine.h"
#include "session/fair_wheel.h"
#include "session/journal.h"
#include "session/journal_file.h"
#include "session/journal_player.h"
#include "tests/support/scratch_dir.h"

namespace {

using namespace kelvora;
using namespace kelvora::session;

constexpr int64_t kStartMs = 1'700'000'000'000;

void KeepOneInput(benchmark::State& state) {
  const char* base = std::getenv("KELVORA_BENCH_DIR");
  const kelvora::testing::ScratchDir scratch(
      "kelvora-bench", base ? std::filesystem::path(base) : std::filesystem::temp_directory_path());
  const std::string folder = scratch.path().string();
  {
    const std::unique_ptr<JournalWriter> writer = JournalWriter::create(folder, kStartMs);
    JournalLine line;
    line.ms = kStartMs;
    line.name = "FlatButton17";
    for (auto _ : state) {
      ++line.ms;
      if (!writer->append(line)) state.SkipWithError(writer->error().c_str());
    }
  }
}
BENCHMARK(KeepOneInput)->UseRealTime()->Unit(benchmark::kMicrosecond);

// A session of `spins` fair-wheel spins a second after each run ends, kept as
// the window keeps it.
std::string journalOf(int spins) {
  struct Keeper : EngineHost {
    std::string text = headerLine(kStartMs);
    void inputTaken(const UserInput& input, int64_t ms) override {
      text += formatLine(inputLine(input, ms));
    }
    void tickTaken(const Timer& timer, int64_t ms) override {
      text += formatLine(tickLine(timer, ms));
    }
  } keeper;
  VirtualScheduler clock(kStartMs);
  Engine engine(clock, keeper, ChangeReports::On);
  engine.setStatusRefresh(StatusRefresh::AfterEachEvent);
  session::FairWheel wheel(1);
  for (int i = 0; i < spins; ++i) {
    engine.userClickNumber(wheel.spin());
    while (engine.inputLocked() && clock.runNext(clock.nowMs() + 3'600'000)) {
    }
    clock.advanceBy(1000);
  }
  return keeper.text;
}

void ResumeSession(benchmark::State& state) {
  const std::string text = journalOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const Journal journal = readJournal(text);
    VirtualScheduler clock(journal.startMs);
    Engine engine(clock);
    engine.setStatusRefresh(StatusRefresh::AfterEachEvent);
    JournalPlayer player(engine, clock, journal.lines);
    if (!player.playAll()) state.SkipWithError(player.problem().c_str());
    benchmark::DoNotOptimize(engine.Spin_Count);
  }
  state.counters["journal_MiB"] = static_cast<double>(text.size()) / (1 << 20);
}
BENCHMARK(ResumeSession)->Arg(10'000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
