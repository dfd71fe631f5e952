// The one-level undo of the last spin.
#include "engine/engine.h"

namespace kelvora {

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
  const int mode = Game_Mode.itemIndex();
  if (mode == 2 || mode == 3) {
    // Here Sequence_Length counts the numbers of the proposal: it counts the
    // restored one, whether or not the spin taken back had added a number.
    Sequence_Length = Prediction_List.count();
  } else if (Sequence_Length > 0) {
    Sequence_Length -= 1;
  }
  if (mode == 2) takeSequenceFromPool();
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
  GameHistoryBackClick();
  Number_InactiveClick();
  // The spin taken back never happened at the table: its number leaves the
  // log. (Spin_Count is 0 when no spin came since the last undo.)
  if (Spin_Count > 0 && NumbersList.count() > 0) NumbersList.remove(NumbersList.count() - 1);
  Spin_Count = 0;
  Button_Back_Enabled.setVisible(false);
  Undo.setVisible(false);
}

}  // namespace kelvora
