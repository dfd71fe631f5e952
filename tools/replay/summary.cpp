#include "tools/replay/summary.h"

#include <algorithm>
#include <cstdio>

#include "tools/replay/excerpt.h"

namespace kelvora::replay {

namespace {

// The bet shown, or 0 while the caption holds no number.
int64_t readBet(const Engine& engine) {
  return TryStrToInt64(engine.Bet.caption()).value_or(0);
}

std::string percent(int64_t part, int64_t whole) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f%%",
                100.0 * static_cast<double>(part) / static_cast<double>(whole));
  return text;
}

// The longest run of missed live bets, in words.
std::string missRun(int64_t bets) {
  if (bets == 0) return "none";
  if (bets == 1) return "1 live bet";
  return std::to_string(bets) + " live bets in a row";
}

}  // namespace

void Tally::add(const Event& event, const Outcome& outcome, const Engine& engine) {
  ++events_;
  if (!outcome.acted) ++ignored_;
  if (event.kind == EventKind::Spin && outcome.acted) ++spinsEntered_;
  highestLossStreak_ = std::max(highestLossStreak_, engine.Loss_Streak);
  highestRow_ = std::max(highestRow_, engine.Progression_Step);
  highestBet_ = std::max(highestBet_, readBet(engine));
}

void Tally::error(const std::string& message, int64_t line) {
  ++errorsMet_;
  for (ErrorKind& kind : errorKinds_) {
    if (kind.message == message) {
      ++kind.count;
      return;
    }
  }
  if (errorKinds_.size() < kErrorKindsKept) errorKinds_.push_back({message, 1, line});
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
  row("Spins scored") << bets.spinsScored() << '\n';
  row("Live bets") << bets.liveBets() << '\n';
  row("Hits on live bets") << bets.hits();
  if (bets.liveBets() > 0) out << "  " << percent(bets.hits(), bets.liveBets());
  out << "  (a fair wheel: 18/37 = 48.65%)\n";
  row("Longest run of misses") << missRun(bets.longestMissRun());
  // Loss_Streak starts at -1 and counts from the first spin scored.
  const int32_t lossStreak = std::max(highestLossStreak_, engine.Loss_Streak);
  if (lossStreak >= 0) out << " (Loss_Streak reached " << lossStreak << ")";
  out << '\n';
  row("Highest progression row") << highestRow_ << '\n';
  row("Highest bet shown") << highestBetShown(engine) << '\n';
  row("Final Balance_Amount") << engine.Balance_Amount << '\n';
  row("Final Balance_Peak") << engine.Balance_Peak << '\n';
  row("Errors met") << errorsMet_ << '\n';
  for (const ErrorKind& kind : errorKinds_) {
    out << "  " << kind.count << " x " << printable(kind.message) << "  (";
    if (kind.firstLine > 0)
      out << "first at " << positionWord_ << ' ' << kind.firstLine << ")\n";
    else
      out << "in the settings given at the start)\n";
  }
  row("Staked on live bets") << bets.staked() << '\n';
  row("Net result") << (bets.netResult() > 0 ? "+" : "") << bets.netResult() << '\n';
  out << "\nThe balances are the program's own: a hit credits 36 times the stake, and no bet\n"
         "is ever debited. The net result is what the bets would have won or lost at the\n"
         "table: every live bet costs its bet on each lit number, a hit returns 36 times the "
         "bet.\n";
}

}  // namespace kelvora::replay
