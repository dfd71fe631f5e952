// One session on the engine and virtual time: the events of a script act as
// the user's hand would, one after another, each at its moment.
//
// Time: the first event happens at the start time; each later one `pause` ms
// after the previous one was done. An event that starts a lighting run is
// done at the tick that ends the run (Enable_Buttons); `wait MS` is done MS
// after it starts; any other event is done when it happens. Timers tick as
// they fall due, between events too, except the window's own refresh
// (ShowValues), which is switched off.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine.h"
#include "script.h"

namespace kelvora::replay {

// What one event did, beside the engine's state after it.
struct Outcome {
  bool acted = false;   // the control took the input (hidden or disabled ones do not)
  bool scored = false;  // a spin that was scored against the proposal (WinCalc ran)
  bool live = false;    // ... against a proposal lit as a live bet (Bet_Active was 1)
  bool hit = false;     // ... and the spun number was one of the lit numbers
  int litCount = 0;     // numbers lit when the spin was entered
  int64_t bet = 0;      // the bet shown when the spin was entered; 0 if the caption is no number
  int64_t doneMs = 0;
  bool failed = false;
  std::string error;  // the first error raised while the event was done
};

class Session {
 public:
  Session(int64_t startMs, int64_t pauseMs);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Engine& engine() { return engine_; }
  const Engine& engine() const { return engine_; }
  VirtualScheduler& clock() { return clock_; }

  // Told of every error the engine raises, with the line of the event that
  // was under way (0 for the changes made at the start).
  using ErrorListener = std::function<void(const std::string& message, int64_t line)>;
  void setErrorListener(ErrorListener listener) { listener_ = std::move(listener); }

  // A change of a setting at the start time, before the first event: it
  // takes no time and starts no pause.
  void applyAtStart(const Event& change);

  // Runs one event at its moment and returns what it did (valid until the next call).
  const Outcome& run(const Event& event);

 private:
  bool act(const Event& event);
  // Lets the ticks of a lighting run fall due until the run ends.
  void finishRun();

  VirtualScheduler clock_;
  Engine engine_{clock_};
  int64_t pauseMs_;
  bool started_ = false;
  int64_t doneMs_ = 0;
  int64_t line_ = 0;
  Outcome outcome_;
  bool scored_ = false;
  bool liveAtScore_ = false;
  std::string savePath_;
  std::array<Control*, 10> settingControls_{};
  ErrorListener listener_;
};

}  // namespace kelvora::replay
