#include "window/playersettings.h"

#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/game_rules.h"
#include "engine/scheduler.h"

using kelvora::Engine;
using kelvora::kPlayerSettings;
using kelvora::PlayerSetting;
using kelvora::SettingMember;

namespace {

// The key of each setting under "settings/", in the order of kPlayerSettings.
struct Stored {
  SettingMember setting;
  const char* key;
};
constexpr std::array<Stored, kPlayerSettings.size()> kStored{{
    {&Engine::Game_Mode, "gameMode"},
    {&Engine::Betting_System, "bettingSystem"},
    {&Engine::SafeLevel, "safeLevel"},
    {&Engine::Fixed_Matrix, "fixedMatrix"},
    {&Engine::Initial_Bet, "initialBet"},
    {&Engine::Mode3_Reset, "mode3Reset"},
    {&Engine::Increase_Till, "increaseTill"},
    {&Engine::Progression, "progression"},
    {&Engine::Sequential_Losses, "sequentialLosses"},
    {&Engine::Sequential_Wins, "sequentialWins"},
}};
consteval bool storedFollowsTheTable() {
  for (size_t k = 0; k < kPlayerSettings.size(); ++k)
    if (kStored[k].setting != kPlayerSettings[k].member()) return false;
  return true;
}
static_assert(storedFollowsTheTable(), "a key for each setting, in the table's order");

// The settings a game mode disables, each keeping its value: they are set
// before the mode, for a mode that will disable them, and again after it, for
// a mode left that had.
constexpr std::array<SettingMember, 2> kModeBound{{&Engine::Fixed_Matrix, &Engine::Betting_System}};
consteval bool modeBoundAreThoseAModeDisables() {
  size_t bound = 0;
  for (const PlayerSetting& setting : kPlayerSettings) {
    const bool listed =
        std::find(kModeBound.begin(), kModeBound.end(), setting.member()) != kModeBound.end();
    if (listed != kelvora::someModeTurnsOff(setting.member())) return false;
    bound += listed ? 1 : 0;
  }
  return bound == kModeBound.size();
}
static_assert(modeBoundAreThoseAModeDisables());

// An engine as the program starts: the start values and the ranges of the settings.
const Engine& freshEngine() {
  static kelvora::VirtualScheduler clock{0};
  static const Engine fresh(clock);
  return fresh;
}

}  // namespace

PlayerSettings::PlayerSettings() {
  static const std::array<int, kPlayerSettings.size()> start = of(freshEngine()).values_;
  values_ = start;
}

int PlayerSettings::value(const SettingMember& setting) const {
  return values_.at(kelvora::indexOfSetting(setting));
}

void PlayerSettings::set(const SettingMember& setting, int value) {
  values_.at(kelvora::indexOfSetting(setting)) = value;
}

PlayerSettings PlayerSettings::of(const Engine& engine) {
  PlayerSettings s{Blank{}};
  for (size_t k = 0; k < kPlayerSettings.size(); ++k)
    s.values_[k] = kPlayerSettings[k].value(engine);
  return s;
}

void PlayerSettings::applyTo(kelvora::EngineInput& hand, const Engine& e) const {
  // "TESSARIN-3" disables Fixed Matrix and "Sequential 3.2" the Betting
  // System, each keeping what it was: they are set before the mode, for a
  // mode that will disable them, and again after it, for a mode left that
  // had (a change to the value already there does nothing).
  const PlayerSetting& mode = kelvora::playerSetting(&Engine::Game_Mode);
  for (int pass = 0; pass < 2; ++pass) {
    for (const SettingMember& member : kModeBound) {
      const PlayerSetting& setting = kPlayerSettings[kelvora::indexOfSetting(member)];
      if (setting.value(e) != value(member)) setting.userSet(hand, e, value(member));
    }
    if (pass == 0 && mode.value(e) != value(mode.member()))
      mode.userSet(hand, e, value(mode.member()));
  }
  // A setting already as remembered is left alone: the input would change
  // nothing, yet the session's journal would keep it (and flush it to disk).
  for (size_t k = 0; k < kPlayerSettings.size(); ++k) {
    const PlayerSetting& setting = kPlayerSettings[k];
    if (&setting != &mode && !kelvora::someModeTurnsOff(setting.member()) &&
        setting.value(e) != values_[k])
      setting.userSet(hand, e, values_[k]);
  }
}

PlayerSettings PlayerSettings::readFrom(const QSettings& store) {
  PlayerSettings s;
  for (size_t k = 0; k < kPlayerSettings.size(); ++k) {
    // Read whole, so that a number past 32 bits is no wrapped one in range.
    bool ok = false;
    const qlonglong value =
        store.value(QStringLiteral("settings/") + QLatin1String(kStored[k].key)).toLongLong(&ok);
    const kelvora::SettingRange range = kPlayerSettings[k].range(freshEngine());
    if (!ok || value < range.min || value > range.max) continue;
    s.values_[k] = static_cast<int>(value);
  }
  return s;
}

void PlayerSettings::writeTo(QSettings& store) const {
  store.beginGroup(QStringLiteral("settings"));
  for (size_t k = 0; k < kPlayerSettings.size(); ++k)
    store.setValue(QLatin1String(kStored[k].key), values_[k]);
  store.endGroup();
}

QString PlayerSettings::whyNotKept(QSettings& store) {
  store.sync();
  if (store.status() != QSettings::AccessError && store.isWritable()) return {};
  const QFileInfo file(store.fileName());
  // What the system says of writing the file, or of making it in its folder.
  int error = ::access(QFile::encodeName(file.filePath()).constData(), W_OK) == 0 ? 0 : errno;
  if (error == ENOENT)
    error = ::access(QFile::encodeName(file.path()).constData(), W_OK) == 0 ? 0 : errno;
  if (file.exists() && (error == EACCES || error == EPERM || error == EROFS))
    return QStringLiteral("%1 is read-only").arg(file.fileName());
  return error == 0 ? QStringLiteral("%1 cannot be written").arg(file.fileName())
                    : QStringLiteral("%1 cannot be written (%2)")
                          .arg(file.fileName(), QString::fromLocal8Bit(std::strerror(error)));
}
