// The input lock around a lighting run and the window setup of a game mode.
#include "engine/engine.h"
#include "engine/player_settings.h"

namespace kelvora {

void Engine::Disable_ButtonsClick() {
  Reset_Bets.setEnabled(false);
  // The settings row with its ReCalculate button, then the sequential panel.
  const auto disable = [](const PlayerSetting&, Control& control) { control.setEnabled(false); };
  forEachSetting<kFormOrder, 0, kFirstOnPanel>(*this, disable);
  ReCalculate.setEnabled(false);
  forEachSetting<kFormOrder, kFirstOnPanel>(*this, disable);
  FlatButton.setAllVisible(false);
  // An undo between two ticks would restore a proposal that the run's
  // remaining ticks then light over: the offer stands, but waits for the run.
  Undo.setEnabled(false);
  locked_ = true;
}

void Engine::Enable_ButtonsClick() {
  Reset_Bets.setEnabled(true);
  // A setting that means nothing in the game mode chosen stays disabled.
  for (const bool last : {false, true})
    forEachSetting<kFormOrder>(*this, [this, last](const PlayerSetting& setting, Control& control) {
      if (setting.unlockedLast() == last)
        control.setEnabled(setting.unlockedIn(Game_Mode.itemIndex()));
    });
  FlatButton.setAllVisible(true);
  // Every spin can be taken back, from the first.
  if (Spin_Count >= 1) {
    Button_Back_Enabled.setVisible(true);
    Undo.setVisible(true);
  }
  Undo.setEnabled(true);
  locked_ = false;
}

void Engine::Game_ModeChange() {
  // "Smart 2021 (3.2)" and "Equal field (3.2)" hide the sequential count and
  // its settings. "Sequential 3.2" shows both and starts a sequence of its
  // own, never one from another mode's proposal. "TESSARIN-3" shows the count
  // (its squares keep it). A setting that means nothing in the mode is off,
  // as the table of settings says. The outline of a sequence's newest number
  // means nothing outside "Sequential 3.2" and would stay forever, so it goes.
  const int mode = Game_Mode.itemIndex();
  const bool showsCount = mode == 2 || mode == 3;
  Label25.setVisible(showsCount);
  Sequential_Numbers_Count.setVisible(showsCount);
  Panel1.setVisible(mode == 2);
  Fixed_Matrix.setEnabled(playerSetting(&Engine::Fixed_Matrix).unlockedIn(mode));
  Betting_System.setEnabled(playerSetting(&Engine::Betting_System).unlockedIn(mode));
  ReCalculate.setEnabled(false);
  if (mode == 2)
    Reset_SequentialClick();
  else
    LastNumber_InactiveClick();
  // The snapshot holds a spin of the other game: its undo would bring that
  // game's proposal into this one. The next spin offers undo again.
  Button_Back_Enabled.setVisible(false);
  Undo.setVisible(false);
}

void Engine::ReCalculateClick() {
  Disable_ButtonsClick();
  Timer_Recalculate.setEnabled(true);
}

}  // namespace kelvora
