#include "tools/replay/summary.h"

#include <algorithm>
#include <cstdio>

#include "engine/convert.h"
#include "tools/replay/excerpt.h"

namespace kelvora::replay {

namespace {

// The bet shown, or 0 while the caption holds no number.
int64_t readBet(const Engine& engine) {
  return engine.Bet.number().value_or(0);
}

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

}  // namespace

void Tally::add(const Event& event, const Outcome& outcome, const Engine& engine) {
  ++events_;
  if (!outcome.acted) ++ignored_;
  // The numbers log counts the spins that stand: a spin taken back never
  // happened at the table, and a spin the engine refused was not entered.
  const int64_t logged = engine.loggedSpins();
  if (event.kind == EventKind::Spin && outcome.acted && logged == spinsEntered_) ++spinsRefused_;
  spinsEntered_ = logged;
  highestLossStreak_ = std::max(highestLossStreak_, engine.Loss_Streak);
  highestRow_ = std::max(highestRow_, engine.Progression_Step);
  highestBet_ = std::max(highestBet_, readBet(engine));
}

void Tally::error(const std::string& message, ErrorKind kind, int64_t line) {
  if (kind == ErrorKind::TableEnd) {
    if (tableEnds_++ == 0) firstTableEndLine_ = line;
    return;
  }
  ++errorsMet_;
  for (ErrorCount& counted : errorKinds_) {
    if (counted.message == message) {
      ++counted.count;
      return;
    }
  }
  if (errorKinds_.size() < kErrorKindsKept) errorKinds_.push_back({message, 1, line});
}

std::string Tally::place(int64_t line) const {
  if (line == 0) return "in the settings given at the start";
  return positionWord_ + ' ' + std::to_string(line);
}

// The numbers lit on each live bet, out of 37, on average.
std::string Tally::fairHitRate(const BetTally& bets) {
  if (bets.liveBets() == 0 || (bets.fewestLit() == 18 && bets.mostLit() == 18))
    return "18/37 = 48.65%";
  const std::string rate = percent(bets.numbersLit(), 37 * bets.liveBets());
  if (bets.fewestLit() == bets.mostLit()) return std::to_string(bets.fewestLit()) + "/37 = " + rate;
  const std::string mean =
      decimal(static_cast<double>(bets.numbersLit()) / static_cast<double>(bets.liveBets()), 2);
  return "on average " + mean + " of 37 numbers lit = " + rate;
}

int64_t Tally::highestBetShown(const Engine& engine) const {
  return std::max(highestBet_, readBet(engine));
}

void Tally::write(std::ostream& out, const Engine& engine) const {
  // A label padded to one column, then the figure.
  auto row = [&out](const char* label) -> std::ostream& {
    char head[40];
    std::snprintf(head, sizeof head, "%-26s", label);
    return out << head;
  };

  row("Events") << events_;
  if (ignored_ > 0)
    out << "  (" << ignored_
        << " did nothing: a hidden or disabled control, or a setting already at that value)";
  out << '\n';
  const BetTally& bets = engine.tally();
  row("Spins entered") << spinsEntered_ << '\n';
  if (spinsRefused_ > 0)
    row("Spins refused") << spinsRefused_ << "  (not entered; the errors below say why)\n";
  row("Spins scored") << bets.spinsScored() << '\n';
  row("Live bets") << bets.liveBets() << '\n';
  row("Hits on live bets") << bets.hits();
  if (bets.liveBets() > 0) out << "  " << percent(bets.hits(), bets.liveBets());
  out << "  (a fair wheel: " << fairHitRate(bets) << ")\n";
  row("Longest run of misses") << missRun(bets.longestMissRun());
  // Loss_Streak starts at -1 and counts from the first spin scored.
  const int32_t lossStreak = std::max(highestLossStreak_, engine.Loss_Streak);
  if (lossStreak >= 0) out << " (Loss_Streak reached " << lossStreak << ")";
  out << '\n';
  row("Highest progression row") << highestRow_ << '\n';
  row("Highest bet shown") << highestBetShown(engine) << '\n';
  row("Final Balance_Amount") << engine.Balance_Amount << '\n';
  row("Final Balance_Peak") << engine.Balance_Peak << '\n';
  if (tableEnds_ == 0)
    out << "End of table never reached";
  else
    out << "End of table reached " << times(tableEnds_);
  if (tableEnds_ == 1)
    out << "  (at " << place(firstTableEndLine_)
        << "; the bets then started over from their first row)";
  if (tableEnds_ > 1)
    out << "  (first at " << place(firstTableEndLine_)
        << "; each time the bets started over from their first row)";
  out << '\n';
  row("Errors met") << errorsMet_ << '\n';
  for (const ErrorCount& kind : errorKinds_) {
    out << "  " << kind.count << " x " << printable(kind.message) << "  (";
    out << (kind.firstLine > 0 ? "first at " : "") << place(kind.firstLine) << ")\n";
  }
  row("Staked on live bets") << bets.staked() << '\n';
  row("Net result") << (bets.netResult() > 0 ? "+" : "") << bets.netResult() << '\n';
  out << "\nThe balances are the program's own: a hit credits 36 times the stake, and the\n"
         "stakes are debited only in \"Sequential 3.2\". The net result is what the bets\n"
         "would have won or lost at the table, in every game mode: every live bet costs its\n"
         "bet on each lit number, a hit returns 36 times the bet. A spin taken back (undo)\n"
         "is not counted.\n";
}

}  // namespace kelvora::replay
