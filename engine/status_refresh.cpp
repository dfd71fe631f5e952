// SPDX-License-Identifier: GPL-3.0-or-later
// The status refresh, which copies the counters into their display labels and
// colours the Safe Level badge, and the start-up step of the form.
#include "engine/engine.h"

namespace kelvora {

void Engine::ShowValuesTimer() {
  Balance.setNumber(Balance_Amount);
  Balance2.setNumber(Balance_Peak);
  Label17.setNumber(Loss_Streak);
  CurrentNum.setNumber(CurrentNum.tag());
  Sequential_Numbers_Count.setNumber(Sequence_Length);
  Shape1.setBrushColor(int64_t{Loss_Streak} + 1 < SafeLevel.position() ? colors::kMaroon
                                                                       : colors::kGreen);
  Label23.setNumber(Seq_Loss_Count);
  Label24.setNumber(Seq_Win_Count);
}

void Engine::FormCreate() {
  Hide_ActiveClick();
}

}  // namespace kelvora
