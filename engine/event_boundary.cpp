// SPDX-License-Identifier: GPL-3.0-or-later
// The event boundary: every user input and every timer tick runs as one
// event (runEvent; a timer's tick as bindTicks binds it), which reports an
// error to the host, unlocks a window locked for a lighting run, refreshes
// the status labels if they follow events, and tells the host the event is
// done. Events never nest: what comes due inside one waits for its end.
#include <algorithm>

#include "engine/engine.h"

namespace kelvora {

template <typename Event>
void Engine::handle(const Event& event) {
  ++eventDepth_;
  // The message is kept aside only when there is one: an event that ends
  // well (nearly every one) builds no text.
  ErrorKind kind = ErrorKind::Other;
  bool failed = true;
  try {
    event();
    failed = false;
  } catch (const TableEndError& error) {
    failure_.assign(error.what());
    kind = ErrorKind::TableEnd;
  } catch (const std::exception& error) {
    failure_.assign(error.what());
  } catch (...) {
    failure_.clear();  // an error without a text is reported with an empty one
  }
  if (failed) reportFailure(kind);
  finishEvent();
  if (--eventDepth_ == 0 && (!heldTicks_.empty() || !typedWaiting_.empty())) runWhatWaits();
}

void Engine::runEvent(const std::function<void()>& event) {
  if (eventDepth_ == 0) eventMs_ = scheduler_.nowMs();
  handle([&event] {
    if (event) event();
  });
}

void Engine::holdTick(Timer& timer) {
  if (std::find(heldTicks_.begin(), heldTicks_.end(), &timer) == heldTicks_.end())
    heldTicks_.push_back(&timer);
}

void Engine::runWhatWaits() {
  // Each runs as an event of its own, whose end comes back here.
  if (runningWhatWaits_) return;
  runningWhatWaits_ = true;
  for (;;) {
    if (!heldTicks_.empty()) {
      Timer& timer = *heldTicks_.front();
      heldTicks_.erase(heldTicks_.begin());
      // A timer the event stopped (an error ends a run) has no tick to give.
      if (!timer.enabled()) continue;
      scheduler_.start(timer);  // due again one period from now
      timer.elapse();
    } else if (!locked_ && !typedWaiting_.empty()) {
      // At the time of the event that freed the table, whose end this is.
      PushButton& cell = FlatButton[idx(typedWaiting_.front())];
      typedWaiting_.erase(typedWaiting_.begin());
      if (cell.visible() && cell.enabled())
        handle([this, &cell] {
          withdrawRedo();  // a spin, as any other of the player's
          cell.Click();
        });
    } else {
      break;
    }
  }
  runningWhatWaits_ = false;
}

void Engine::reportFailure(ErrorKind kind) {
  // The host may run other events while it shows the message (a dialog's own
  // loop), and their errors use failure_ again.
  const std::string message = std::move(failure_);
  const std::optional<std::string> recoveryError = recoverFromError(kind);
  host_.errorReported(message, kind);
  if (recoveryError) host_.errorReported(*recoveryError, ErrorKind::Other);
}

std::optional<std::string> Engine::recoverFromError(ErrorKind kind) {
  try {
    if (locked_) {
      // The rest of the spin is dropped: a run it had started stops where it is.
      Timer_Mode2.setEnabled(false);
      Mode2_Tick = 0;
      Timer_Classic.setEnabled(false);
      Timer_Classic.setTag(0);
      Sequential_Timer.setEnabled(false);
      Fixed_Matrix_Timer.setEnabled(false);
      Fixed_Matrix_Timer.setTag(0);
      SquareTimer.setEnabled(false);
      Square_Tick = 0;
      ProgressBar.setProgress(0);
      Enable_ButtonsClick();
    }
    // A progression past the end of its table would fail again on every
    // spin: it starts over from its first row, so the next spin plays.
    if (kind == ErrorKind::TableEnd) Reset_BetsClick();
  } catch (const std::exception& error) {
    return error.what();
  }
  return std::nullopt;
}

void Engine::finishEvent() {
  // The labels hold numbers: a refresh that changes nothing costs a comparison each.
  if (statusRefresh_ == StatusRefresh::AfterEachEvent) ShowValuesTimer();
  host_.eventDone();
}

void Engine::controlChanged(const Control& control, Property property) {
  host_.controlChanged(control, property);
}

template <void (Engine::*Handler)()>
void Engine::tick(Timer& timer) {
  if (eventDepth_ > 0) return holdTick(timer);
  // Read once: a host that journals the tick may take its time over it.
  eventMs_ = scheduler_.nowMs();
  if (changeReports_ == ChangeReports::On) host_.tickTaken(timer, eventMs_);
  handle([this] { (this->*Handler)(); });
}

void Engine::bindTicks() {
  // Each tick reaches its handler by one call, its event boundary compiled in.
  ShowValues.onTimer = [this] { tick<&Engine::ShowValuesTimer>(ShowValues); };
  Timer_Mode2.onTimer = [this] { tick<&Engine::Timer_Mode2Timer>(Timer_Mode2); };
  Fixed_Matrix_Timer.onTimer = [this] {
    tick<&Engine::Fixed_Matrix_TimerTimer>(Fixed_Matrix_Timer);
  };
  SquareTimer.onTimer = [this] { tick<&Engine::SquareTimerTimer>(SquareTimer); };
  Bet_Change_Timer.onTimer = [this] { tick<&Engine::Bet_Change_TimerTimer>(Bet_Change_Timer); };
  Timer_Classic.onTimer = [this] { tick<&Engine::Timer_ClassicTimer>(Timer_Classic); };
  Sequential_Timer.onTimer = [this] { tick<&Engine::Sequential_TimerTimer>(Sequential_Timer); };
  // Timer_Recalculate has no tick operation: ReCalculate is never enabled.
}

void Engine::setStatusRefresh(StatusRefresh mode) {
  statusRefresh_ = mode;
  ShowValues.setEnabled(mode == StatusRefresh::Timer);
  if (mode != StatusRefresh::Timer) ShowValuesTimer();
}

bool Engine::userClick(const PushButton& control) {
  PushButton* button = own(control);
  if (!button || !button->visible() || !button->enabled() || eventDepth_ > 0) return false;
  tellInput({UserInput::Kind::Click, button, 0});
  handle([this, button] {
    // Any other click of the player's moves the game on from a spin taken
    // back; a save leaves it as it is.
    if (button != &Undo && button != &Redo && button != &SpeedButton2) withdrawRedo();
    button->Click();
  });
  return true;
}

void Engine::tellInput(const UserInput& input) {
  // Read once: a host that journals the input may take its time over it.
  eventMs_ = scheduler_.nowMs();
  if (changeReports_ == ChangeReports::On) host_.inputTaken(input, eventMs_);
}

bool Engine::userClickNumber(int number) {
  PushButton* cell = flatButton(number);
  return cell && userClick(*cell);
}

TypedEntry Engine::userTypeNumber(int number) {
  PushButton* cell = flatButton(number);
  if (!cell || eventDepth_ > 0) return TypedEntry::Refused;
  // Outside an event the numbers wait only while the table is held.
  if (!locked_) return userClick(*cell) ? TypedEntry::Entered : TypedEntry::Refused;
  tellInput({UserInput::Kind::Typed, cell, number});
  handle([this, number] { typedWaiting_.push_back(number); });
  return TypedEntry::Waits;
}

template <typename C, typename V>
Engine::Taken Engine::userChange(C& control, V (C::*get)() const, void (C::*set)(V), V value,
                                 const std::function<void()>* onChange, const UserInput& input) {
  if (!control.enabled() || eventDepth_ > 0) return Taken::Refused;
  tellInput(input);
  const V before = (control.*get)();
  bool changed = false;
  handle([&] {
    (control.*set)(value);
    changed = (control.*get)() != before;
    if (!changed) return;
    withdrawRedo();  // a setting changed since the undo: the redo would undo it
    if (onChange && *onChange) (*onChange)();
  });
  return changed ? Taken::Acted : Taken::Unchanged;
}

Engine::Taken Engine::take(const UserInput& input) {
  using Kind = UserInput::Kind;
  const int value = input.value;
  switch (input.kind) {
    case Kind::Click: {
      PushButton* button = ownAs<PushButton>(input.control, ControlKind::Button);
      return button && userClick(*button) ? Taken::Acted : Taken::Refused;
    }
    case Kind::Select: {
      ComboBox* box = ownAs<ComboBox>(input.control, ControlKind::ComboBox);
      if (!box || value < 0 || value >= static_cast<int>(box->items().size()))
        return Taken::Refused;
      return userChange(*box, &ComboBox::itemIndex, &ComboBox::setItemIndex, value, &box->onChange,
                        {Kind::Select, box, value});
    }
    case Kind::Position: {
      TrackBar* bar = ownAs<TrackBar>(input.control, ControlKind::TrackBar);
      if (!bar) return Taken::Refused;
      return userChange(*bar, &TrackBar::position, &TrackBar::setPosition, value, &bar->onChange,
                        {Kind::Position, bar, value});
    }
    case Kind::Check: {
      // A check box has no change handler: the new value is the whole event.
      CheckBox* box = ownAs<CheckBox>(input.control, ControlKind::CheckBox);
      if (!box || (value != 0 && value != 1)) return Taken::Refused;
      return userChange(*box, &CheckBox::checked, &CheckBox::setChecked, value != 0, nullptr,
                        {Kind::Check, box, value});
    }
    case Kind::Value: {
      SpinEdit* edit = ownAs<SpinEdit>(input.control, ControlKind::SpinEdit);
      if (!edit) return Taken::Refused;
      return userChange(*edit, &SpinEdit::value, &SpinEdit::setValue, value, &edit->onChange,
                        {Kind::Value, edit, value});
    }
    case Kind::Typed: {
      // Only a number that waits: with the table free it would be a click.
      const PushButton* cell = flatButton(value);
      if (!cell || cell != input.control || !locked_) return Taken::Refused;
      return userTypeNumber(value) == TypedEntry::Waits ? Taken::Acted : Taken::Refused;
    }
  }
  return Taken::Refused;
}

bool Engine::userInput(const UserInput& input) {
  return take(input) != Taken::Refused;
}

bool Engine::userSelect(const ComboBox& control, int itemIndex) {
  return take({UserInput::Kind::Select, &control, itemIndex}) == Taken::Acted;
}

bool Engine::userSetPosition(const TrackBar& control, int position) {
  return take({UserInput::Kind::Position, &control, position}) == Taken::Acted;
}

bool Engine::userSetChecked(const CheckBox& control, bool checked) {
  return take({UserInput::Kind::Check, &control, checked ? 1 : 0}) == Taken::Acted;
}

bool Engine::userSetValue(const SpinEdit& control, int value) {
  return take({UserInput::Kind::Value, &control, value}) == Taken::Acted;
}

}  // namespace kelvora
