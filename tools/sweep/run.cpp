// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sweep/run.h"

#include <tbb/parallel_pipeline.h>
#include <tbb/task_arena.h>

#include <atomic>
#include <utility>

#include "session/fair_wheel.h"
#include "session/session.h"
#include "session/tally.h"

namespace kelvora::sweep {

namespace {

using session::Event;
using session::EventKind;

std::atomic<int> stopSignal{0};
// A handler may interrupt a thread at any point, so a store that took a lock could wait forever
// for the very thread it interrupted.
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal's handler");

// How often a session looks for a stop: every this many events.
constexpr uint64_t kStopCheck = 4096;

// Plays the events `each` hands out on a session of setting `setting`.
template <typename ForEachEvent>
SessionFigures play(const Plan& plan, size_t setting, ForEachEvent each) {
  session::Session& session = session::threadSession(plan.startMs, plan.pauseMs);
  SessionFigures figures;
  // Set before the setting is applied, so a table end reported while applying it is counted as
  // well.
  session.setErrorListener([&figures](const std::string&, ErrorKind kind, int64_t) {
    if (kind == ErrorKind::TableEnd) ++figures.tableEnds;
  });
  session.applyAtStart(plan.grid.setting(setting));

  session::Tally tally;
  const Engine& engine = session.engine();
  const BetTally& bets = engine.tally();
  // The totals as last seen. They are read after the setting is applied and moved on at each
  // counted bet, so a bet's own figures are differences: a net going from -30 to 5 while the stake
  // goes from 100 to 110 gives addBet(35, 10).
  int64_t liveBets = bets.liveBets(), staked = bets.staked(), net = bets.netResult();
  uint64_t events = 0;
  session::MoneyWatch money;
  each([&](const Event& event) {
    // Giving up here leaves the figures partial, so playTasks must test for a stop again before
    // handing them on.
    if (++events % kStopCheck == 0 && stopRequested()) return false;
    tally.add(event, session.run(event), engine);
    // The player's money ends the session after this event's figures.
    const bool goesOn = !session::moneyLimitsSet(engine) || money.follow(engine);
    // An unchanged count means the event added no live bet, but the money limit may still end the
    // session.
    if (bets.liveBets() == liveBets) return goesOn;
    figures.addBet(bets.netResult() - net, bets.staked() - staked);
    liveBets = bets.liveBets();
    staked = bets.staked();
    net = bets.netResult();
    return goesOn;
  });
  figures.money = money.outcome(engine);
  figures.spins = tally.spinsEntered();
  figures.liveBets = bets.liveBets();
  figures.staked = bets.staked();
  figures.net = bets.netResult();
  figures.highestBet = tally.highestBetShown(engine);
  figures.drawdown = tally.deepestDrawdown();
  return figures;
}

}  // namespace

uint64_t Inputs::sessionsCut(uint64_t spinsEach) const {
  // The division comes first, so spins left over are dropped in each session: 4 sessions of 1000
  // spins cut at 300 give 4 * 3 = 12, not 13. `spinsEach` must not be 0.
  if (random()) return randomSessions * (spins / spinsEach);
  uint64_t sessions = 0;
  for (const session::Script& script : scripts)
    sessions += static_cast<uint64_t>(script.spins()) / spinsEach;
  return sessions;
}

void Inputs::cut(uint64_t spinsEach) {
  // From here on sessions() counts the pieces or wheel states, which are refilled below.
  sessionSpins = spinsEach;
  pieces.clear();
  wheelStates.clear();
  if (random()) {
    wheelStates.reserve(sessionsCut(spinsEach));
    for (uint64_t k = 1; k <= randomSessions; ++k) {
      // Numbered from 1 like the k + 1 in playTask, so cut and whole sessions draw on the same
      // seeds.
      session::FairWheel wheel(session::sessionSeed(wheelSeed, k));
      for (uint64_t piece = 0; piece < spins / spinsEach; ++piece) {
        wheelStates.push_back(wheel.state());
        // Spinning the piece through brings the wheel to the state where the next one starts.
        for (uint64_t i = 0; i < spinsEach; ++i) wheel.spin();
      }
    }
    return;
  }
  pieces.reserve(sessionsCut(spinsEach));
  for (size_t k = 0; k < scripts.size(); ++k) {
    const session::Script& script = scripts[k];
    uint64_t left = static_cast<uint64_t>(script.spins()) / spinsEach;
    if (left == 0) continue;
    pieces.push_back({k, script.startPosition()});
    uint64_t spinsIn = 0;
    for (auto it = script.begin(); it != script.end(); ++it) {
      // Events other than spins never reach the increment, so they pass without lengthening the
      // session.
      if (it->kind != EventKind::Spin || ++spinsIn < spinsEach) continue;
      spinsIn = 0;
      // Leaves before adding a piece that could not be filled: 5 spins cut at 2 start with `left`
      // 2, add a second piece at spin 2 and stop at spin 4.
      if (--left == 0) break;
      pieces.push_back({k, it.position()});
    }
  }
}

SessionFigures playTask(const Plan& plan, uint64_t task) {
  const uint64_t sessions = plan.sessions();
  // With 10 sessions, task 23 is session 3 of setting 2, both from 0. With no sessions there are
  // no tasks, so the division needs a valid task.
  const auto setting = static_cast<size_t>(task / sessions);
  const uint64_t k = task % sessions;
  const Inputs& inputs = plan.inputs;
  if (inputs.sessionSpins > 0 && !inputs.random()) {
    const Inputs::Piece& piece = inputs.pieces[k];
    const session::Script& script = inputs.scripts[piece.script];
    return play(plan, setting, [&](auto&& playEvent) {
      uint64_t spins = 0;
      for (auto it = script.from(piece.at); it != script.end(); ++it) {
        if (!playEvent(*it)) return;
        // Tested after the event is played, so the closing spin belongs to this session.
        if (it->kind == EventKind::Spin && ++spins == inputs.sessionSpins) return;
      }
    });
  }
  if (inputs.sessionSpins > 0) {
    return play(plan, setting, [&](auto&& playEvent) {
      session::playRandomSpins(inputs.sessionSpins, inputs.wheelStates[k], playEvent);
    });
  }
  if (!plan.inputs.random()) {
    const session::Script& script = plan.inputs.scripts[k];
    return play(plan, setting, [&script](auto&& playEvent) {
      for (const Event& event : script)
        if (!playEvent(event)) return;
    });
  }
  const uint64_t seed = session::sessionSeed(plan.inputs.wheelSeed, k + 1);
  return play(plan, setting, [&](auto&& playEvent) {
    session::playRandomSpins(plan.inputs.spins, seed, playEvent);
  });
}

void playTasks(const Plan& plan, uint64_t first, uint64_t end, int jobs,
               const std::function<void(uint64_t, const SessionFigures&)>& sink) {
  // Also keeps `next == end` below reachable, which it would not be from a `first` past `end`.
  if (first >= end) return;
  if (jobs == 1) {
    // One job needs no threads at all.
    for (uint64_t task = first; task < end && !stopRequested(); ++task) {
      const SessionFigures figures = playTask(plan, task);
      // The stop may have come during the session, whose figures are then incomplete.
      if (stopRequested()) return;
      sink(task, figures);
    }
    return;
  }
  using Result = std::pair<uint64_t, SessionFigures>;
  // Needs no atomic: only the first filter touches it, and that one is serial.
  uint64_t next = first;
  tbb::task_arena arena(jobs);
  arena.execute([&] {
    // At most four tasks per job are in flight, so one slow session, which holds back every later
    // result, cannot make them pile up without bound.
    tbb::parallel_pipeline(
        static_cast<size_t>(jobs) * 4,
        tbb::make_filter<void, uint64_t>(tbb::filter_mode::serial_in_order,
                                         [&](tbb::flow_control& control) -> uint64_t {
                                           if (next == end || stopRequested()) {
                                             control.stop();
                                             return 0;
                                           }
                                           return next++;
                                         }) &
            tbb::make_filter<uint64_t, Result>(tbb::filter_mode::parallel,
                                               [&plan](uint64_t task) {
                                                 return Result{task, playTask(plan, task)};
                                               }) &
            tbb::make_filter<Result, void>(tbb::filter_mode::serial_in_order,
                                           [&sink](const Result& result) {
                                             // Tasks already in flight still run through to this
                                             // filter after a stop, so their results are dropped
                                             // here.
                                             if (!stopRequested())
                                               sink(result.first, result.second);
                                           }));
  });
}

void requestStop(int signal) noexcept {
  // Relaxed order is enough, as the number is the whole message and no other data is published
  // with it.
  stopSignal.store(signal, std::memory_order_relaxed);
}

int stopRequested() noexcept {
  return stopSignal.load(std::memory_order_relaxed);
}

}  // namespace kelvora::sweep
