// The engine's timers on Qt timers, and calendar time from the real clock.
#pragma once

#include <QtGlobal>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "scheduler.h"

QT_BEGIN_NAMESPACE
class QTimer;
QT_END_NAMESPACE

// One QTimer per engine timer, made when the timer is first enabled. Must
// outlive the engine whose timers it runs.
class QtScheduler final : public kelvora::Scheduler {
 public:
  QtScheduler();
  ~QtScheduler() override;
  QtScheduler(const QtScheduler&) = delete;
  QtScheduler& operator=(const QtScheduler&) = delete;

  int64_t nowMs() const override;
  void start(kelvora::Timer& timer) override;
  void stop(kelvora::Timer& timer) override;

 private:
  std::unordered_map<kelvora::Timer*, std::unique_ptr<QTimer>> timers_;
};
