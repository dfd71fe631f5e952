// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/scheduler.h"

#include <algorithm>

#include "engine/controls.h"

namespace kelvora {

// Timers are linked to their scheduler, and armed ones wait in a list sorted by due time, then
// arming order. Arming, restarting or ticking a timer sets its due time and then settles its
// entry, so the front stays the next due. Destruction clears each timer's link back.
Scheduler::~Scheduler() {
  for (Timer* timer : timers_) timer->scheduler_ = nullptr;
}

void Scheduler::detach(Timer& timer) {
  stop(timer);
  forget(timer);
  std::erase(timers_, &timer);
}

VirtualScheduler::Entry* VirtualScheduler::find(const Timer& timer) {
  for (Entry& e : armed_)
    if (e.timer == &timer) return &e;
  return nullptr;
}

// At most one direction moves the entry: with dues 100, 200 and 300, changing 300 to 150 swaps it
// once and stops behind 100.
void VirtualScheduler::settle(Entry* e) {
  Entry* const first = armed_.data();
  while (e > first && e->before(e[-1])) {
    std::swap(*e, e[-1]);
    --e;
  }
  settleLater(e);
}

void VirtualScheduler::start(Timer& timer) {
  const int64_t due = now_ + timer.interval();
  if (Entry* e = find(timer)) {
    e->due = due;  // a new interval: same place among timers due together
    settle(e);
    return;
  }
  arm(timer, due);
}

void VirtualScheduler::arm(Timer& timer, int64_t due) {
  armed_.push_back({&timer, due, nextOrder_++});
  settle(&armed_.back());
}

void VirtualScheduler::stop(Timer& timer) {
  if (Entry* e = find(timer)) armed_.erase(armed_.begin() + (e - armed_.data()));
}

bool VirtualScheduler::isArmed(const Timer& timer) const {
  return std::any_of(armed_.begin(), armed_.end(),
                     [&](const Entry& e) { return e.timer == &timer; });
}

int64_t VirtualScheduler::nextDue() const {
  return armed_.empty() ? -1 : armed_.front().due;
}

bool VirtualScheduler::tick(Timer& timer, int64_t atMs) {
  Entry* e = find(timer);
  if (!e) return false;
  now_ = atMs;
  // Rearmed before the handler runs, so a stop or new interval made there stands; e may be stale
  // after fire.
  e->due = atMs + std::max(timer.interval(), 1);
  settle(e);
  fire(timer);
  return true;
}

void VirtualScheduler::advanceTo(int64_t ms) {
  // Also runs ticks that handlers arm up to ms.
  while (runNext(ms)) {
  }
  if (ms > now_) now_ = ms;
}

}  // namespace kelvora
