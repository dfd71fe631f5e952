// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/losingrun.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/money.h"
#include "window/money.h"

double chanceOfLosses(int lit, int losses) {
  const double miss =
      static_cast<double>(kelvora::kNumbers - lit) / static_cast<double>(kelvora::kNumbers);
  return std::pow(miss, losses);
}

std::vector<LosingRunStep> losingRun(const std::vector<int64_t>& bets, int lit) {
  std::vector<LosingRunStep> run;
  int64_t together = 0;
  for (size_t k = 0; k < bets.size(); ++k) {
    LosingRunStep step;
    step.losses = static_cast<int>(k);
    step.bet = bets[k];
    try {
      step.cost = kelvora::costOfBet(step.bet, lit);
      together = kelvora::moneyPlus(together, step.cost, "the run's cost");
    } catch (const kelvora::MoneyRangeError&) {
      break;
    }
    step.together = together;
    step.chance = chanceOfLosses(lit, step.losses);
    run.push_back(step);
  }
  return run;
}

namespace {

QString percent(double chance) {
  // Enough figures that a small chance does not read as none.
  const int decimals = chance >= 0.1 ? 1 : chance >= 0.001 ? 2 : 4;
  return QStringLiteral("%1%").arg(moneyLocale().toString(100 * chance, 'f', decimals));
}

}  // namespace

QString losingRunTable(const std::vector<LosingRunStep>& run, int lit) {
  QString rows;
  for (const LosingRunStep& step : run) {
    const QString when = step.losses == 0   ? QStringLiteral("Now")
                         : step.losses == 1 ? QStringLiteral("After 1 loss")
                                            : QStringLiteral("After %1 losses").arg(step.losses);
    rows += QStringLiteral(
                "<tr><td>%1</td><td align=right>%2</td><td align=right>%3</td>"
                "<td align=right>%4</td><td align=right>%5</td></tr>")
                .arg(when, money(step.bet), money(step.cost), money(step.together),
                     step.losses == 0 ? QString() : percent(step.chance));
  }
  return QStringLiteral(
             "<p style='white-space:pre'>The next bets if the losses go on, %1 numbers lit:</p>"
             "<table cellspacing=0 cellpadding=2>"
             "<tr><th align=left></th><th align=right>a number</th><th align=right>on the "
             "table</th><th align=right>together</th><th align=right>chance</th></tr>%2</table>"
             "<p>Chance: of that many losses in a row first, on a fair wheel: "
             "(%3/37) to the power of the losses.</p>")
      .arg(lit)
      .arg(rows)
      .arg(kelvora::kNumbers - lit);
}
