// SPDX-License-Identifier: GPL-3.0-or-later
// The risk of a setting: its sessions played on random sessions of the fair
// wheel, as kelvora-sweep plays them (session k on the spins of
// sessionSeed(wheelSeed, k)), each to its end by the player's money or to
// its last spin, and what they came to (MoneyFigures). The window's "Risk..."
// runs it on a thread of its own; kelvora-sweep gives the same figures for
// the same settings, sessions, spins, seed and times.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/player_settings.h"
#include "session/bankroll.h"

namespace kelvora::session {

struct RiskRequest {
  SettingValues settings{};  // as settingValues gives them; the money's among them
  uint64_t sessions = 10'000;
  uint64_t spins = 10'000;  // the most spins a session plays
  uint64_t wheelSeed = 1;
  int64_t startMs = 0;  // each session's first spin, as the sweep's --start-time
  int64_t pauseMs = 0;  // between spins, as the sweep's --pause
  int jobs = 2;         // threads that play the sessions
};

struct RiskEstimate {
  MoneyFigures figures;  // over the sessions played
  uint64_t sessionsPlayed = 0;
  bool cancelled = false;  // the cancel came first: the figures are those of the sessions played
};

// `progress(played, sessions)` is called on the calling thread now and then,
// and once at the end; `cancel` set stops it within a few thousand spins of
// each session under way. With a cancel the figures are those of the first
// sessions in their order that were all played, so they never depend on the
// threads either.
RiskEstimate estimateRisk(const RiskRequest& request,
                          const std::function<void(uint64_t played, uint64_t sessions)>& progress,
                          const std::atomic<bool>& cancel);

// One session of a risk estimate: session `k` (from 1) of `request`, played
// to its end; nothing when `cancel` came first.
std::optional<MoneyOutcome> playRiskSession(const RiskRequest& request, uint64_t k,
                                            const std::atomic<bool>& cancel);

}  // namespace kelvora::session
