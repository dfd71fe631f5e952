#include "window/playersettings.h"

#include "engine/engine.h"

PlayerSettings PlayerSettings::of(const kelvora::Engine& e) {
  PlayerSettings s;
  s.fixedMatrix = e.Fixed_Matrix.checked();
  s.gameMode = e.Game_Mode.itemIndex();
  s.bettingSystem = e.Betting_System.itemIndex();
  s.safeLevel = e.SafeLevel.position();
  s.initialBet = e.Initial_Bet.value();
  s.mode3Reset = e.Mode3_Reset.itemIndex();
  s.increaseTill = e.Increase_Till.value();
  s.progression = e.Progression.itemIndex();
  s.sequentialLosses = e.Sequential_Losses.value();
  s.sequentialWins = e.Sequential_Wins.value();
  return s;
}

void PlayerSettings::applyTo(kelvora::Engine& e) const {
  // Fixed Matrix and the Betting System before the mode: "TESSARIN-3" and
  // "Sequential 3.2" disable them, keeping what they were.
  e.userSetChecked(e.Fixed_Matrix, fixedMatrix);
  e.userSelect(e.Betting_System, bettingSystem);
  e.userSelect(e.Game_Mode, gameMode);
  e.userSetPosition(e.SafeLevel, safeLevel);
  e.userSetValue(e.Initial_Bet, initialBet);
  e.userSelect(e.Mode3_Reset, mode3Reset);
  e.userSetValue(e.Increase_Till, increaseTill);
  e.userSelect(e.Progression, progression);
  e.userSetValue(e.Sequential_Losses, sequentialLosses);
  e.userSetValue(e.Sequential_Wins, sequentialWins);
}
