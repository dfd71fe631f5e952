// SPDX-License-Identifier: GPL-3.0-or-later
// The one-level undo of the last spin, and its redo.
#include "engine/engine.h"
#include "engine/game_rules.h"

namespace kelvora {

namespace {

// Shows `caption` again as the label showed it: a number as a number.
void showCaption(Label& label, const std::string& caption) {
  const std::optional<int64_t> number = TryStrToInt64(caption);
  if (number && std::string_view(DecimalText(*number)) == caption)
    label.setNumber(*number);
  else
    label.setCaption(caption);
}

}  // namespace

void Engine::SaveStateClick() {
  SavePrediction_List.assign(Prediction_List);
  // Filled whole or not at all: a Bet that is no number keeps the old values.
  Snapshot = {
      .Saved_Stake = betShown(),
      .Saved_Progression_Step = Progression_Step,
      .Saved_Square_Table = Square_Table,
      .Saved_Balance_Amount = Balance_Amount,
      .Saved_Balance_Peak = Balance_Peak,
      .tally = tally_,
  };
}

void Engine::LoadStateClick() {
  Prediction_List.assign(SavePrediction_List);
  // The bet shown before the spin becomes the stake too, in every game mode.
  Stake = Snapshot.Saved_Stake;
  Bet.setNumber(Snapshot.Saved_Stake);
  Progression_Step = Snapshot.Saved_Progression_Step;
  Square_Table = Snapshot.Saved_Square_Table;
  Balance_Amount = Snapshot.Saved_Balance_Amount;
  Balance_Peak = Snapshot.Saved_Balance_Peak;
  tally_ = Snapshot.tally;
  const GameRules& rules = gameRules(*this);
  if (rules.showsCount) {
    // Here Sequence_Length counts the numbers of the proposal: it counts the
    // restored one, whether or not the spin taken back had added a number.
    Sequence_Length = Prediction_List.count();
  } else if (Sequence_Length > 0) {
    Sequence_Length -= 1;
  }
  if (rules.run == ProposalRun::kSequence) takeSequenceFromPool();
  Hide_ActiveClick();
  // Every restored number is lit, without the Safe Level gate; Bet_Active is
  // only ever raised here, never cleared.
  const int count = SavePrediction_List.count();
  for (int i = 0; i < count; ++i) {
    Light_Number = SavePrediction_List.number(i);
    lightMark(Light_Number);
  }
}

void Engine::takeSequenceFromPool() {
  // The sequence comes back as it was before the spin, its pool does not: the
  // spin taken back may have started a new sequence, and so refilled the
  // pool. The numbers brought back leave it, so that none is drawn twice.
  NumberList& pool = Sequential_Numbers_Cur;
  for (int i = pool.count() - 1; i >= 0; --i)
    if (Prediction_List.holdsLine(pool.line(i))) pool.remove(i);
}

void Engine::GameHistoryBackClick() {
  // Num11, never shown, refills Num10 and keeps its own number.
  for (size_t k = 1; k <= 10; ++k) {
    Num[k].setCaptionOf(Num[k + 1]);
    Num[k].setColor(Num[k + 1].color());
  }
  LoadStateClick();
}

void Engine::Number_InactiveClick() {
  LastNumber_InactiveClick();
  // The undone number's cell takes no click until the next run unlocks the table.
  if (PushButton* cell = flatButton(CurrentNum.tag())) cell->setVisible(false);
}

void Engine::UndoClick() {
  // What the undo is about to change, for the redo.
  RedoSnapshot& r = redo_;
  for (size_t k = 1; k <= 10; ++k) r.strip[k - 1] = {Num[k].caption(), Num[k].color()};
  r.prediction = Prediction_List.lines();
  r.sequencePool = Sequential_Numbers_Cur.lines();
  r.bet = Bet.caption();
  r.stake = Stake;
  r.progressionStep = Progression_Step;
  r.squareTable = Square_Table;
  r.balanceAmount = Balance_Amount;
  r.balancePeak = Balance_Peak;
  r.tally = tally_;
  r.sequenceLength = Sequence_Length;
  r.lightNumber = Light_Number;
  r.betActive = Bet_Active;
  r.lit = Act_Number.shown();
  r.outlined = LastNumber.shown();
  r.clickable = FlatButton.shown();
  r.spinCount = Spin_Count;
  r.undoOffered = Undo.visible();
  r.loggedNumber = -1;

  GameHistoryBackClick();
  Number_InactiveClick();
  // The spin taken back never happened at the table: its number leaves the
  // log. (Spin_Count is 0 when no spin came since the last undo.)
  if (Spin_Count > 0 && NumbersList.count() > 0)
    r.loggedNumber = NumbersList.takeNumber(NumbersList.count() - 1);
  Spin_Count = 0;
  Button_Back_Enabled.setVisible(false);
  Undo.setVisible(false);
  // Offered only once the undo is whole: one that failed part-way has nothing
  // to go back to.
  Redo.setVisible(true);
}

void Engine::RedoClick() {
  const RedoSnapshot& r = redo_;
  for (size_t k = 1; k <= 10; ++k) {
    showCaption(Num[k], r.strip[k - 1].caption);
    Num[k].setColor(r.strip[k - 1].color);
  }
  Prediction_List.assign(r.prediction);
  Sequential_Numbers_Cur.assign(r.sequencePool);
  showCaption(Bet, r.bet);
  Stake = r.stake;
  Progression_Step = r.progressionStep;
  Square_Table = r.squareTable;
  Balance_Amount = r.balanceAmount;
  Balance_Peak = r.balancePeak;
  tally_ = r.tally;
  Sequence_Length = r.sequenceLength;
  Light_Number = r.lightNumber;
  Bet_Active = r.betActive;
  Act_Number.setShown(r.lit);
  LastNumber.setShown(r.outlined);
  FlatButton.setShown(r.clickable);
  if (r.loggedNumber >= 0) NumbersList.appendNumber(r.loggedNumber);
  Spin_Count = r.spinCount;
  Button_Back_Enabled.setVisible(r.undoOffered);
  Undo.setVisible(r.undoOffered);
  Redo.setVisible(false);
}

}  // namespace kelvora
