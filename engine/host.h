// SPDX-License-Identifier: GPL-3.0-or-later
// What the engine asks of the program around it (the window, the replay tool,
// a test): one interface, handed to the Engine when it is made. Every member
// has an empty default, so a host implements only what it reads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/controls.h"

namespace kelvora {

// The save-file dialog of the numbers log, as the host is to show it.
struct SaveDialog {
  std::string name;
  std::string filter;      // "Notepad file *.txt|*.txt"
  std::string defaultExt;  // "txt"
  std::string fileName;    // offered the next time; set after a choice
};

// Which error reached the event boundary.
enum class ErrorKind {
  // A progression or stake table ran past its last row: the row read as a
  // number is empty ("'' is not a valid integer value").
  TableEnd,
  // Anything else, a failed save of the numbers log among them.
  Other,
};

// A spin scored against the proposal that stood when it was entered, as
// scoredSpin (engine/money.h) makes it.
struct ScoredSpin {
  int number = 0;
  // The proposal was lit as a live bet: Bet_Active was 1 when it was scored
  // and at least one number was lit (a bet on nothing is no bet).
  bool live = false;
  // The spun number was one of the numbers lit when the spin was entered.
  bool hit = false;
  int litCount = 0;  // numbers lit when the spin was entered
  int64_t bet = 0;   // the bet shown then; 0 if the caption held no number
  // What the bet cost and paid at the table; a spin that was no live bet
  // costs and pays nothing.
  int64_t cost = 0;
  int64_t paid = 0;
};

// A user's input that the engine is about to act on: the control takes input
// at that moment. `value` is the item index, position, 0 or 1, or the value
// given (nothing for a click); for a number typed while a run holds the
// table (Typed), the number, and `control` is its cell.
struct UserInput {
  enum class Kind { Click, Select, Position, Check, Value, Typed };
  Kind kind = Kind::Click;
  const Control* control = nullptr;
  int value = 0;
};

// Whether a host hears what happens inside events: every property change
// (controlChanged), and each input and tick as it is taken (inputTaken,
// tickTaken). The window draws from the changes and journals the inputs and
// ticks; a host that reads only the scored spins and the end of each event
// (the replay, a sweep) leaves them off, and the engine then spends nothing on them.
enum class ChangeReports { Off, On };

class EngineHost {
 public:
  virtual ~EngineHost() = default;

  // A property of a control really changed (never told of a value set again).
  // This and inputTaken and tickTaken are told only to a host whose engine
  // was made with ChangeReports::On.
  virtual void controlChanged(const Control&, Property) {}
  // An error reached the event boundary. The failed event has unwound and the
  // input lock, if it was held, is already released.
  virtual void errorReported(const std::string& /*message*/, ErrorKind) {}
  // The numbers log is to be saved: show the dialog and answer with the chosen
  // path, or nothing when the user cancels. The dialog may be updated.
  virtual std::optional<std::string> chooseSaveFile(SaveDialog&) { return std::nullopt; }
  // A spin was scored. Told before the bet progression moves on, so a
  // progression that then fails does not hide the scored spin.
  virtual void spinScored(const ScoredSpin&) {}
  // One event (a user's input, a timer tick) is done, error or not.
  virtual void eventDone() {}
  // A user's input or a timer's tick is about to run, at `nowMs` of the
  // scheduler: told before anything of it happens, so that a journal can
  // keep it first. `nowMs` is read once, before the host is told, and is the
  // time the event runs at (its draws come from that second), however long
  // the host takes. A typed number entered at its turn is no input of that
  // moment: it runs as the end of the event that freed the table, untold.
  virtual void inputTaken(const UserInput&, int64_t /*nowMs*/) {}
  virtual void tickTaken(const Timer&, int64_t /*nowMs*/) {}

  // A host that wants nothing.
  static EngineHost& none();
};

}  // namespace kelvora
