#include "window/playersettings.h"

#include <QSettings>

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
  // "TESSARIN-3" disables Fixed Matrix and "Sequential 3.2" the Betting
  // System, each keeping what it was: they are set before the mode, for a
  // mode that will disable them, and again after it, for a mode left that
  // had (a change to the value already there does nothing).
  for (int pass = 0; pass < 2; ++pass) {
    if (e.Fixed_Matrix.checked() != fixedMatrix) e.userSetChecked(e.Fixed_Matrix, fixedMatrix);
    if (e.Betting_System.itemIndex() != bettingSystem)
      e.userSelect(e.Betting_System, bettingSystem);
    if (pass == 0) e.userSelect(e.Game_Mode, gameMode);
  }
  e.userSetPosition(e.SafeLevel, safeLevel);
  e.userSetValue(e.Initial_Bet, initialBet);
  e.userSelect(e.Mode3_Reset, mode3Reset);
  e.userSetValue(e.Increase_Till, increaseTill);
  e.userSelect(e.Progression, progression);
  e.userSetValue(e.Sequential_Losses, sequentialLosses);
  e.userSetValue(e.Sequential_Wins, sequentialWins);
}

PlayerSettings PlayerSettings::readFrom(const QSettings& store) {
  const PlayerSettings start;
  auto number = [&store](const char* key, int fallback) {
    bool ok = false;
    const int value = store.value(QStringLiteral("settings/") + QLatin1String(key)).toInt(&ok);
    return ok ? value : fallback;
  };
  PlayerSettings s;
  s.fixedMatrix = number("fixedMatrix", start.fixedMatrix) != 0;
  s.gameMode = number("gameMode", start.gameMode);
  s.bettingSystem = number("bettingSystem", start.bettingSystem);
  s.safeLevel = number("safeLevel", start.safeLevel);
  s.initialBet = number("initialBet", start.initialBet);
  s.mode3Reset = number("mode3Reset", start.mode3Reset);
  s.increaseTill = number("increaseTill", start.increaseTill);
  s.progression = number("progression", start.progression);
  s.sequentialLosses = number("sequentialLosses", start.sequentialLosses);
  s.sequentialWins = number("sequentialWins", start.sequentialWins);
  return s;
}

void PlayerSettings::writeTo(QSettings& store) const {
  store.beginGroup(QStringLiteral("settings"));
  store.setValue(QStringLiteral("fixedMatrix"), fixedMatrix ? 1 : 0);
  store.setValue(QStringLiteral("gameMode"), gameMode);
  store.setValue(QStringLiteral("bettingSystem"), bettingSystem);
  store.setValue(QStringLiteral("safeLevel"), safeLevel);
  store.setValue(QStringLiteral("initialBet"), initialBet);
  store.setValue(QStringLiteral("mode3Reset"), mode3Reset);
  store.setValue(QStringLiteral("increaseTill"), increaseTill);
  store.setValue(QStringLiteral("progression"), progression);
  store.setValue(QStringLiteral("sequentialLosses"), sequentialLosses);
  store.setValue(QStringLiteral("sequentialWins"), sequentialWins);
  store.endGroup();
}
