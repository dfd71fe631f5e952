// SPDX-License-Identifier: GPL-3.0-or-later
// The risk window's estimate: the sessions of session::estimateRisk, those
// kelvora-sweep plays, for the settings of the engine as they stand, and
// their figures in the player's words.
#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <thread>

#include "engine/engine.h"
#include "engine/player_settings.h"
#include "session/risk.h"
#include "window/money.h"
#include "window/riskwindow.h"
#include "window/tablemoney.h"

namespace session = kelvora::session;

namespace {

// Takes a fraction, not a percentage: 0.253 gives 25.3 with the locale's decimal mark. NaN, a
// share with no value, shows as a dash.
QString percent(double share) {
  if (std::isnan(share)) return QStringLiteral("\u2013");
  return QStringLiteral("%1%").arg(moneyLocale().toString(100 * share, 'f', 1));
}

// The low end alone decides whether there is an interval; NaN there leaves the cell blank. Ends of
// 0.244 and 0.262 read "24.4% to 26.2%".
QString shareInterval(const session::Share& share) {
  if (std::isnan(share.low)) return {};
  return QStringLiteral("%1 to %2").arg(percent(share.low), percent(share.high));
}

// One decimal below 100, none from there on: 37.46 reads 37.5 and 250.3 reads 250. The choice is
// made before rounding, so 99.96 still gets its decimal and reads 100.0.
QString spinsFigure(double spins) {
  return moneyLocale().toString(spins, 'f', spins < 100 ? 1 : 0);
}

// The settings as the player set them, in a line.
QString describe(const kelvora::Engine& e) {
  // The parts are joined with commas at the end, so their order here is the order in the line.
  QStringList parts = {QString::fromStdString(e.Game_Mode.text()),
                       QString::fromStdString(e.Betting_System.text()),
                       QStringLiteral("Safe Level %1").arg(e.SafeLevel.position()),
                       QStringLiteral("Init. Bet %1").arg(money(e.Initial_Bet.value()))};
  const TableMoneyDialog::Values v = tableMoneyOf(e);
  // An amount that is not set is spelled out, as in "no stop-loss", rather than left out, so the
  // line tells unset from forgotten.
  const auto add = [&parts](const char* name, const std::optional<int64_t>& amount) {
    parts << (amount ? QStringLiteral("%1 %2").arg(QLatin1String(name), money(*amount))
                     : QStringLiteral("no %1").arg(QLatin1String(name)));
  };
  add("bankroll", v.bankroll);
  add("stop-loss", v.stopLoss);
  add("take-profit", v.takeProfit);
  // Whether the bets stay or start over is named just beside a maximum, in brackets after its
  // amount.
  if (v.tableMax)
    parts << QStringLiteral("table maximum %1 (%2)")
                 .arg(money(*v.tableMax),
                      v.stayAtMax ? QStringLiteral("stay") : QStringLiteral("start over"));
  else
    parts << QStringLiteral("no table maximum");
  return parts.join(QStringLiteral(", "));
}

}  // namespace

// Gathers all that the sessions need into one request, so that the estimate's thread is handed
// this and not the engine. The number of jobs is one less than the cores but at least 1: 8 cores
// give 7, while 1 core, or the 0 that hardware_concurrency returns when it cannot tell, gives 1.
session::RiskRequest riskRequestOf(const kelvora::Engine& engine, int64_t nowMs) {
  session::RiskRequest request;
  request.settings = kelvora::settingValues(engine);
  request.sessions = kRiskSessions;
  request.spins = kRiskSpins;
  // As kelvora-sweep plays random sessions by default: wheel seed 0, each
  // session from the calendar second it starts in, a second between spins.
  request.wheelSeed = 0;
  // Integer division drops the milliseconds: 12345678 becomes 12345000.
  request.startMs = nowMs / 1000 * 1000;
  request.pauseMs = 1000;
  // A core is left to the table.
  request.jobs = std::max(1, static_cast<int>(std::thread::hardware_concurrency()) - 1);
  return request;
}

// Runs on the estimate's thread, called from the function that startRiskEstimate hands to the
// window, so it must build plain strings and touch no widget. The row for the table maximum is
// added when the request has a maximum above zero and at least one session was played, which also
// keeps its average from dividing by zero: 5000 hits in 10000 sessions read 0.50.
RiskWindow::Outcome riskOutcome(const session::RiskEstimate& estimate,
                                const session::RiskRequest& request) {
  const session::MoneyFigures& f = estimate.figures;
  RiskWindow::Outcome outcome;
  // The count really played, not the count requested, since a cancelled estimate still delivers
  // figures.
  outcome.sessions = estimate.sessionsPlayed;
  outcome.cancelled = estimate.cancelled;
  outcome.figures = {
      {QStringLiteral("Reaching the take-profit"), percent(f.goal.value), shareInterval(f.goal),
       QStringLiteral("The share of sessions whose net result reached the take-profit.")},
      {QStringLiteral("Ruin"), percent(f.ruined.value), shareInterval(f.ruined),
       QStringLiteral("The share of sessions that came to a bet the bankroll left could not "
                      "pay.")},
      {QStringLiteral("Hitting the stop-loss"), percent(f.stopLoss.value),
       shareInterval(f.stopLoss),
       QStringLiteral("The share of sessions whose net result fell to the stop-loss.")},
      {QStringLiteral("Spins until one of them"), spinsFigure(f.spinsToEndMean),
       std::isnan(f.spinsToEndLow)
           ? QString()
           : QStringLiteral("%1 to %2")
                 .arg(spinsFigure(f.spinsToEndLow), spinsFigure(f.spinsToEndHigh)),
       QStringLiteral("The mean of the spins a session played until it ended (all %1 when "
                      "nothing ended it).")
           .arg(money(static_cast<int64_t>(request.spins)))},
      {QStringLiteral("Bankroll 95% of sessions needed"), money(f.bankrollNeeded95),
       QStringLiteral("%1 to %2").arg(money(f.bankrollNeededLow), money(f.bankrollNeededHigh)),
       QStringLiteral("The smallest bankroll that paid every bet of 95 sessions in 100 up to "
                      "their end.")},
  };
  // With a table maximum, how often the progressions came up against it.
  if (request.settings[kelvora::indexOf(kelvora::playerSetting(&kelvora::Engine::Table_Max))] > 0 &&
      estimate.sessionsPlayed > 0)
    outcome.figures.push_back(
        {QStringLiteral("Times at the table maximum"),
         moneyLocale().toString(
             static_cast<double>(f.tableMaxHits) / static_cast<double>(estimate.sessionsPlayed),
             'f', 2),
         QStringLiteral("a session (%1 in all)").arg(money(f.tableMaxHits)),
         QStringLiteral("How many times a session's progression came up against the table "
                        "maximum, on average.")});
  return outcome;
}

// The description is read from the engine now, while the sessions follow the request. Call it
// before the engine's settings change after riskRequestOf, or the text and the figures would speak
// of different settings.
void startRiskEstimate(RiskWindow& window, const kelvora::Engine& engine,
                       const session::RiskRequest& request) {
  // The arg calls bind to the literal alone, before the plus, so a percent sign in the described
  // settings is not taken for a place marker.
  const QString settings =
      describe(engine) +
      QStringLiteral(
          ".\nSessions of up to %1 spins on a fair wheel, as kelvora-sweep plays "
          "them (wheel seed %2, from %3).")
          .arg(money(static_cast<int64_t>(request.spins)))
          .arg(request.wheelSeed)
          .arg(
              QDateTime::fromMSecsSinceEpoch(request.startMs).toString(QStringLiteral("HH:mm:ss")));
  // The request is captured by value because the function runs on after this call has returned.
  // The progress may be taken by reference, as the window's worker owns it and joins the thread
  // before it goes.
  window.start(settings, request.sessions, [request](RiskWindow::Progress& progress) {
    // The played count is a running total, so it is stored and not added. An exception thrown here
    // is caught by the worker and shown as the reason there is no estimate.
    const session::RiskEstimate estimate = session::estimateRisk(
        request, [&progress](uint64_t played, uint64_t) { progress.done = played; }, progress.stop);
    return riskOutcome(estimate, request);
  });
}
