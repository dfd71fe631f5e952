// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/replay/summary.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "engine/convert.h"
#include "session/excerpt.h"

namespace kelvora::replay {

using session::excerpt;
using session::printable;

namespace {

// `whole` must not be 0; the callers ask only once there are live bets. 18 of 37 gives 48.65%.
std::string percent(int64_t part, int64_t whole) {
  return decimal(100.0 * static_cast<double>(part) / static_cast<double>(whole), 2) + "%";
}

// The longest run of missed live bets, in words.
std::string missRun(int64_t bets) {
  if (bets == 0) return "none";
  if (bets == 1) return "1 live bet";
  return std::to_string(bets) + " live bets in a row";
}

// "once", "N times".
std::string times(int64_t count) {
  if (count == 1) return "once";
  return std::to_string(count) + " times";
}

// Where the event on `line` was: "line 7", "spin 7", or the settings at the start.
std::string place(int64_t line, std::string_view positionWord) {
  if (line == 0) return "in the settings given at the start";
  return std::string(positionWord) + ' ' + std::to_string(line);
}

// The hit rate a fair wheel gives the live bets that stand: the numbers lit
// on each live bet, out of 37, on average.
std::string fairHitRate(const BetTally& bets) {
  // The plain 18/37 is given when each live bet lit 18 numbers, and also when there was no live
  // bet, where the division below would be by 0. Otherwise the rate is all the numbers lit over 37
  // a bet: three bets lighting 12, 12 and 18 give 42 / 111 = 37.84%, shown with their mean of 14.
  if (bets.liveBets() == 0 || (bets.fewestLit() == 18 && bets.mostLit() == 18))
    return "18/37 = 48.65%";
  const std::string rate = percent(bets.numbersLit(), 37 * bets.liveBets());
  // Bets that all lit the same count need no mean: 12 on each gives 12/37 = 32.43%.
  if (bets.fewestLit() == bets.mostLit()) return std::to_string(bets.fewestLit()) + "/37 = " + rate;
  const std::string mean =
      decimal(static_cast<double>(bets.numbersLit()) / static_cast<double>(bets.liveBets()), 2);
  return "on average " + mean + " of 37 numbers lit = " + rate;
}

// The calendar time of `seconds` since 1970 in UTC: "2023-11-14 22:13:20 UTC".
std::string utcText(int64_t seconds) {
  const auto time = static_cast<std::time_t>(seconds);
  std::tm utc{};
  // gmtime_r gives null for a time whose year does not fit std::tm; the text is then "?".
  if (::gmtime_r(&time, &utc) == nullptr) return "?";
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
  return text;
}

}  // namespace

void writeSummary(std::ostream& out, const session::Tally& tally, const Engine& engine,
                  std::string_view positionWord, std::optional<int64_t> startSeconds) {
  // A label padded to one column, then the figure.
  auto row = [&out](const char* label) -> std::ostream& {
    // The label is padded to 26 columns and the stream handed back, so that the caller goes on
    // with the figure. A label of 26 characters would touch it.
    char head[40];
    std::snprintf(head, sizeof head, "%-26s", label);
    return out << head;
  };

  if (startSeconds)
    row("Start time") << *startSeconds << "  (" << utcText(*startSeconds) << "; --start-time "
                      << *startSeconds << " plays it again)\n";

  row("Events") << tally.events();
  if (tally.ignored() > 0)
    out << "  (" << tally.ignored()
        << " did nothing: a hidden or disabled control, or a setting already at that value)";
  out << '\n';
  const BetTally& bets = engine.tally();
  row("Spins entered") << tally.spinsEntered() << '\n';
  if (tally.spinsRefused() > 0)
    row("Spins refused") << tally.spinsRefused() << "  (not entered; the errors below say why)\n";
  row("Spins scored") << bets.spinsScored() << '\n';
  row("Live bets") << bets.liveBets() << '\n';
  row("Hits on live bets") << bets.hits();
  // The share is left out without live bets, where percent() would divide by 0; the fair wheel's
  // rate is still given for comparison.
  if (bets.liveBets() > 0) out << "  " << percent(bets.hits(), bets.liveBets());
  out << "  (a fair wheel: " << fairHitRate(bets) << ")\n";
  row("Longest run of misses") << missRun(bets.longestMissRun());
  // Loss_Streak starts at -1 and counts from the first spin scored.
  const int32_t lossStreak = std::max(tally.highestLossStreak(), engine.Loss_Streak);
  if (lossStreak >= 0) out << " (Loss_Streak reached " << lossStreak << ")";
  out << '\n';
  row("Highest progression row") << tally.highestRow() << '\n';
  row("Highest bet shown") << tally.highestBetShown(engine) << '\n';
  row("Final Balance_Amount") << engine.Balance_Amount << '\n';
  row("Final Balance_Peak") << engine.Balance_Peak << '\n';
  const int64_t tableEnds = tally.tableEnds();
  // Three cases: never reached, once with its place, or several times with the place of the first
  // one only.
  if (tableEnds == 0)
    out << "End of table never reached";
  else
    out << "End of table reached " << times(tableEnds);
  if (tableEnds == 1)
    out << "  (at " << place(tally.firstTableEndLine(), positionWord)
        << "; the bets then started over from their first row)";
  if (tableEnds > 1)
    out << "  (first at " << place(tally.firstTableEndLine(), positionWord)
        << "; each time the bets started over from their first row)";
  out << '\n';
  row("Errors met") << tally.errorsMet() << '\n';
  for (const session::Tally::ErrorCount& kind : tally.errorKinds()) {
    out << "  " << kind.count << " x " << printable(kind.message) << "  (";
    out << (kind.firstLine > 0 ? "first at " : "") << place(kind.firstLine, positionWord) << ")\n";
  }
  row("Staked on live bets") << bets.staked() << '\n';
  row("Net result") << (bets.netResult() > 0 ? "+" : "") << bets.netResult() << '\n';
  row("Lowest net result") << tally.lowestNet();
  // A lowest net result of 0 is the starting point itself, so there is no place to give.
  if (tally.lowestNet() < 0)
    out << "  (first at " << place(tally.lowestNetLine(), positionWord) << ")";
  out << '\n';
  row("Deepest drawdown") << tally.deepestDrawdown()
                          << "  (the most the net result fell below its highest point so far)\n";
  row("Highest stake on a spin") << tally.highestStake()
                                 << "  (the most one live bet put on the table)\n";
  out << "\nThe balances are the program's own: a hit credits 36 times the stake, and the\n"
         "stakes are debited only in \"Sequential 3.2\". The net result is what the bets\n"
         "would have won or lost at the table, in every game mode: every live bet costs its\n"
         "bet on each lit number, a hit returns 36 times the bet. A spin taken back (undo)\n"
         "is not counted.\n";
}

void writeMoney(std::ostream& out, const session::MoneyStop& stop, const Engine& engine,
                std::string_view positionWord) {
  const int64_t tableMax = engine.Table_Max.value();
  // With no limit and no table maximum set nothing is written, not even the blank line that parts
  // this section from the summary.
  if (!session::moneyLimitsSet(engine) && tableMax == 0) return;
  auto row = [&out](const char* label) -> std::ostream& {
    char head[40];
    std::snprintf(head, sizeof head, "%-26s", label);
    return out << head;
  };
  out << '\n';
  const int64_t net = engine.tally().netResult();
  if (const int64_t bankroll = engine.Bankroll.value(); bankroll > 0) {
    row("Bankroll") << bankroll << '\n';
    // The net result is added with its sign: a bankroll of 500 and a net result of -120 leave 380.
    row("Bankroll left") << bankroll + net << '\n';
  }
  if (const int64_t stopLoss = engine.Stop_Loss.value(); stopLoss > 0)
    row("Stop-loss") << stopLoss << '\n';
  if (const int64_t takeProfit = engine.Take_Profit.value(); takeProfit > 0)
    row("Take-profit") << takeProfit << '\n';
  if (tableMax > 0) {
    row("Table maximum") << tableMax << "  ("
                         << (engine.At_Max.itemIndex() == Engine::kStay
                                 ? "the bet stays at the maximum"
                                 : "the progression starts over")
                         << ")\n";
    row("Table maximum reached") << times(engine.tally().tableMaxHits()) << '\n';
  }
  // Without a stop the function ends here, as the fields of `stop` read below describe the spin it
  // stopped at.
  if (stop.end == session::MoneyEnd::None) {
    row("Stopped") << "no: the session played to its end\n";
    return;
  }
  row("Stopped") << "at spin " << stop.spin;
  if (positionWord != "spin") out << " (" << place(stop.line, positionWord) << ")";
  out << ": " << session::moneyEndWords(stop.end) << ", the net result "
      << (stop.net > 0 ? "+" : "") << stop.net << '\n';
}

}  // namespace kelvora::replay
