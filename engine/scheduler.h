// SPDX-License-Identifier: GPL-3.0-or-later
// Time for the engine: the calendar clock and the timers' schedule come
// through this interface, so that tests and the replay tool run on virtual
// time and the window on real timers.
//
// A timer attaches itself to its scheduler when created and detaches when
// destroyed, so a scheduler never holds a timer that is gone; a scheduler
// destroyed first leaves its timers inert. Either may outlive the other.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/controls.h"

namespace kelvora {

class Scheduler {
 public:
  Scheduler() = default;
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;
  virtual ~Scheduler();

  // Calendar time in milliseconds since 1970-01-01 00:00 UTC.
  virtual int64_t nowMs() const = 0;
  // The timer was enabled, or its interval changed while enabled: its period
  // restarts now, so it is next due at now + interval.
  virtual void start(Timer& timer) = 0;
  virtual void stop(Timer& timer) = 0;

 protected:
  // Runs a due timer's tick.
  static void fire(Timer& timer) { timer.elapse(); }
  // Lets `other` drop what it keeps for a timer it ran for this scheduler.
  static void forgetIn(Scheduler& other, Timer& timer) { other.forget(timer); }
  // The timer is going: drop whatever is kept for it (it is already stopped).
  virtual void forget(Timer&) {}

 private:
  friend class Timer;
  void attach(Timer& timer) { timers_.push_back(&timer); }
  void detach(Timer& timer);

  std::vector<Timer*> timers_;
};

// Virtual time that moves only when told to. Ticks due at the same moment run
// in the order in which their timers were enabled. The armed timers are kept
// in the order they fall due, so the next one is always the first.
class VirtualScheduler : public Scheduler {
 public:
  explicit VirtualScheduler(int64_t startMs = 0) : now_(startMs) {}

  int64_t nowMs() const override { return now_; }
  void start(Timer& timer) override;
  void stop(Timer& timer) override;

  // Runs every tick due up to now + ms (in order), then sets the time there.
  void advanceBy(int64_t ms) { advanceTo(now_ + ms); }
  void advanceTo(int64_t ms);
  // Runs the next due tick if it falls at or before `limit`; false if none.
  bool runNext(int64_t limit);
  // The moment of the next tick, or -1 when no timer is enabled.
  int64_t nextDue() const;
  bool isArmed(const Timer& timer) const;

  // A session played from its record, whose ticks come from the record and
  // not from the schedule. jumpTo moves the time and runs nothing; tick runs
  // the tick of an enabled timer at `atMs` (due or not), the time moving
  // there, and the timer is next due one period on. False, with nothing
  // run, for a timer that is not enabled.
  void jumpTo(int64_t ms) { now_ = ms; }
  bool tick(Timer& timer, int64_t atMs);

 private:
  struct Entry {
    Timer* timer;
    int64_t due;
    uint64_t order;  // when it was enabled
    bool before(const Entry& other) const {
      return due < other.due || (due == other.due && order < other.order);
    }
  };
  Entry* find(const Timer& timer);
  // Arms a timer that is not armed, due at `due`.
  [[gnu::noinline]] void arm(Timer& timer, int64_t due);
  // Moves *e, an armed entry whose due time changed, to its place in the
  // order; settleLater when it can only have moved later.
  void settle(Entry* e);
  void settleLater(Entry* e) {
    for (Entry* const last = &armed_.back(); e < last && e[1].before(*e); ++e) std::swap(*e, e[1]);
  }

  int64_t now_;
  uint64_t nextOrder_ = 0;
  std::vector<Entry> armed_;  // by due time, then order
};

// Inline: a replay runs it once a tick, in a loop of its own.
inline bool VirtualScheduler::runNext(int64_t limit) {
  if (armed_.empty() || armed_.front().due > limit) return false;
  Entry& next = armed_.front();
  now_ = next.due;
  Timer& timer = *next.timer;
  // Due again one period on, unless the handler changes that.
  next.due += std::max(timer.interval(), 1);
  settleLater(&next);
  fire(timer);
  return true;
}

}  // namespace kelvora
