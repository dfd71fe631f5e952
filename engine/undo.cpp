// The one-level undo of the last spin.
#include "engine.h"

namespace kelvora {

void Engine::SaveStateClick() {
  SavePrediction_List.assign(Prediction_List);
  Saved_Stake = StrToInt64(Bet.caption());
  Saved_Progression_Step = Progression_Step;
  Saved_Square_Table = Square_Table;
  Saved_Balance_Amount = Balance_Amount;
  Saved_Balance_Peak = Balance_Peak;
}

// Not built yet.
void Engine::LoadStateClick() {}
void Engine::GameHistoryBackClick() {}
void Engine::Number_InactiveClick() {}
void Engine::UndoClick() {}

}  // namespace kelvora
