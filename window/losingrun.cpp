// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/losingrun.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/money.h"
#include "window/money.h"

// Turns a foreseen series of bets into rows of cost and probability, then renders them as an HTML
// table. losingRun walks the bets once, carrying a running sum and a running chance, and gets each
// stretch of equal odds from chanceOfLosses. losingRunTable computes no odds itself: it formats
// finished steps and picks its layout by comparing the first step with the last.
double chanceOfLosses(int lit, int losses) {
  // Both sides are cast before dividing, since whole-number division would give 0 as soon as one
  // number is lit.
  const double miss =
      static_cast<double>(kelvora::kNumbers - lit) / static_cast<double>(kelvora::kNumbers);
  // With 18 lit, two losses give (19/37)^2, about 0.264; zero losses give 1.
  return std::pow(miss, losses);
}

std::vector<LosingRunStep> losingRun(const std::vector<kelvora::Engine::ForeseenBet>& bets) {
  std::vector<LosingRunStep> run;
  int64_t together = 0;
  // The chance of the losses before this bet, a power for each stretch of
  // bets on as many numbers.
  double chanceBefore = 1;
  // Losses in the current stretch, not yet multiplied into chanceBefore.
  int stretch = 0;
  for (size_t k = 0; k < bets.size(); ++k) {
    LosingRunStep step;
    step.losses = static_cast<int>(k);
    step.bet = bets[k].bet;
    step.numbers = bets[k].numbers;
    try {
      step.cost = kelvora::costOfBet(step.bet, step.numbers);
      together = kelvora::moneyPlus(together, step.cost, "the run's cost");
    } catch (const kelvora::MoneyRangeError&) {
      // The unfinished step is dropped and the run stops, because each later sum would have to
      // include this bet.
      break;
    }
    step.together = together;
    if (k > 0) {
      // Bet k is reached by losing bet k - 1, so the odds come from that bet's numbers, not from
      // its own.
      const int lost = bets[k - 1].numbers;
      // For bets on 1, 1, 2 and 2 numbers, k = 3 closes the first stretch at (36/37)^2, restarts
      // the count and gives (36/37)^2 * (35/37).
      if (k >= 2 && bets[k - 2].numbers != lost) {
        chanceBefore *= chanceOfLosses(bets[k - 2].numbers, stretch);
        stretch = 0;
      }
      ++stretch;
      step.chance = chanceBefore * chanceOfLosses(lost, stretch);
    }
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

QString losingRunTable(const std::vector<LosingRunStep>& run) {
  // A sequence that grows lays each bet on more numbers: they get a column.
  const bool growing = !run.empty() && run.back().numbers != run.front().numbers;
  QString rows;
  for (const LosingRunStep& step : run) {
    const QString when = step.losses == 0   ? QStringLiteral("Now")
                         : step.losses == 1 ? QStringLiteral("After 1 loss")
                                            : QStringLiteral("After %1 losses").arg(step.losses);
    rows += QStringLiteral("<tr><td>%1</td>").arg(when) +
            (growing ? QStringLiteral("<td align=right>%1</td>").arg(step.numbers) : QString()) +
            QStringLiteral(
                "<td align=right>%1</td><td align=right>%2</td>"
                "<td align=right>%3</td><td align=right>%4</td></tr>")
                .arg(money(step.bet), money(step.cost), money(step.together),
                     step.losses == 0 ? QString() : percent(step.chance));
  }
  const QString head =
      QStringLiteral("<tr><th align=left></th>") +
      (growing ? QStringLiteral("<th align=right>numbers</th>") : QString()) +
      QStringLiteral(
          "<th align=right>a number</th><th align=right>on the "
          "table</th><th align=right>together</th><th align=right>chance</th></tr>");
  // The head and rows go in last and in one call, so their text is not searched for markers.
  if (growing)
    return QStringLiteral(
               "<p style='white-space:pre'>The next bets if the losses go on, the sequence "
               "growing from %1 to %2 numbers:</p>"
               "<table cellspacing=0 cellpadding=2>%3%4</table>"
               "<p>Chance: of that many losses in a row first, on a fair wheel: for each "
               "loss, (37 \u2212 the numbers lit)/37.</p>")
        .arg(run.front().numbers)
        .arg(run.back().numbers)
        .arg(head, rows);
  const int lit = run.empty() ? 0 : run.front().numbers;
  // %4 is filled after the rows are in; this works because a percent sign in them is followed by a
  // tag, not a digit.
  return QStringLiteral(
             "<p style='white-space:pre'>The next bets if the losses go on, %1 numbers lit:</p>"
             "<table cellspacing=0 cellpadding=2>%2%3</table>"
             "<p>Chance: of that many losses in a row first, on a fair wheel: "
             "(%4/37) to the power of the losses.</p>")
      .arg(lit)
      .arg(head, rows)
      .arg(kelvora::kNumbers - lit);
}
