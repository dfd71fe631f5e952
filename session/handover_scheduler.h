// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's time while a session is rebuilt from its journal, and after:
// first virtual time (the journal's ticks, then whatever run was under way,
// as fast as the CPU allows), then the live scheduler (Qt's timers in the
// window), to which the timers still enabled are handed over.
#pragma once

#include <vector>

#include "engine/scheduler.h"

namespace kelvora::session {

class HandoverScheduler final : public Scheduler {
 public:
  // Starts on `live`, which must outlive it.
  explicit HandoverScheduler(Scheduler& live) : live_(live) {}
  ~HandoverScheduler() override;

  // From now on the timers run on virtual time, starting at `startMs`.
  void useVirtual(int64_t startMs);
  VirtualScheduler& virtualClock() { return virtual_; }
  bool onVirtual() const { return onVirtual_; }
  // Back to the live scheduler: every timer enabled on virtual time starts
  // there afresh (its period restarts now).
  void useLive();

  int64_t nowMs() const override;
  void start(Timer& timer) override;
  void stop(Timer& timer) override;

 protected:
  void forget(Timer& timer) override;

 private:
  Scheduler& live_;
  VirtualScheduler virtual_;
  bool onVirtual_ = false;
  std::vector<Timer*> startedVirtual_;
};

}  // namespace kelvora::session
