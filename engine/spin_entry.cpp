// SPDX-License-Identifier: GPL-3.0-or-later
// Spin entry: a click on a number's cell records the spin, shows it in the
// history strip, takes the undo snapshot and, from the fifth spin on, scores
// it and starts the proposal of the next active numbers in the way of the
// game mode chosen.
#include "engine/engine.h"
#include "engine/game_rules.h"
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

  const GameRules& rules = gameRules(*this);
  if (rules.run != ProposalRun::kNone) {
    Disable_ButtonsClick();
    // The sequence stays lit from spin to spin; every other run lights anew.
    if (rules.run != ProposalRun::kSequence) Hide_ActiveClick();
    if (rules.debitsStakes && Bet_Active == 1) Calc_BalanceClick();
    WinCalcClick();  // a lost live bet on a square's line moves on to the next square
    if (Fixed_Matrix.checked() && Last_Spin_Won != 0 && rules.fixedMatrix == SettingUse::kApplies) {
      // A proposal of 18 numbers is lit again; a longer list (a sequence
      // carried over from "Sequential 3.2") keeps the 18 the replay relights,
      // so no number stays listed and scored without being lit.
      for (int last = Prediction_List.count() - 1; last >= 18; --last) Prediction_List.remove(last);
      Fixed_Matrix_Timer.setEnabled(true);
    } else {
      switch (rules.run) {
        case ProposalRun::kWheel:
          Analize_Mode2Click();
          break;
        case ProposalRun::kThirds:
          Analize_ClassicClick();
          break;
        case ProposalRun::kSequence:
          Analize_SequentialClick();
          break;
        case ProposalRun::kSquare:
          SquareConvertClick();
          SquareTimer.setEnabled(true);
          break;
        case ProposalRun::kNone:
          break;
      }
    }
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

void Engine::checkMoneyOfSpin(int number) const {
  // Only a spin past the five-spin gate, in a mode that scores, moves money;
  // nearly every spin is far inside the range, and checked no further.
  if (loggedSpins() + 1 <= 4) return;
  const SpinEntry entry = currentEntry();
  if (farInsideTheRange(Stake, entry.bet, Prediction_List.count(), balances(), tally_.staked(),
                        tally_.netResult()))
    return;
  const GameRules& rules = gameRules(*this);
  if (rules.run == ProposalRun::kNone) return;
  checkSpinMoney({.number = number,
                  .lit = entry.lit,
                  .bet = entry.bet,
                  .betActive = Bet_Active == 1,
                  .stake = Stake,
                  .proposal = Prediction_List,
                  .debitsStakes = rules.debitsStakes,
                  .balances = balances()},
                 tally_);
}

void Engine::reportScoredSpin() {
  const ScoredSpin spin = scoredSpin(CurrentNum.tag(), entry_.lit, entry_.bet, Bet_Active == 1);
  tally_.add(spin);
  host_.spinScored(spin);
}

}  // namespace kelvora
