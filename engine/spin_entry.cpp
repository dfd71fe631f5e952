// Spin entry: a click on a number's cell records the spin, shows it in the
// history strip, takes the undo snapshot and, from the fifth spin on, scores
// it and starts the proposal of the next active numbers in the way of the
// game mode chosen.
#include <bit>

#include "engine/engine.h"
#include "engine/money.h"
#include "engine/pockets.h"

namespace kelvora {

void Engine::ButtonClick(int number) {
  checkMoneyOfSpin(number);
  CurrentNum.setTag(number);
  AnalyseClick();
}

Engine::SpinEntry Engine::currentEntry() const {
  return {.lit = Act_Number.shown(), .bet = Bet.number().value_or(0)};
}

void Engine::AnalyseClick() {
  // The proposal as the player saw it when the spin came: what WinCalc will
  // report the spin against.
  entry_ = currentEntry();

  Spin_Count += 1;
  CurrentNumberClick();
  HistoryNumClick();
  SaveStateClick();
  if (loggedSpins() <= 4) {
    // Nothing is scored or lit: the spin ends here as a run would, and its
    // undo is offered at once.
    Enable_ButtonsClick();
    return;
  }

  const int mode = Game_Mode.itemIndex();
  switch (mode) {
    case 0:  // "Smart 2021 (3.2)": 18 numbers drawn from the whole wheel
    case 1:  // "Equal field (3.2)": six from each third of the field
      Disable_ButtonsClick();
      Hide_ActiveClick();
      WinCalcClick();
      if (Fixed_Matrix.checked() && Last_Spin_Won != 0) {
        // A proposal of this mode holds 18 numbers; a longer list (a sequence
        // carried over from "Sequential 3.2") keeps the 18 the replay relights,
        // so no number stays listed and scored without being lit.
        for (int last = Prediction_List.count() - 1; last >= 18; --last)
          Prediction_List.remove(last);
        Fixed_Matrix_Timer.setEnabled(true);
      } else if (mode == 0) {
        Analize_Mode2Click();
      } else {
        Analize_ClassicClick();
      }
      break;
    case 2:  // "Sequential 3.2": the sequence stays lit and grows by one number
      Disable_ButtonsClick();
      if (Bet_Active == 1) Calc_BalanceClick();
      WinCalcClick();
      Analize_SequentialClick();
      break;
    case 3:  // "TESSARIN-3": the spun number's line of the chosen square
      Disable_ButtonsClick();
      Hide_ActiveClick();
      WinCalcClick();  // a lost live bet has already moved on to the next square
      SquareConvertClick();
      SquareTimer.setEnabled(true);
      break;
    default:
      break;
  }
  Bet_Change_SaveClick();
}

void Engine::CurrentNumberClick() {
  NumbersList.appendNumber(CurrentNum.tag());
  // A log that keeps its recent lines holds at most a list's place of them:
  // the oldest go a batch at a time, and only their count is kept.
  constexpr int kHeld = static_cast<int>(NumberBytes::kInPlace), kDropped = kHeld - 8;
  if (numbersLogKept_ == NumbersLogKept::Recent && NumbersList.count() >= kHeld) {
    NumbersList.removeFirst(kDropped);
    spinsForgotten_ += kDropped;
  }
}

void Engine::HistoryNumClick() {
  for (size_t k = 11; k >= 2; --k) {
    Num[k].setColor(Num[k - 1].color());
    Num[k].setCaptionOf(Num[k - 1]);
  }
  Label& newest = Num[1];
  const int32_t spun = CurrentNum.tag();
  newest.setNumber(spun);
  if (isRed(spun)) {
    newest.setColor(colors::kMaroon);
  } else {
    newest.setColor(colors::kDarkGrey);
    if (spun == 0) newest.setColor(colors::kGreen);
  }
}

ScoredSpin Engine::scoredAgainst(int number, const SpinEntry& entry) const {
  ScoredSpin spin;
  spin.number = number;
  spin.hit = number >= 0 && number < kNumbers && ((entry.lit >> number) & 1) != 0;
  spin.litCount = std::popcount(entry.lit);
  // A bet on nothing is no bet, whatever Bet_Active says.
  spin.live = Bet_Active == 1 && spin.litCount > 0;
  spin.bet = entry.bet;
  return spin;
}

void Engine::checkMoneyOfSpin(int number) const {
  // Only a spin past the five-spin gate, in a mode that scores, moves money.
  const int mode = Game_Mode.itemIndex();
  if (loggedSpins() + 1 <= 4 || mode < 0 || mode > 3) return;
  // Far inside the range nothing can leave it: a spin moves each sum by at
  // most 37 times a bet or stake on each line, below 2^32 * 2^16 * 37 < 2^54
  // here, and every sum is below 2^60.
  auto within = [](int64_t value, int bits) {
    return value > -(int64_t{1} << bits) && value < (int64_t{1} << bits);
  };
  if (within(Stake, 32) && within(Bet.number().value_or(0), 32) &&
      Prediction_List.count() < (1 << 16) && within(Balance_Amount, 60) &&
      within(Balance_Peak, 60) && within(tally_.staked(), 60) && within(tally_.netResult(), 60))
    return;
  BetTally tally = tally_;
  tally.add(scoredAgainst(number, currentEntry()));
  int64_t amount = Balance_Amount;
  int64_t peak = Balance_Peak;
  if (mode == 2 && Bet_Active == 1) {
    const int64_t staked = moneyTimes(Stake, Prediction_List.count(), "the stake of the sequence");
    amount = moneyMinus(amount, staked, "Balance_Amount");
    peak = moneyMinus(peak, staked, "Balance_Peak");
  }
  for (int hits = Prediction_List.countOf(number); hits > 0; --hits) {
    const int64_t credit = moneyTimes(36, Stake, "Balance_Amount");
    amount = moneyPlus(amount, credit, "Balance_Amount");
    peak = moneyPlus(peak, credit, "Balance_Peak");
  }
}

void Engine::reportScoredSpin() {
  const ScoredSpin spin = scoredAgainst(CurrentNum.tag(), entry_);
  tally_.add(spin);
  host_.spinScored(spin);
}

}  // namespace kelvora
