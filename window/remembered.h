// SPDX-License-Identifier: GPL-3.0-or-later
// What the window remembers for the next start, in its QSettings store: the
// player's settings (written as soon as they change), the window's place,
// "Always on top" and the folder of the last save.
#pragma once

#include <QPoint>
#include <QString>
#include <memory>
#include <optional>

#include "window/playersettings.h"

QT_BEGIN_NAMESPACE
class QSettings;
QT_END_NAMESPACE

class Remembered {
 public:
  // Reads what `store` holds (the program's QSettings; a scratch one in tests).
  explicit Remembered(std::unique_ptr<QSettings> store);
  ~Remembered();
  Remembered(const Remembered&) = delete;
  Remembered& operator=(const Remembered&) = delete;

  // Nothing was remembered: a first start, unless a session was kept.
  bool empty() const { return empty_; }

  // The player's settings as the store held them.
  const PlayerSettings& settings() const { return stored_; }
  // Writes `now` when the store holds other values. Why they are not kept
  // ("kelvora.conf is read-only") the first time they cannot be; empty
  // otherwise, since every later change would be lost alike.
  QString keep(const PlayerSettings& now);

  QString saveFolder() const;
  void setSaveFolder(const QString& folder);
  // Where the window was, if it is remembered.
  std::optional<QPoint> place() const;
  void setPlace(const QPoint& place);
  // On top unless told otherwise.
  bool onTop() const;
  // Written only when it changes: each write is a file flushed to the disk,
  // and the start sets what it read.
  void setOnTop(bool onTop);

 private:
  std::unique_ptr<QSettings> store_;
  PlayerSettings stored_;  // what store_ holds
  bool empty_;
  bool lossTold_ = false;
};
