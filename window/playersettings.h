// The settings the player has made, carried over to a new session: read from
// one engine and applied to a fresh one as the player's own changes, so that
// each runs its change handler as it did when the player made it.
#pragma once

namespace kelvora {
class Engine;
}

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

  static PlayerSettings of(const kelvora::Engine& engine);
  // Through the engine's user input, each only where it differs from the
  // fresh engine's value.
  void applyTo(kelvora::Engine& engine) const;
};
