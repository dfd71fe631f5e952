// The status refresh, which copies the counters into their display labels and
// colours the Safe Level badge, and the start-up step of the form.
#include "engine/engine.h"

namespace kelvora {

void Engine::ShowValuesTimer() {
  Balance.setCaption(DecimalText(Balance_Amount));
  Balance2.setCaption(DecimalText(Balance_Peak));
  Label17.setCaption(DecimalText(Loss_Streak));
  CurrentNum.setCaption(DecimalText(CurrentNum.tag()));
  Sequential_Numbers_Count.setCaption(DecimalText(Sequence_Length));
  Shape1.setBrushColor(int64_t{Loss_Streak} + 1 < SafeLevel.position() ? colors::kMaroon
                                                                       : colors::kGreen);
  Label23.setCaption(DecimalText(Seq_Loss_Count));
  Label24.setCaption(DecimalText(Seq_Win_Count));
}

void Engine::FormCreate() {
  Hide_ActiveClick();
}

}  // namespace kelvora
