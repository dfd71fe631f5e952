// SPDX-License-Identifier: GPL-3.0-or-later
// Playing the sessions of a sweep: every setting of the grid on every input,
// on as many threads as asked, the results handed on in a fixed order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "session/script.h"
#include "tools/sweep/figures.h"
#include "tools/sweep/grid.h"

namespace kelvora::sweep {

// Each setting keeps two numbers a session (its net result and drawdown) for
// their percentiles; this many in all keep that within about 800 MB.
inline constexpr uint64_t kMaxSessionsInAll = 50'000'000;

// The sessions each setting plays: the scripts given (one session each), or
// random sessions of the fair wheel, session k seeded with
// session::sessionSeed(wheelSeed, k). Cut (cut()), each script or random
// session gives sessions of `sessionSpins` spins in their order instead.
struct Inputs {
  std::vector<std::string> paths;
  std::vector<session::Script> scripts;
  uint64_t randomSessions = 0;
  uint64_t spins = 0;
  uint64_t wheelSeed = 0;

  // 0: each script or random session is played whole.
  uint64_t sessionSpins = 0;
  // Where each session cut from a script starts: the script, and the walk's
  // position before the session's first event.
  struct Piece {
    size_t script = 0;
    session::Script::Position at;
  };
  std::vector<Piece> pieces;
  // The wheel's state before each session cut from the random sessions.
  std::vector<uint64_t> wheelStates;

  bool random() const { return scripts.empty() && randomSessions > 0; }
  uint64_t sessions() const {
    if (sessionSpins > 0) return random() ? wheelStates.size() : pieces.size();
    return random() ? randomSessions : scripts.size();
  }
  // The sessions of `spins` spins (from 1) that cutting would give: the
  // whole ones each script or random session holds.
  uint64_t sessionsCut(uint64_t spins) const;
  // Cuts every script or random session into sessions of `spins` spins: a
  // session starts at the first event after the last spin of the one before
  // and ends with its own last spin; what follows the last whole session is
  // not played. Call once the scripts are all read (a position points into
  // its script).
  void cut(uint64_t spins);
};

// What every session shares. Task t is session t % sessions of setting
// t / sessions.
struct Plan {
  const Grid& grid;
  const Inputs& inputs;
  int64_t startMs;
  int64_t pauseMs;

  uint64_t sessions() const { return inputs.sessions(); }
  uint64_t tasks() const { return grid.size() * sessions(); }
};

SessionFigures playTask(const Plan& plan, uint64_t task);

// Plays tasks [first, end) on `jobs` threads and hands each result to `sink`
// in the order of the tasks, on one thread at a time. Only a few results per
// thread are held at once. Once a stop is requested, no task starts and no
// result is handed on: the sessions under way give up within a few thousand
// spins, and playTasks returns.
void playTasks(const Plan& plan, uint64_t first, uint64_t end, int jobs,
               const std::function<void(uint64_t task, const SessionFigures&)>& sink);

// Asks the sessions under way to stop, for `signal` (an interrupt's handler
// may call it); 0 withdraws the request.
void requestStop(int signal) noexcept;
// The signal a stop was requested for, or 0.
int stopRequested() noexcept;

}  // namespace kelvora::sweep
