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

class EngineInput {
 public:
  // Each acts only on a control of this engine that takes input at that
  // moment (a click needs it visible and enabled, a change needs it enabled)
  // and, for a change, only when the value really changes; what it does runs
  // as one event. True if it acted; false, with nothing done, for a control
  // of another engine.
  virtual bool userClick(const PushButton& button) = 0;
  virtual bool userSelect(const ComboBox& box, int itemIndex) = 0;
  virtual bool userSetPosition(const TrackBar& bar, int position) = 0;
  virtual bool userSetChecked(const CheckBox& box, bool checked) = 0;
  virtual bool userSetValue(const SpinEdit& edit, int value) = 0;
  // A click on the table cell of a number (FlatButton0..36).
  virtual bool userClickNumber(int number) = 0;

 protected:
  // A host never owns the engine through this.
  ~EngineInput() = default;
};

}  // namespace kelvora
