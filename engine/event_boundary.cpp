// The event boundary: every user input and every timer tick runs through
// runEvent, which reports an error to the host, unlocks a window locked for a
// lighting run, refreshes the status labels if they follow events, and tells
// the host the event is done.
#include "engine/engine.h"

namespace kelvora {

void Engine::runEvent(const std::function<void()>& event) {
  bool failed = true;
  std::string message;
  ErrorKind kind = ErrorKind::Other;
  try {
    if (event) event();
    failed = false;
  } catch (const TableEndError& error) {
    message = error.what();
    kind = ErrorKind::TableEnd;
  } catch (const std::exception& error) {
    message = error.what();
  } catch (...) {
    // An error without a text is reported with an empty one.
  }
  if (failed) {
    const std::optional<std::string> recoveryError = recoverFromError(kind);
    host_.errorReported(message, kind);
    if (recoveryError) host_.errorReported(*recoveryError, ErrorKind::Other);
  }
  finishEvent();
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
  if (statusRefresh_ == StatusRefresh::AfterEachEvent) refreshStatusIfChanged();
  host_.eventDone();
}

void Engine::refreshStatusIfChanged() {
  // The refresh writes nothing but what these values give, so it is skipped
  // when none of them changed (most ticks of a run change none).
  const StatusSources now = statusSources();
  if (lastRefreshed_ && *lastRefreshed_ == now) return;
  ShowValuesTimer();
  lastRefreshed_ = now;
}

Engine::StatusSources Engine::statusSources() const {
  return {Balance_Amount,  Balance_Peak,   Loss_Streak,   CurrentNum.tag(),
          Sequence_Length, Seq_Loss_Count, Seq_Win_Count, SafeLevel.position()};
}

void Engine::controlChanged(const Control& control, Property property) {
  host_.controlChanged(control, property);
}

void Engine::timerElapsed(Timer& timer) {
  host_.tickTaken(timer, scheduler_.nowMs());
  runEvent(timer.onTimer);
}

void Engine::setStatusRefresh(StatusRefresh mode) {
  statusRefresh_ = mode;
  lastRefreshed_.reset();
  ShowValues.setEnabled(mode == StatusRefresh::Timer);
  if (mode == StatusRefresh::AfterEachEvent) refreshStatusIfChanged();
}

bool Engine::userClick(PushButton& button) {
  if (!button.visible() || !button.enabled()) return false;
  tellInput({UserInput::Kind::Click, &button, 0});
  runEvent([&button] { button.Click(); });
  return true;
}

void Engine::tellInput(const UserInput& input) {
  host_.inputTaken(input, scheduler_.nowMs());
}

bool Engine::userClickNumber(int number) {
  PushButton* cell = flatButton(number);
  return cell && userClick(*cell);
}

namespace {

// A user's change: only on an enabled control and only when the value really
// changes; the new value and the control's change handler (if it has one) run
// as one event.
template <typename C, typename V, typename Get, typename Set>
bool userChange(Engine& engine, C& control, V value, Get get, Set set,
                const std::function<void()>* onChange, const std::function<void()>& tell) {
  if (!control.enabled()) return false;
  tell();
  const auto before = get(control);
  bool changed = false;
  engine.runEvent([&] {
    set(control, value);
    changed = get(control) != before;
    if (changed && onChange && *onChange) (*onChange)();
  });
  return changed;
}

}  // namespace

bool Engine::userSelect(ComboBox& box, int itemIndex) {
  if (itemIndex < 0 || itemIndex >= static_cast<int>(box.items().size())) return false;
  return userChange(
      *this, box, itemIndex, [](const ComboBox& c) { return c.itemIndex(); },
      [](ComboBox& c, int v) { c.setItemIndex(v); }, &box.onChange,
      [&] {
        tellInput({UserInput::Kind::Select, &box, itemIndex});
      });
}

bool Engine::userSetPosition(TrackBar& bar, int position) {
  return userChange(
      *this, bar, position, [](const TrackBar& c) { return c.position(); },
      [](TrackBar& c, int v) { c.setPosition(v); }, &bar.onChange,
      [&] {
        tellInput({UserInput::Kind::Position, &bar, position});
      });
}

bool Engine::userSetChecked(CheckBox& box, bool checked) {
  // A check box has no change handler: the new value is the whole event.
  return userChange(
      *this, box, checked, [](const CheckBox& c) { return c.checked(); },
      [](CheckBox& c, bool v) { c.setChecked(v); }, nullptr,
      [&] {
        tellInput({UserInput::Kind::Check, &box, checked ? 1 : 0});
      });
}

bool Engine::userSetValue(SpinEdit& edit, int value) {
  return userChange(
      *this, edit, value, [](const SpinEdit& c) { return c.value(); },
      [](SpinEdit& c, int v) { c.setValue(v); }, &edit.onChange,
      [&] {
        tellInput({UserInput::Kind::Value, &edit, value});
      });
}

}  // namespace kelvora
