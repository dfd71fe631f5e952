// SPDX-License-Identifier: GPL-3.0-or-later
// The classic pools: three pools, one per third of the number field, made
// ready for a prediction run.
#include "engine/engine.h"

namespace kelvora {

void Engine::Analize_ClassicClick() {
  Classic_Numbers_Cur1.assign(Classic_Numbers_Def1);
  Classic_Numbers_Cur2.assign(Classic_Numbers_Def2);
  Classic_Numbers_Cur3.assign(Classic_Numbers_Def3);
  Hide_ActiveClick();
  Prediction_List.clear();
  // Its ticks (Timer_ClassicTimer) draw from the three pools in turn.
  Timer_Classic.setEnabled(true);
}

}  // namespace kelvora
