// SPDX-License-Identifier: GPL-3.0-or-later
// "Risk…": the estimate on a thread of its own while the table plays on,
// its progress and its Cancel, and its figures against the gambler's ruin
// and against the risk estimate the sweep's sessions share.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "engine/player_settings.h"
#include "session/risk.h"
#include "tests/support/file_text.h"
#include "tests/support/scratch_dir.h"
#include "tests/window/form_fixture.h"
#include "tools/sweep/command.h"
#include "window/money.h"
#include "window/riskwindow.h"
#include "window/tablemoney.h"

namespace kelvora::testing {
namespace {

class Risk : public Form {
 protected:
  // Flat bets of 1 on 18 numbers (a table maximum of the initial bet, and the
  // bet stays there), from a bankroll of `a` bets of 18 to a take-profit of `b`.
  void flatBets(int a, int b) {
    ASSERT_TRUE(engine.userSetValue(engine.Table_Max, 1));
    ASSERT_TRUE(engine.userSelect(engine.At_Max, Engine::kStay));
    ASSERT_TRUE(engine.userSetValue(engine.Bankroll, 18 * a));
    ASSERT_TRUE(engine.userSetValue(engine.Take_Profit, 18 * b));
  }
  session::RiskRequest request(uint64_t sessions, uint64_t spins) const {
    session::RiskRequest r = riskRequestOf(engine, kStartMs);
    r.sessions = sessions;
    r.spins = spins;
    r.jobs = 2;
    return r;
  }
  RiskWindow& window() {
    auto* risk = form.findChild<RiskWindow*>(QStringLiteral("RiskWindow"));
    if (!risk) risk = new RiskWindow(&form);
    return *risk;
  }
  // Waits on the real clock for the estimate's thread, the window's events running.
  static bool waitFor(RiskWindow& risk) {
    return QTest::qWaitFor([&risk] { return !risk.running(); }, 120'000);
  }
  static const RiskWindow::Figure* figure(const RiskWindow& risk, const char* name) {
    for (const RiskWindow::Figure& f : risk.outcome().figures)
      if (f.name == QString::fromUtf8(name)) return &f;
    ADD_FAILURE() << "no figure " << name;
    return nullptr;
  }
  // A percent as the window writes it, as a share.
  static double share(const QString& percent) {
    QString plain = percent;
    plain.remove(QLatin1Char('%')).remove(QLatin1Char(','));
    return plain.toDouble() / 100;
  }
};

// The gambler's ruin at p = 18/37: from a bets to a gain of b bets, the goal
// comes with (1 - r^a) / (1 - r^(a+b)), r = 19/18 (a = b = 20: 25.33%), and
// the mean duration is known too. The window's figures hold both inside
// their 95% intervals, which the window shows.
TEST_F(Risk, FlatBetsReachTheGoalAsTheGamblersRuinSays) {
  flatBets(20, 20);
  const double r = 19.0 / 18.0;
  const double expected = (1 - std::pow(r, 20)) / (1 - std::pow(r, 40));
  ASSERT_NEAR(expected, 0.2533, 0.0001);
  RiskWindow& risk = window();
  startRiskEstimate(risk, engine, request(1500, 20'000));
  ASSERT_TRUE(waitFor(risk));
  EXPECT_EQ(risk.outcome().sessions, 1500u);
  EXPECT_EQ(risk.summary(), QStringLiteral("Played 1,500 sessions on a fair wheel"));
  const RiskWindow::Figure* goal = figure(risk, "Reaching the take-profit");
  const RiskWindow::Figure* ruin = figure(risk, "Ruin");
  ASSERT_TRUE(goal && ruin);
  const QStringList bounds = goal->interval.split(QStringLiteral(" to "));
  ASSERT_EQ(bounds.size(), 2) << goal->interval.toStdString();
  EXPECT_LE(share(bounds[0]), expected) << goal->interval.toStdString();
  EXPECT_GE(share(bounds[1]), expected) << goal->interval.toStdString();
  // Every session ends at one or the other within its spins.
  EXPECT_NEAR(share(goal->value) + share(ruin->value), 1.0, 0.002);
  // The mean duration of the gambler's ruin, (a - (a + b) P) / (q - p) bets
  // with q - p = 1/37, after the five spins before the first bet: 370.1.
  const RiskWindow::Figure* spins = figure(risk, "Spins until one of them");
  ASSERT_TRUE(spins);
  const double meanSpins = 5 + 37 * (20 - 40 * expected);
  QStringList spinBounds = spins->interval.split(QStringLiteral(" to "));
  ASSERT_EQ(spinBounds.size(), 2) << spins->interval.toStdString();
  EXPECT_LE(spinBounds[0].remove(QLatin1Char(',')).toDouble(), meanSpins);
  EXPECT_GE(spinBounds[1].remove(QLatin1Char(',')).toDouble(), meanSpins);
}

// The window shows the figures of the one risk estimate, in its words, and
// they are kelvora-sweep's for the same settings, sessions, spins, wheel
// seed and start time.
TEST_F(Risk, ShowsTheRiskEstimateAndAgreesWithTheSweepForTheSameSettings) {
  ASSERT_TRUE(engine.userSetValue(engine.Bankroll, 500));
  ASSERT_TRUE(engine.userSetValue(engine.Stop_Loss, 300));
  ASSERT_TRUE(engine.userSetValue(engine.Take_Profit, 100));
  ASSERT_TRUE(engine.userSetValue(engine.Table_Max, 32));
  const session::RiskRequest asked = request(300, 3000);
  RiskWindow& risk = window();
  startRiskEstimate(risk, engine, asked);
  ASSERT_TRUE(waitFor(risk));
  EXPECT_EQ(risk.outcome().sessions, 300u);
  const std::atomic<bool> never{false};
  const RiskWindow::Outcome direct = riskOutcome(session::estimateRisk(
                                                     asked, [](uint64_t, uint64_t) {}, never),
                                                 asked);
  ASSERT_EQ(risk.outcome().figures.size(), direct.figures.size());
  for (size_t k = 0; k < direct.figures.size(); ++k) {
    EXPECT_EQ(risk.outcome().figures[k].value, direct.figures[k].value)
        << direct.figures[k].name.toStdString();
    EXPECT_EQ(risk.outcome().figures[k].interval, direct.figures[k].interval)
        << direct.figures[k].name.toStdString();
  }

  ScratchDir scratch("kelvora-risk-sweep");
  const std::string csv = scratch.file("sweep.csv");
  std::ostringstream out, err;
  StandardFileSystem disk;
  ASSERT_EQ(
      sweep::runSweep({"--sessions", "300", "--spins", "3000", "--wheel-seed", "0", "--start-time",
                       std::to_string(kStartMs / 1000), "--bankroll", "500", "--stop-loss", "300",
                       "--take-profit", "100", "--table-max", "32", "--csv", csv},
                      out, err, kStartMs / 1000, false, disk),
      0)
      << err.str();
  std::istringstream lines(readAll(csv));
  std::string header, row;
  std::getline(lines, header);
  std::getline(lines, row);
  const QStringList names = QString::fromStdString(header).split(QLatin1Char(','));
  const QStringList values = QString::fromStdString(row).split(QLatin1Char(','));
  ASSERT_EQ(names.size(), values.size());
  const auto column = [&](const char* name) {
    const qsizetype k = names.indexOf(QString::fromLatin1(name));
    EXPECT_GE(k, 0) << name;
    return k < 0 ? std::nan("") : values[k].toDouble();
  };
  struct Case {
    const char* figure;
    const char* column;
  };
  const Case shares[] = {{"Reaching the take-profit", "goal_share"},
                         {"Ruin", "ruined_share"},
                         {"Hitting the stop-loss", "stop_loss_share"}};
  for (const Case& c : shares) {
    const RiskWindow::Figure* f = figure(risk, c.figure);
    ASSERT_TRUE(f);
    const QStringList bounds = f->interval.split(QStringLiteral(" to "));
    ASSERT_EQ(bounds.size(), 2) << c.figure;
    // The window gives a tenth of a percent.
    const std::string low = std::string(c.column) + "_low", high = std::string(c.column) + "_high";
    EXPECT_NEAR(share(f->value), column(c.column), 0.0005) << c.figure;
    EXPECT_NEAR(share(bounds[0]), column(low.c_str()), 0.0005) << c.figure;
    EXPECT_NEAR(share(bounds[1]), column(high.c_str()), 0.0005) << c.figure;
  }
  const RiskWindow::Figure* spins = figure(risk, "Spins until one of them");
  ASSERT_TRUE(spins);
  EXPECT_NEAR(spins->value.toDouble(), column("spins_to_end_mean"), 0.05);
  const RiskWindow::Figure* atMax = figure(risk, "Times at the table maximum");
  ASSERT_TRUE(atMax);
  EXPECT_EQ(atMax->interval, QStringLiteral("a session (%1 in all)")
                                 .arg(money(static_cast<int64_t>(column("table_max_hits")))));
}

// While the estimate runs the table takes its spins; Cancel stops it, and the
// window says how many sessions the figures it shows rest on.
TEST_F(Risk, RunsBesideTheTableAndStopsOnCancelSayingHowManySessionsItPlayed) {
  ASSERT_TRUE(engine.userSetValue(engine.Bankroll, 1000));
  RiskWindow& risk = window();
  startRiskEstimate(risk, engine, request(1'000'000, 10'000));
  ASSERT_TRUE(risk.running());
  for (int n : {1, 2, 3, 4, 5}) clickCell(n);
  finishRun();
  EXPECT_EQ(engine.NumbersList.count(), 5) << "the table played on";
  auto* bar = risk.findChild<QProgressBar*>(QStringLiteral("RiskProgress"));
  ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->value() > 0; }, 60'000)) << "the bar moves";
  EXPECT_TRUE(risk.summary().endsWith(QStringLiteral(" of 1,000,000 sessions played\u2026")))
      << risk.summary().toStdString();
  risk.findChild<QPushButton*>(QStringLiteral("RiskCancel"))->click();
  ASSERT_TRUE(waitFor(risk));
  EXPECT_TRUE(risk.outcome().cancelled);
  EXPECT_GT(risk.outcome().sessions, 0u);
  EXPECT_LT(risk.outcome().sessions, 1'000'000u);
  EXPECT_EQ(risk.summary(), QStringLiteral("Cancelled: the figures rest on the %1 sessions played")
                                .arg(money(static_cast<int64_t>(risk.outcome().sessions))));
  EXPECT_FALSE(bar->isVisible());
}

// Closing the program with an estimate under way stops its thread.
TEST_F(Risk, AnEstimateUnderWayEndsWithItsWindow) {
  auto risk = std::make_unique<RiskWindow>(nullptr);
  startRiskEstimate(*risk, engine, request(1'000'000, 10'000));
  ASSERT_TRUE(risk->running());
  risk.reset();  // joins the thread: a sanitizer or a hang would tell
}

}  // namespace
}  // namespace kelvora::testing
