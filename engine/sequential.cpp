// SPDX-License-Identifier: GPL-3.0-or-later
// The sequential stake progression of "Sequential 3.2": a sequence that grows
// by one number a spin to a chosen length, a stake that climbs one row after a
// pattern of losses and wins, the stakes of each spin debited, the outline
// of the newest number while the sequence grows, and the stakes a run of
// losses would come to.
#include <optional>
#include <vector>

#include "engine/engine.h"
#include "engine/money.h"

namespace kelvora {

void Engine::Analize_SequentialClick() {
  if (sequenceStartsOverAt(Balance_Amount)) Reset_SequentialClick();
  Sequential_Timer.setEnabled(true);
}

bool Engine::sequenceStartsOverAt(int64_t balance) const {
  const int64_t start = startBalance(Initial_Bet.value());
  const int resetOn = Mode3_Reset.itemIndex();
  return (resetOn == kBackToStart && balance >= start) ||
         (resetOn == kAboveStart && balance > start);
}

void Engine::Sequential_TimerTimer() {
  Sequential_Timer.setEnabled(false);
  if (!sequenceFull(Sequence_Length)) {
    // Undos lower Sequence_Length without giving the drawn number back, so
    // the pool can run dry: it is refilled with what the sequence lacks.
    if (Sequential_Numbers_Cur.count() == 0) {
      std::vector<std::string> missing;
      for (int n = 0; n < kNumbers; ++n) {
        std::string text = IntToStr(n);
        if (!Prediction_List.holdsLine(text)) missing.push_back(std::move(text));
      }
      Sequential_Numbers_Cur.assign(missing);
    }
    if (Sequential_Numbers_Cur.count() > 0) {
      takeFrom(Sequential_Numbers_Cur, drawsNow().first);
      Sequence_Length += 1;
      ActNumber_LightClick();  // appends the number to the sequence and lights it
    }
  }
  LastNumber_LightClick();
  Enable_ButtonsClick();
}

void Engine::Calc_BalanceClick() {
  // The stakes leave the balances as the hits enter them: both alike.
  setBalances(debited(balances(), Stake, Prediction_List.count()));
}

void Engine::Reset_SequentialClick() {
  Progression_Step = 0;
  Seq_Win_Count = 0;
  Seq_Loss_Count = 0;
  Seq_Step_Due = 0;
  Stake = Initial_Bet.value();
  Bet.setNumber(Stake);
  Sequence_Length = 0;
  const int64_t start = startBalance(Initial_Bet.value());
  Balance_Amount = start;
  if (Balance_Peak < start) Balance_Peak = start;
  Hide_ActiveClick();
  Sequential_Numbers_Cur.assign(Sequential_Numbers_Def);
  Prediction_List.clear();
  Last_Light_First = 1;
  LastNumber_InactiveClick();
}

void Engine::Calc_Bet_SequentialClick() {
  // Results count only once the sequence is full.
  if (!sequenceFull(Sequence_Length)) return;
  const SequenceCounts counts =
      sequenceCountsAfter({Seq_Win_Count, Seq_Loss_Count, Seq_Step_Due}, Last_Spin_Won == 1);
  Seq_Win_Count = counts.wins;
  Seq_Loss_Count = counts.losses;
  Seq_Step_Due = counts.due;
  if (Seq_Step_Due != 1) return;

  const int32_t stepBefore = Progression_Step;
  Progression_Step += 1;
  // Past the end of a table the row reads empty and fails here, before the
  // stake, the bet and the due step change.
  if (const NumberList* table = sequenceTable())
    Stake = heldToTableMax(readTableRow(table->line(Progression_Step)) * Initial_Bet.value(),
                           *table, stepBefore);
  Bet.setNumber(Stake);
  Seq_Step_Due = 0;
  Seq_Loss_Count = 0;
}

const NumberList* Engine::sequenceTable() const {
  const int progression = Progression.itemIndex();
  if (progression == kDouble) return &System_Martingale;
  if (progression == kPlusInitialBet) return &System_Donald;
  return nullptr;
}

Engine::SequenceCounts Engine::sequenceCountsAfter(SequenceCounts counts, bool won) const {
  // Without a table to climb nothing is counted.
  if (!sequenceTable()) return counts;
  if (won) {
    counts.wins += 1;
    if (counts.wins >= Sequential_Wins.value() && counts.losses >= Sequential_Losses.value()) {
      counts.due = 1;
      counts.wins = 0;
    }
    counts.losses = 0;
  } else {
    counts.losses += 1;
  }
  return counts;
}

std::vector<Engine::ForeseenBet> Engine::sequenceBetsAfterLosses(ForeseenBet now,
                                                                 int losses) const {
  // The sequence's numbers must be the numbers lit, each once, and none of
  // them left in the pool, so that each number it grows by is a new one lit.
  if (Prediction_List.count() != now.numbers || Sequence_Length != now.numbers) return {};
  for (int i = 0; i < Sequential_Numbers_Cur.count(); ++i)
    if (Prediction_List.holdsLine(Sequential_Numbers_Cur.line(i))) return {};
  const NumberList& table = *sequenceTable();
  std::vector<ForeseenBet> bets{now};
  // A lost spin as AnalyseClick plays it: the stakes debited, the result
  // counted, the reset rule, then the sequence grown by one.
  ForeseenBet next = now;
  int64_t stake = Stake;  // debited, as Bet shows it once it moves
  int32_t step = Progression_Step;
  SequenceCounts counts{Seq_Win_Count, Seq_Loss_Count, Seq_Step_Due};
  int32_t length = Sequence_Length;
  int64_t balance = Balance_Amount;
  for (int k = 0; k < losses; ++k) {
    try {
      balance = debited({balance, balance}, stake, next.numbers).amount;
    } catch (const MoneyRangeError&) {
      break;  // a spin on it would be refused
    }
    if (sequenceFull(length)) {
      counts = sequenceCountsAfter(counts, false);
      if (counts.due == 1) {
        // A step due since a failure at the end of the table.
        const std::optional<int64_t> own = rowBet(table, step + 1);
        if (!own) break;
        const HeldBet held = heldBet(*own, table, step);
        step = held.startsOver ? 0 : step + 1;
        stake = held.bet;
        next = {.own = *own, .bet = stake, .startsOver = held.startsOver, .numbers = next.numbers};
        counts.due = 0;
        counts.losses = 0;
      }
    }
    if (sequenceStartsOverAt(balance)) {
      // Reset_SequentialClick: the initial bet on a new sequence.
      step = 0;
      counts = {};
      length = 0;
      balance = startBalance(Initial_Bet.value());
      stake = Initial_Bet.value();
      next = {.own = stake, .bet = stake, .numbers = 0};
    }
    if (!sequenceFull(length)) {
      length += 1;
      next.numbers += 1;
    }
    bets.push_back(next);
    if (next.startsOver) {
      // Said at the bet where it started over; from there on the first row's.
      next.startsOver = false;
      next.own = rowBet(table, 0).value_or(next.bet);
    }
  }
  return bets;
}

void Engine::LastNumber_LightClick() {
  LastNumber.setAllVisible(false);
  if (Sequence_Length < 2 || Sequence_Length > Increase_Till.value() || Last_Light_First != 1)
    return;
  if (Shape* mark = lastNumber(Light_Number)) mark->setVisible(true);
  if (Sequence_Length == Increase_Till.value()) Last_Light_First = 0;
}

void Engine::LastNumber_InactiveClick() {
  LastNumber.setAllVisible(false);
}

}  // namespace kelvora
