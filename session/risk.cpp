// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/risk.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "session/fair_wheel.h"
#include "session/session.h"

namespace kelvora::session {

namespace {

// How often a session looks at the cancel: every this many spins.
constexpr uint64_t kCancelCheck = 4096;
// How often the calling thread tells the progress.
constexpr auto kProgressEvery = std::chrono::milliseconds(50);

}  // namespace

// Estimates risk by playing many seeded random sessions on several threads and adding up their
// money outcomes. Each session stops early once its money watch says so, if money limits are set,
// and gives nullopt when cancelled midway, so a partial session is never counted.
std::optional<MoneyOutcome> playRiskSession(const RiskRequest& request, uint64_t k,
                                            const std::atomic<bool>& cancel) {
  Session& session = threadSession(request.startMs, request.pauseMs);
  session.applyAtStart(request.settings);
  const Engine& engine = session.engine();
  MoneyWatch watch;
  bool cancelled = false;
  uint64_t spins = 0;
  playRandomSpins(request.spins, sessionSeed(request.wheelSeed, k), [&](const Event& event) {
    // The cancel is first looked at on spin 4096, so a shorter session plays out even if the
    // cancel comes meanwhile.
    if (++spins % kCancelCheck == 0 && cancel.load(std::memory_order_relaxed)) {
      cancelled = true;
      return false;
    }
    session.run(event);
    // Without money limits the watch is not consulted and the session goes on to its last spin.
    return !moneyLimitsSet(engine) || watch.follow(engine);
  });
  if (cancelled) return std::nullopt;
  return watch.outcome(engine);
}

RiskEstimate estimateRisk(const RiskRequest& request,
                          const std::function<void(uint64_t, uint64_t)>& progress,
                          const std::atomic<bool>& cancel) {
  const uint64_t sessions = request.sessions;
  // Sized before the threads start and never resized: each thread writes only the slots it
  // claimed, so the slots need no lock.
  std::vector<std::optional<MoneyOutcome>> outcomes(sessions);
  std::atomic<uint64_t> next{0}, played{0};
  std::mutex mutex;
  std::condition_variable done;
  int running = std::max(1, request.jobs);

  std::vector<std::thread> threads;
  for (int t = std::max(1, request.jobs); t > 0; --t)
    threads.emplace_back([&] {
      // The atomic increment gives each index to one thread; a thread stops at the first index
      // past the end or once cancelled.
      for (uint64_t k = next++; k < sessions && !cancel.load(std::memory_order_relaxed);
           k = next++) {
        outcomes[k] = playRiskSession(request, k + 1, cancel);
        if (outcomes[k]) played.fetch_add(1, std::memory_order_relaxed);
      }
      const std::lock_guard lock(mutex);
      if (--running == 0) done.notify_all();
    });
  {
    std::unique_lock lock(mutex);
    while (!done.wait_for(lock, kProgressEvery, [&] { return running == 0; })) {
      // Unlocked during the callback, so that a slow one does not hold up threads that are
      // finishing.
      lock.unlock();
      if (progress) progress(played.load(std::memory_order_relaxed), sessions);
      lock.lock();
    }
  }
  for (std::thread& thread : threads) thread.join();

  RiskEstimate estimate;
  MoneyAccumulator money;
  for (const std::optional<MoneyOutcome>& outcome : outcomes) {
    // Only the unbroken run from the first session counts. If a cancel leaves slots 0, 1 and 3
    // filled and 2 empty, sessionsPlayed is 2, though the progress may already have told 3.
    if (!outcome) break;
    money.add(*outcome);
    ++estimate.sessionsPlayed;
  }
  // Judged by the count, not the flag: a cancel that comes after the last session has finished
  // leaves this false.
  estimate.cancelled = estimate.sessionsPlayed < sessions;
  estimate.figures = money.finish();
  if (progress) progress(estimate.sessionsPlayed, sessions);
  return estimate;
}

}  // namespace kelvora::session
