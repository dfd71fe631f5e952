#include "summary.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace kelvora::replay {

namespace {

int64_t readBet(const std::string& caption) {
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(caption.data(), caption.data() + caption.size(), value);
  return ec == std::errc() && end == caption.data() + caption.size() ? value : 0;
}

std::string percent(int64_t part, int64_t whole) {
  if (whole == 0) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f%%",
                100.0 * static_cast<double>(part) / static_cast<double>(whole));
  return text;
}

}  // namespace

void Tally::add(const Event& event, const Outcome& outcome, const Engine& engine) {
  ++events_;
  if (!outcome.acted) ++ignored_;
  if (event.kind == EventKind::Spin && outcome.acted) ++spinsEntered_;
  if (outcome.scored) ++spinsScored_;
  if (outcome.live) {
    ++liveBets_;
    staked_ += outcome.bet * outcome.litCount;
    netResult_ -= outcome.bet * outcome.litCount;
    if (outcome.hit) {
      ++hits_;
      netResult_ += 36 * outcome.bet;
      missRun_ = 0;
    } else {
      longestMissRun_ = std::max(longestMissRun_, ++missRun_);
    }
  }
  highestLossStreak_ = std::max(highestLossStreak_, engine.Loss_Streak);
  highestRow_ = std::max(highestRow_, engine.Progression_Step);
  highestBet_ = std::max(highestBet_, readBet(engine.Bet.caption()));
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
  row("Spins entered") << spinsEntered_ << '\n';
  row("Spins scored") << spinsScored_ << '\n';
  row("Live bets") << liveBets_ << '\n';
  row("Hits on live bets") << hits_ << "  " << percent(hits_, liveBets_)
                           << "  (a fair wheel: 18/37 = 48.65%)\n";
  row("Longest run of misses") << longestMissRun_ << " live bets in a row (Loss_Streak reached "
                               << std::max(highestLossStreak_, engine.Loss_Streak) << ")\n";
  row("Highest progression row") << highestRow_ << '\n';
  row("Highest bet shown") << std::max(highestBet_, readBet(engine.Bet.caption())) << '\n';
  row("Final Balance_Amount") << engine.Balance_Amount << '\n';
  row("Final Balance_Peak") << engine.Balance_Peak << '\n';
  row("Errors met") << errorsMet_ << '\n';
  for (const ErrorKind& kind : errorKinds_) {
    out << "  " << kind.count << " x " << kind.message << "  (";
    if (kind.firstLine > 0)
      out << "first at " << positionWord_ << ' ' << kind.firstLine << ")\n";
    else
      out << "in the settings given at the start)\n";
  }
  row("Staked on live bets") << staked_ << '\n';
  row("Net result") << (netResult_ > 0 ? "+" : "") << netResult_ << '\n';
  out << "\nThe balances are the program's own: a hit credits 36 times the stake, and no bet\n"
         "is ever debited. The net result is what the bets would have won or lost at the\n"
         "table: every live bet costs its bet on each lit number, a hit returns 36 times the "
         "bet.\n";
}

}  // namespace kelvora::replay
