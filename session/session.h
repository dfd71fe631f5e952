// SPDX-License-Identifier: GPL-3.0-or-later
// One session on the engine and virtual time: the events of a script act as
// the user's hand would, one after another, each at its moment.
//
// Time: the first event happens at the start time; each later one `pause` ms
// after the previous one was done. An event that starts a lighting run is
// done at the tick that ends the run (Enable_Buttons); `wait MS` is done MS
// after it starts; any other event is done when it happens. Timers tick as
// they fall due, between events too; the status labels are refreshed when
// each event is done rather than by their 10 ms timer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/engine.h"
#include "session/script.h"

namespace kelvora::session {

// What one event did, beside the engine's state after it.
struct Outcome {
  bool acted = false;  // the control took the input (hidden or disabled ones do not)
  int64_t doneMs = 0;
  bool failed = false;
  std::string error;                 // the first error raised while the event was done
  bool tableEnd = false;             // a progression or stake table ran out during the event
  std::optional<ScoredSpin> scored;  // the spin the event scored, if it scored one
};

// What a session keeps of its events as they run, as it starts.
struct SessionPlay {
  // Told of every error the engine raises, with its kind (a table end is told
  // apart) and the line of the event that was under way (0 for the changes
  // made at the start).
  using ErrorListener =
      std::function<void(const std::string& message, ErrorKind kind, int64_t line)>;

  bool started_ = false;
  int64_t doneMs_ = 0;
  int64_t line_ = 0;
  Outcome outcome_;
  std::string savePath_;
  ErrorListener listener_;
};

class Session : private EngineHost, private SessionPlay {
 public:
  // `saves` writes the `save` events (kelvora-replay hands in its
  // SaveFolder). A session given none answers every save as cancelled and
  // keeps only the recent lines of its numbers log, so its memory does not
  // grow with its spins (a sweep's sessions).
  Session(int64_t startMs, int64_t pauseMs, std::unique_ptr<FileSystem> saves = nullptr);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Starts over as a new Session(startMs, pauseMs) with the same saves would
  // start (with no error listener), on the same engine (Engine::restart), at
  // a fraction of a new one's cost. Between events only.
  void restart(int64_t startMs, int64_t pauseMs);

  // The model, to read; the session alone acts on it, as the user's hand.
  const Engine& engine() const { return engine_; }

  using SessionPlay::ErrorListener;
  void setErrorListener(ErrorListener listener) { listener_ = std::move(listener); }

  // The settings at the start time, before the first event, entered in the
  // order the game mode needs (enterSettings): they take no time and start
  // no pause.
  void applyAtStart(const SettingValues& values);

  // Runs one event at its moment and returns what it did (valid until the next call).
  const Outcome& run(const Event& event);

 private:
  // EngineHost: the first error of an event is its outcome's; the save
  // dialog answers with the path of the event's `save`.
  void errorReported(const std::string& message, ErrorKind kind) override;
  std::optional<std::string> chooseSaveFile(SaveDialog& dialog) override;
  void spinScored(const ScoredSpin& spin) override;

  bool act(const Event& event);
  // Lets the ticks of a lighting run fall due until the run ends.
  void finishRun();

  VirtualScheduler clock_;
  Engine engine_{clock_, *this};
  EngineInput& hand_ = engine_;
  int64_t pauseMs_;
  bool saves_;
};

// A session of no saves for this thread, started at `startMs` with pauses of
// `pauseMs`: made on the thread's first call, started over (restart) on each
// later one, so that a thread that plays many short sessions (a sweep's, the
// risk estimate's) pays for one engine. Valid until the thread's next call.
Session& threadSession(int64_t startMs, int64_t pauseMs);

}  // namespace kelvora::session
