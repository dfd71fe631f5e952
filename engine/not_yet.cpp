// Operations not built yet.
#include "engine.h"

namespace kelvora {

void Engine::Analize_SequentialClick() {}
// Game_ModeChange calls this when mode 2 is chosen and LastNumber_InactiveClick for other modes;
// with empty bodies, both calls return without changing any state.
void Engine::Reset_SequentialClick() {}
void Engine::Calc_Bet_SequentialClick() {}
void Engine::LastNumber_LightClick() {}
void Engine::LastNumber_InactiveClick() {}
void Engine::SquareConvertClick() {}
void Engine::SquareTimerTimer() {}
void Engine::SquareActNumbers_CheckClick() {}
void Engine::SquareActNumber_LightClick() {}
void Engine::Analize_ClassicClick() {}
void Engine::SpeedButton2Click() {}

}  // namespace kelvora
