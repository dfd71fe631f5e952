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
  auto row = [&out](const char* label, const std::string& value) {
    char head[40];
    std::snprintf(head, sizeof head, "%-26s", label);
    out << head << value << '\n';
  };
  auto num = [](int64_t v) { return std::to_string(v); };

  row("Events", num(events_) + (ignored_ ? "  (" + num(ignored_) +
                                               " did nothing: a hidden or disabled control, or "
                                               "a setting already at that value)"
                                         : ""));
  row("Spins entered", num(spinsEntered_));
  row("Spins scored", num(spinsScored_));
  row("Live bets", num(liveBets_));
  row("Hits on live bets",
      num(hits_) + "  " + percent(hits_, liveBets_) + "  (a fair wheel: 18/37 = 48.65%)");
  row("Longest run of misses", num(longestMissRun_) + " live bets in a row (Loss_Streak reached " +
                                   num(std::max(highestLossStreak_, engine.Loss_Streak)) + ")");
  row("Highest progression row", num(highestRow_));
  row("Highest bet shown", num(highestBet_));
  row("Final Balance_Amount", num(engine.Balance_Amount));
  row("Final Balance_Peak", num(engine.Balance_Peak));
  row("Errors met", num(errorsMet_));
  for (const ErrorKind& kind : errorKinds_) {
    std::string where = kind.firstLine > 0 ? "first at " + positionWord_ + " " + num(kind.firstLine)
                                           : "in the settings given at the start";
    out << "  " << kind.count << " x " << kind.message << "  (" << where << ")\n";
  }
  row("Staked on live bets", num(staked_));
  row("Net result", (netResult_ > 0 ? "+" : "") + num(netResult_));
  out << "\nThe balances are the program's own: a hit credits 36 times the stake, and no bet\n"
         "is ever debited. The net result is what the bets would have won or lost at the\n"
         "table: every live bet costs its bet on each lit number, a hit returns 36 times the "
         "bet.\n";
}

}  // namespace kelvora::replay
