// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/playersettings.h"

#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <cerrno>
#include <cstring>

using kelvora::Engine;
using kelvora::kPlayerSettings;
using kelvora::PlayerSetting;
using kelvora::SettingMember;

namespace {

// The key a setting is kept under, in the group "settings".
QString key(const PlayerSetting& setting) {
  const std::string_view key = setting.names().key;
  // The length is passed along because a string_view need not end in a null character.
  return QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size()));
}

}  // namespace

PlayerSettings::PlayerSettings() {
  // Static, so the starting engine is read once, on first use. of() must not go through this
  // constructor, or the initialisation would re-enter itself.
  static const kelvora::SettingValues start = of(kelvora::engineAtStart()).values_;
  values_ = start;
}

int PlayerSettings::value(const SettingMember& setting) const {
  return values_.at(kelvora::indexOfSetting(setting));
}

void PlayerSettings::set(const SettingMember& setting, int value) {
  values_.at(kelvora::indexOfSetting(setting)) = value;
}

PlayerSettings PlayerSettings::of(const Engine& engine) {
  // The Blank constructor skips the start values, which the next line replaces anyway.
  PlayerSettings s{Blank{}};
  s.values_ = kelvora::settingValues(engine);
  return s;
}

void PlayerSettings::applyTo(kelvora::EngineInput& hand, const Engine& e) const {
  kelvora::enterSettings(hand, e, values_);
}

PlayerSettings PlayerSettings::readFrom(const QSettings& store) {
  PlayerSettings s;
  for (size_t k = 0; k < kPlayerSettings.size(); ++k) {
    // Read whole, so that a number past 32 bits is no wrapped one in range.
    bool ok = false;
    // A missing key yields an invalid QVariant, which leaves ok false just as unreadable text
    // does.
    const qlonglong value =
        store.value(QStringLiteral("settings/") + key(kPlayerSettings[k])).toLongLong(&ok);
    const kelvora::SettingRange range = kPlayerSettings[k].range(kelvora::engineAtStart());
    // Skipping keeps the start value that s was constructed with, so one bad entry does not affect
    // the others.
    if (!ok || value < range.min || value > range.max) continue;
    s.values_[k] = static_cast<int>(value);
  }
  return s;
}

void PlayerSettings::writeTo(QSettings& store) const {
  store.beginGroup(QStringLiteral("settings"));
  for (size_t k = 0; k < kPlayerSettings.size(); ++k)
    store.setValue(key(kPlayerSettings[k]), values_[k]);
  store.endGroup();
}

QString PlayerSettings::whyNotKept(QSettings& store) {
  // Pending changes reach the file here, so the status read next reflects this write.
  store.sync();
  if (store.status() != QSettings::AccessError && store.isWritable()) return {};
  const QFileInfo file(store.fileName());
  // What the system says of writing the file, or of making it in its folder.
  int error = ::access(QFile::encodeName(file.filePath()).constData(), W_OK) == 0 ? 0 : errno;
  // The file does not exist yet, so what counts is whether its folder can be written.
  if (error == ENOENT)
    error = ::access(QFile::encodeName(file.path()).constData(), W_OK) == 0 ? 0 : errno;
  // The error may by now be the folder's, hence the check that the file itself exists.
  if (file.exists() && (error == EACCES || error == EPERM || error == EROFS))
    return QStringLiteral("%1 is read-only").arg(file.fileName());
  // An error of 0 means access() found no obstacle although the store still reports one, so no
  // system reason is added.
  return error == 0 ? QStringLiteral("%1 cannot be written").arg(file.fileName())
                    : QStringLiteral("%1 cannot be written (%2)")
                          .arg(file.fileName(), QString::fromLocal8Bit(std::strerror(error)));
}
