#include "engine/controls.h"

#include <algorithm>

#include "engine/scheduler.h"

namespace kelvora {

const Control* ControlRegistry::find(std::string_view name) const {
  for (const Control* c : controls_)
    if (c->name() == name) return c;
  return nullptr;
}

Control* ControlRegistry::find(std::string_view name) {
  for (Control* c : controls_)
    if (c->name() == name) return c;
  return nullptr;
}

void ControlRegistry::elapsed(Timer& timer) const {
  if (sink_)
    sink_->timerElapsed(timer);
  else if (timer.onTimer)
    timer.onTimer();
}

Control::Control(ControlRegistry& registry, std::string name, ControlKind kind, Bounds bounds,
                 bool visible)
    : registry_(registry), name_(std::move(name)), kind_(kind), bounds_(bounds), visible_(visible) {
  registry.add(*this);
}

void NumberList::insert(int i, std::string text) {
  if (i < 0 || i > static_cast<int>(lines_.size())) return;
  lines_.insert(lines_.begin() + i, std::move(text));
  changed(Property::Lines);
}

void NumberList::remove(int i) {
  if (i < 0 || i >= static_cast<int>(lines_.size())) return;
  lines_.erase(lines_.begin() + i);
  changed(Property::Lines);
}

int ComboBox::indexOf(std::string_view text) const {
  const auto it = std::find(items_.begin(), items_.end(), text);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

Timer::Timer(ControlRegistry& registry, std::string name, int interval, bool enabled,
             Scheduler& scheduler)
    : Control(registry, std::move(name), ControlKind::Timer, Bounds{}, false),
      scheduler_(&scheduler),
      interval_(interval) {
  scheduler.attach(*this);
  // A timer starts disabled and is enabled as the form loads.
  Control::setEnabled(false);
  if (enabled) setEnabled(true);
}

Timer::~Timer() {
  if (scheduler_) scheduler_->detach(*this);
}

void Timer::setInterval(int v) {
  if (v == interval_) return;
  interval_ = v;
  if (enabled() && scheduler_) scheduler_->start(*this);
  changed(Property::Interval);
}

void Timer::enabledChanged() {
  if (!scheduler_) return;
  if (enabled())
    scheduler_->start(*this);
  else
    scheduler_->stop(*this);
}

}  // namespace kelvora
