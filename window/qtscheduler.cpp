// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qtscheduler.h"

#include <QDateTime>
#include <QTimer>
#include <algorithm>

#include "engine/controls.h"

QtScheduler::QtScheduler() = default;
QtScheduler::~QtScheduler() = default;

int64_t QtScheduler::nowMs() const {
  return QDateTime::currentMSecsSinceEpoch();
}

void QtScheduler::start(kelvora::Timer& timer) {
  auto& qtimer = timers_[&timer];
  if (!qtimer) {
    qtimer = std::make_unique<QTimer>();
    // The lighting runs draw intervals of 100 to 249 ms; a coarse timer
    // would round them by up to 5 %.
    qtimer->setTimerType(Qt::PreciseTimer);
    QObject::connect(qtimer.get(), &QTimer::timeout, [&timer] { fire(timer); });
  }
  // A zero interval would spin the event loop; the virtual clock treats it as 1 ms too.
  qtimer->start(std::max(timer.interval(), 1));
}

void QtScheduler::stop(kelvora::Timer& timer) {
  const auto it = timers_.find(&timer);
  if (it != timers_.end()) it->second->stop();
}

void QtScheduler::forget(kelvora::Timer& timer) {
  timers_.erase(&timer);
}
