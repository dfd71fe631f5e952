// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's timers on Qt timers, and calendar time from the real clock.
#pragma once

#include <QtGlobal>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/scheduler.h"

QT_BEGIN_NAMESPACE
class QTimer;
QT_END_NAMESPACE

// One QTimer per engine timer, made when the timer is first enabled and
// dropped when the timer goes.
class QtScheduler final : public kelvora::Scheduler {
 public:
  QtScheduler();
  ~QtScheduler() override;

  int64_t nowMs() const override;
  void start(kelvora::Timer& timer) override;
  void stop(kelvora::Timer& timer) override;

 protected:
  void forget(kelvora::Timer& timer) override;

 private:
  std::unordered_map<kelvora::Timer*, std::unique_ptr<QTimer>> timers_;
};
