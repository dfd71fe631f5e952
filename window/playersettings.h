// SPDX-License-Identifier: GPL-3.0-or-later
// The settings the player has made, carried over to a new session and to the
// next start: read from one engine and applied to another as the player's own
// changes, so that each runs its change handler as it did when the player
// made it (and whatever watches the player's input sees it).
#pragma once

#include <QString>
#include <QtGlobal>
#include <array>

#include "engine/player_settings.h"

QT_BEGIN_NAMESPACE
class QSettings;
QT_END_NAMESPACE

// One value a setting of kelvora::kPlayerSettings, as PlayerSetting::value gives it.
class PlayerSettings {
 public:
  // The values the program starts with: those of a fresh engine.
  PlayerSettings();

  bool operator==(const PlayerSettings&) const = default;

  int value(const kelvora::SettingMember& setting) const;
  void set(const kelvora::SettingMember& setting, int value);

  static PlayerSettings of(const kelvora::Engine& engine);
  // Entered into `engine` by `hand`, its user input, in the order the game
  // mode needs (kelvora::enterSettings); a value the engine's controls
  // refuse is left as it is.
  void applyTo(kelvora::EngineInput& hand, const kelvora::Engine& engine) const;

  // Kept under "settings/" in `store`. What is missing there, is no whole
  // number, or lies outside its control's range (a hand-edited or foreign
  // file) is the start value.
  static PlayerSettings readFrom(const QSettings& store);
  void writeTo(QSettings& store) const;
  // Why what is written to `store` is not kept, after writing it to its
  // file ("kelvora.conf is read-only"); empty when it is kept.
  static QString whyNotKept(QSettings& store);

 private:
  struct Blank {};
  explicit PlayerSettings(Blank) : values_{} {}

  kelvora::SettingValues values_;
};
