#include "engine/scheduler.h"

#include <algorithm>

#include "engine/controls.h"

namespace kelvora {

Scheduler::~Scheduler() {
  for (Timer* timer : timers_) timer->scheduler_ = nullptr;
}

void Scheduler::fire(Timer& timer) {
  timer.elapse();
}

void Scheduler::detach(Timer& timer) {
  stop(timer);
  forget(timer);
  std::erase(timers_, &timer);
}

void VirtualScheduler::start(Timer& timer) {
  const int64_t due = now_ + timer.interval();
  for (Entry& e : armed_) {
    if (e.timer == &timer) {
      e.due = due;  // a new interval: same place in the order
      return;
    }
  }
  armed_.push_back({&timer, due, nextOrder_++});
}

void VirtualScheduler::stop(Timer& timer) {
  std::erase_if(armed_, [&](const Entry& e) { return e.timer == &timer; });
}

bool VirtualScheduler::isArmed(const Timer& timer) const {
  return std::any_of(armed_.begin(), armed_.end(),
                     [&](const Entry& e) { return e.timer == &timer; });
}

int64_t VirtualScheduler::nextDue() const {
  int64_t best = -1;
  for (const Entry& e : armed_)
    if (best < 0 || e.due < best) best = e.due;
  return best;
}

bool VirtualScheduler::runNext(int64_t limit) {
  Entry* next = nullptr;
  for (Entry& e : armed_) {
    if (e.due > limit) continue;
    if (!next || e.due < next->due || (e.due == next->due && e.order < next->order)) next = &e;
  }
  if (!next) return false;
  now_ = next->due;
  Timer& timer = *next->timer;
  // Due again one period on, unless the handler changes that.
  next->due += std::max(timer.interval(), 1);
  fire(timer);
  return true;
}

bool VirtualScheduler::tick(Timer& timer, int64_t atMs) {
  for (Entry& e : armed_) {
    if (e.timer != &timer) continue;
    now_ = atMs;
    e.due = atMs + std::max(timer.interval(), 1);
    fire(timer);
    return true;
  }
  return false;
}

void VirtualScheduler::advanceTo(int64_t ms) {
  while (runNext(ms)) {
  }
  if (ms > now_) now_ = ms;
}

}  // namespace kelvora
