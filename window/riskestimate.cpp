// SPDX-License-Identifier: GPL-3.0-or-later
// The risk window's estimate: the sweep's sessions on random fair-wheel
// sessions for the settings of the engine, and their figures in words.
#include "engine/engine.h"
#include "window/riskwindow.h"

void startRiskEstimate(RiskWindow& window, const kelvora::Engine& engine) {
  (void)engine;
  window.start(QString(), 0, [](RiskWindow::Progress&) {
    RiskWindow::Outcome outcome;
    outcome.failure = QStringLiteral("the estimate is not built yet");
    return outcome;
  });
}
