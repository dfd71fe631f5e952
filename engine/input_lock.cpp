// SPDX-License-Identifier: GPL-3.0-or-later
// The input lock around a lighting run and the window setup of a game mode.
#include "engine/engine.h"
#include "engine/game_rules.h"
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
  // A setting that the game mode chosen turns off stays disabled.
  const GameRules& rules = gameRules(*this);
  for (const bool last : {false, true}) {
    const auto enable = [&rules, last](const PlayerSetting& setting, Control& control) {
      if (setting.unlockedLast() == last) control.setEnabled(!rules.turnsOff(setting.member()));
    };
    forEachSetting<kFormOrder>(*this, enable);
  }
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
  // The mode's rules say what shows: the sequence's count, the sequential
  // settings, and which settings are off. A mode of the sequence starts one
  // of its own, never one from another mode's proposal; in any other the
  // outline of a sequence's newest number means nothing and would stay
  // forever, so it goes.
  const GameRules& rules = gameRules(*this);
  Label25.setVisible(rules.showsCount);
  Sequential_Numbers_Count.setVisible(rules.showsCount);
  Panel1.setVisible(rules.sequentialSettings());
  forEachSetting<kFormOrder>(*this, [&rules](const PlayerSetting& setting, Control& control) {
    if (someModeTurnsOff(setting.member())) control.setEnabled(!rules.turnsOff(setting.member()));
  });
  ReCalculate.setEnabled(false);
  if (rules.run == ProposalRun::kSequence)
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
