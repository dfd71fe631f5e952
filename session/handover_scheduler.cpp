// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/handover_scheduler.h"

#include <algorithm>

namespace kelvora::session {

// Sends the engine's timers to a virtual clock or to the live scheduler, as one flag says, and
// moves those still armed across when the flag goes back to live.
HandoverScheduler::~HandoverScheduler() = default;

void HandoverScheduler::useVirtual(int64_t startMs) {
  virtual_.jumpTo(startMs);
  onVirtual_ = true;
}

void HandoverScheduler::useLive() {
  if (!onVirtual_) return;
  onVirtual_ = false;
  std::vector<Timer*> timers;
  // Swapping empties the list for a later virtual phase. A timer stopped meanwhile is still
  // listed, since stop() does not remove it, hence the isArmed() test.
  timers.swap(startedVirtual_);
  for (Timer* timer : timers) {
    if (!virtual_.isArmed(*timer)) continue;
    virtual_.stop(*timer);
    live_.start(*timer);
  }
}

int64_t HandoverScheduler::nowMs() const {
  return onVirtual_ ? virtual_.nowMs() : live_.nowMs();
}

void HandoverScheduler::start(Timer& timer) {
  if (!onVirtual_) {
    live_.start(timer);
    return;
  }
  virtual_.start(timer);
  if (std::find(startedVirtual_.begin(), startedVirtual_.end(), &timer) == startedVirtual_.end())
    startedVirtual_.push_back(&timer);
}

void HandoverScheduler::stop(Timer& timer) {
  virtual_.stop(timer);
  live_.stop(timer);
}

void HandoverScheduler::forget(Timer& timer) {
  std::erase(startedVirtual_, &timer);
  forgetIn(live_, timer);
}

}  // namespace kelvora::session
