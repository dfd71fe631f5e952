// SPDX-License-Identifier: GPL-3.0-or-later
// The user's hand on the engine, and nothing more: what a host (a view of the
// window, the replay's session, the journal's player) needs to act as the
// user would. A host reads the model through a `const Engine&` and names the
// control it acts on by that const control, which the engine maps to its own
// (a control of another engine is refused).
#pragma once

namespace kelvora {

class CheckBox;
class ComboBox;
class PushButton;
class SpinEdit;
class TrackBar;
struct UserInput;

// What became of a number typed on the keyboard.
enum class TypedEntry {
  Entered,  // entered at once, as a click on its cell
  Waits,    // kept until the lighting run under way is over (Engine::typedWaiting)
  Refused,  // no such number, or its cell takes no click now
};

class EngineInput {
 public:
  // Each acts only on a control of this engine that takes input at that
  // moment (a click needs it visible and enabled, a change needs it enabled)
  // and, for a change, only when the value really changes; what it does runs
  // as one event. True if it acted; false, with nothing done, for a control
  // of another engine, and for any input while an event is under way (a
  // dialog open inside it): events never nest.
  virtual bool userClick(const PushButton& button) = 0;
  virtual bool userSelect(const ComboBox& box, int itemIndex) = 0;
  virtual bool userSetPosition(const TrackBar& bar, int position) = 0;
  virtual bool userSetChecked(const CheckBox& box, bool checked) = 0;
  virtual bool userSetValue(const SpinEdit& edit, int value) = 0;
  // A click on the table cell of a number (FlatButton0..36).
  virtual bool userClickNumber(int number) = 0;
  // A number typed and entered on the keyboard (0 to 36). With the table
  // free, it is a click on its cell; while a lighting run holds the table it
  // waits, behind the numbers typed before it, and each is entered as a
  // click on its cell once the run before it is over.
  virtual TypedEntry userTypeNumber(int number) = 0;
  // An input as the engine told it to its host (EngineHost::inputTaken),
  // entered again: what a session journal's player gives. It acts as the
  // function of its kind does, and is refused alike; true whenever the
  // engine took it, a change that left the value as it was included (the
  // host was told of it all the same). Refused too: a control not of the
  // input's kind, a check other than 0 or 1, a number typed to wait with no
  // lighting run holding the table (it would be a click, not a wait).
  virtual bool userInput(const UserInput& input) = 0;

 protected:
  // A host never owns the engine through this.
  ~EngineInput() = default;
};

}  // namespace kelvora
