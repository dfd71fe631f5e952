// The settings the player has made, carried over to a new session and to the
// next start: read from one engine and applied to another as the player's own
// changes, so that each runs its change handler as it did when the player
// made it (and whatever watches the player's input sees it).
#pragma once

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QSettings;
QT_END_NAMESPACE

namespace kelvora {
class Engine;
}

// The defaults are the values the program starts with.
struct PlayerSettings {
  bool fixedMatrix = false;
  int gameMode = 0;
  int bettingSystem = 0;
  int safeLevel = 0;
  int initialBet = 1;
  // The sequential settings.
  int mode3Reset = 0;
  int increaseTill = 18;
  int progression = 0;
  int sequentialLosses = 2;
  int sequentialWins = 1;

  bool operator==(const PlayerSettings&) const = default;

  static PlayerSettings of(const kelvora::Engine& engine);
  // Through the engine's user input, each only where it differs from the
  // engine's value; a value the engine's controls refuse is left as it is.
  void applyTo(kelvora::Engine& engine) const;

  // Kept under "settings/" in `store`; what is missing there is the default.
  static PlayerSettings readFrom(const QSettings& store);
  void writeTo(QSettings& store) const;
};
