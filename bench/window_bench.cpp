// SPDX-License-Identifier: GPL-3.0-or-later
// The window's frame time, with and without "Risk…" estimating beside it, on
// Qt's offscreen platform, the estimate on one thread as on a 2-core machine
// (the window takes all cores but one):
// - one frame: the whole form painted;
// - one spin: a cell clicked and its lighting run played to its end on
//   virtual time, the form painted after every tick, as the player sees it.
// The table must stay as quick while an estimate runs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSettings>
#include <memory>

#include "engine/engine.h"
#include "engine/scheduler.h"
#include "session/risk.h"
#include "tests/support/scratch_dir.h"
#include "window/riskwindow.h"
#include "window/unit1.h"

namespace {

constexpr int64_t kStartMs = 1'700'000'000'000;

// The form on virtual time, and an estimate of its settings running beside
// it while asked (started again whenever one ends).
struct Table {
  kelvora::VirtualScheduler clock{kStartMs};
  TForm1 form{clock};
  std::unique_ptr<RiskWindow> risk;
  uint64_t playedBefore = 0;  // by the estimates that ended

  explicit Table(bool estimating) {
    form.show();
    QCoreApplication::processEvents();
    // A bankroll, so that the sessions end as the player's would.
    form.engine().userSetValue(form.engine().Bankroll, 10'000);
    for (int n : {1, 2, 3, 4, 5}) form.engine().userClickNumber(n);
    finishRun();
    if (estimating) risk = std::make_unique<RiskWindow>(nullptr);
    keepEstimating();
  }
  void keepEstimating() {
    if (!risk || risk->running()) return;
    playedBefore += risk->played();
    kelvora::session::RiskRequest request = riskRequestOf(form.engine(), kStartMs);
    request.jobs = 1;
    startRiskEstimate(*risk, form.engine(), request);
  }
  void finishRun() {
    const kelvora::Engine& e = form.engine();
    while (e.inputLocked() && clock.runNext(clock.nowMs() + 10'000)) {
      form.repaint();
      QCoreApplication::processEvents();
    }
  }
  // The sessions the estimates have played so far: that one ran beside the table.
  double played() const { return static_cast<double>(playedBefore + (risk ? risk->played() : 0)); }
  int darkCell() const {
    const kelvora::Engine& e = form.engine();
    for (int n = 0; n < kelvora::kNumbers; ++n)
      if (!e.actNumber(n)->visible() && e.flatButton(n)->visible()) return n;
    return 0;
  }
};

void WindowFrame(benchmark::State& state) {
  Table table(state.range(0) != 0);
  for (auto _ : state) {
    table.form.repaint();
    QCoreApplication::processEvents();
    table.keepEstimating();
  }
  state.counters["sessions_beside"] =
      benchmark::Counter(table.played(), benchmark::Counter::kIsRate);
}
BENCHMARK(WindowFrame)
    ->ArgName("estimating")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

void WindowSpin(benchmark::State& state) {
  Table table(state.range(0) != 0);
  for (auto _ : state) {
    table.form.engine().userClickNumber(table.darkCell());
    table.finishRun();
    // A fresh progression now and then, so that no table runs out.
    if (table.form.engine().Progression_Step > 12)
      table.form.engine().userClick(table.form.engine().Reset_Bets);
    table.keepEstimating();
  }
  state.counters["sessions_beside"] =
      benchmark::Counter(table.played(), benchmark::Counter::kIsRate);
}
BENCHMARK(WindowSpin)
    ->ArgName("estimating")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Nothing the form keeps reaches the real home.
  kelvora::testing::ScratchDir scratch("kelvora-window-bench");
  scratch.holdHomes();
  QApplication app(argc, argv);
  TForm1::prepareApplication(app);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
