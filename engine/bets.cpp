// SPDX-License-Identifier: GPL-3.0-or-later
// Scoring of a spin against the proposal, the bet progressions, the table
// maximum and the bets a run of losses would come to, and the blink of the
// bet frame; the selection of the relation square.
#include <bit>
#include <limits>

#include "engine/engine.h"
#include "engine/game_rules.h"
#include "engine/money.h"

namespace kelvora {

void Engine::WinCalcClick() {
  Last_Spin_Won = 0;
  Loss_Streak += 1;
  const int32_t spun = CurrentNum.tag();
  // Every line equal to the spun number credits once.
  const auto credit = [this] {
    Loss_Streak = 0;
    Last_Spin_Won = 1;
    setBalances(credited(balances(), Stake));
  };
  if (Prediction_List.holdsWheelNumbers()) {
    for (int hits = Prediction_List.countOf(spun); hits > 0; --hits) credit();
  } else {
    // Line by line: a line that is no number fails where the scan reaches it,
    // after the lines before it have credited.
    const int n = Prediction_List.count();
    for (int i = 0; i < n; ++i)
      if (Prediction_List.number(i) == spun) credit();
  }
  reportScoredSpin();
  if (Bet_Active == 1) Calc_BetClick();
}

void Engine::Calc_BetClick() {
  const GameRules& rules = gameRules(*this);
  if (rules.bettingSystem == SettingUse::kApplies) {
    const int system = Betting_System.itemIndex();
    const int32_t stepBefore = Progression_Step;
    const NumberList* table = systemTable(system);
    const std::string* row = nullptr;  // the row of the table the system moved to
    if (table) {
      Progression_Step = systemStepAfter(system, Progression_Step, Last_Spin_Won == 1);
      if (Last_Spin_Won == 0) SquareChangeClick();
      row = &table->line(Progression_Step);
    }
    Bet_Active = 0;
    // An empty row past the end of a table fails here, and Bet shows the empty row.
    const std::optional<int64_t> rowValue = row ? TryStrToInt64(*row) : Bet.number();
    if (!rowValue) {
      if (row) Bet.setCaption(*row);
      throw TableEndError(Bet.caption());
    }
    // A system with no table of its own holds its bet by Donald's, as it always did.
    Bet.setNumber(heldToTableMax(*rowValue * Initial_Bet.value(), table ? *table : System_Donald,
                                 stepBefore));
  }
  if (rules.sequentialSettings()) Calc_Bet_SequentialClick();
}

const NumberList* Engine::systemTable(int system) const {
  if (system == kMartingale) return &System_Martingale;
  if (system == kDonald || system == kBlind) return &System_Donald;
  return nullptr;
}

int32_t Engine::systemStepAfter(int system, int32_t step, bool won) {
  // Every system moves one row up on a lost bet, Blind on every bet; a win
  // takes Martingale back to its first row and Donald one row down.
  if (!won || system == kBlind) return step + 1;
  if (system == kMartingale) return 0;
  return step > 0 ? step - 1 : 0;
}

Engine::HeldBet Engine::heldBet(int64_t bet, const NumberList& table, int32_t stepBefore) const {
  const int64_t max = Table_Max.value();
  if (max == 0 || bet <= max) return {.bet = bet};
  if (At_Max.itemIndex() == kStay) {
    // Counted as the progression comes up against the maximum, not again on
    // every bet it holds there.
    const std::optional<int64_t> before = rowBet(table, stepBefore);
    return {.bet = max, .hit = !before || *before <= max};
  }
  const int64_t restart = rowBet(table, 0).value_or(max);
  // A maximum below the first row (the initial bet raised past it) holds the bet there.
  return {.bet = restart <= max ? restart : max, .hit = true, .startsOver = true};
}

std::optional<int64_t> Engine::rowBet(const NumberList& table, int32_t row) const {
  const std::optional<int64_t> value = TryStrToInt64(table.line(row));
  int64_t bet = 0;
  if (!value || __builtin_mul_overflow(*value, Initial_Bet.value(), &bet)) return std::nullopt;
  return bet;
}

int64_t Engine::heldToTableMax(int64_t bet, const NumberList& table, int32_t stepBefore) {
  // With no maximum set nothing here changes, and play is as it always was.
  const HeldBet held = heldBet(bet, table, stepBefore);
  if (held.hit) tally_.tableMaxHit();
  if (held.startsOver) Progression_Step = 0;
  return held.bet;
}

std::vector<Engine::ForeseenBet> Engine::nextBets(int losses) const {
  const GameRules& rules = gameRules(*this);
  const NumberList* table = rules.bettingSystem == SettingUse::kApplies
                                ? systemTable(Betting_System.itemIndex())
                            : rules.sequentialSettings() ? sequenceTable()
                                                         : nullptr;
  const std::optional<int64_t> bet = Bet.number();
  const int32_t lit = std::popcount(Act_Number.shown());
  if (!table || Bet_Active != 1 || lit == 0 || !bet || *bet <= 0) return {};
  const std::optional<int64_t> own = rowBet(*table, Progression_Step);
  if (!own) return {};
  const ForeseenBet now{.own = *own, .bet = *bet, .numbers = lit};
  return rules.sequentialSettings() ? sequenceBetsAfterLosses(now, losses)
                                    : systemBetsAfterLosses(now, losses);
}

std::vector<Engine::ForeseenBet> Engine::systemBetsAfterLosses(ForeseenBet now, int losses) const {
  const int system = Betting_System.itemIndex();
  const NumberList& table = *systemTable(system);
  std::vector<ForeseenBet> bets{now};
  // As Calc_BetClick moves the progression; every bet on the numbers lit now.
  int32_t step = Progression_Step;
  for (int k = 0; k < losses; ++k) {
    const int32_t before = step;
    step = systemStepAfter(system, step, false);
    const std::optional<int64_t> own = rowBet(table, step);
    if (!own) break;
    const HeldBet held = heldBet(*own, table, before);
    if (held.startsOver) step = 0;
    bets.push_back(
        {.own = *own, .bet = held.bet, .startsOver = held.startsOver, .numbers = now.numbers});
  }
  return bets;
}

int64_t Engine::nextBetCost() const {
  if (Bet_Active != 1) return 0;
  const int64_t lit = std::popcount(Act_Number.shown());
  int64_t cost = 0;
  if (lit == 0) return 0;
  if (__builtin_mul_overflow(Bet.number().value_or(0), lit, &cost))
    return std::numeric_limits<int64_t>::max();
  return cost;
}

int64_t Engine::betShown() const {
  if (const std::optional<int64_t> bet = Bet.number()) return *bet;
  throw ConvertError(Bet.caption());
}

void Engine::Reset_BetsClick() {
  Progression_Step = 0;
  const int system = Betting_System.itemIndex();
  if (const NumberList* table = systemTable(system)) Bet.setCaption(table->line(0));
  Bet.setNumber(betShown() * Initial_Bet.value());
  Last_Shown_Bet = betShown();
  Balance_Amount = startBalance(Initial_Bet.value());
  if (gameRules(*this).run == ProposalRun::kSequence) Reset_SequentialClick();
}

void Engine::Initial_BetChange() {
  Reset_BetsClick();
}

void Engine::Betting_SystemChange() {
  // A new system applies from the next bet calculation or reset.
}

void Engine::Bet_Change_SaveClick() {
  const int64_t shown = betShown();
  if (shown == Last_Shown_Bet) return;
  Bet_Change_HintClick();
  Last_Shown_Bet = shown;
}

void Engine::Bet_Change_HintClick() {
  if (betBlink_) Bet_Change_Timer.setEnabled(true);
}

void Engine::Bet_Change_TimerTimer() {
  Bet_Hint.setTag(Bet_Hint.tag() + 1);
  if (Bet_Hint.tag() == 1) {
    Bet_Hint.setVisible(true);
  } else {
    Bet_Hint.setVisible(false);
    Bet_Hint.setTag(0);
  }
  Bet_Change_Timer.setTag(Bet_Change_Timer.tag() + 1);
  if (Bet_Change_Timer.tag() == 10) {
    Bet_Change_Timer.setTag(0);
    Bet_Change_Timer.setEnabled(false);
    Bet_Hint.setVisible(false);
    Bet_Hint.setTag(0);
  }
}

void Engine::SquareChangeClick() {
  if (gameRules(*this).run != ProposalRun::kSquare) return;
  Square_Table += 1;
  if (Square_Table > 3) Square_Table = 1;
}

}  // namespace kelvora
