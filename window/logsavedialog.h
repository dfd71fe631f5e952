// SPDX-License-Identifier: GPL-3.0-or-later
// The save dialog of the numbers log: the folder it opens in, the name it
// offers, and the Qt dialog itself. The first save of a session is offered
// in the folder of the last save (else Documents, else the home: the first
// that is there, by its whole path, wherever the program was started), under
// a name that tells when; later ones under the name chosen, in its folder
// while that is there. A file that is there is replaced only once the player
// says so.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/host.h"

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

class LogSaveDialog {
 public:
  // Answers the dialog without showing it (tests): the path chosen, or
  // nothing (cancelled).
  using Chooser = std::function<std::optional<std::string>(kelvora::SaveDialog&)>;
  // An empty one puts the Qt dialog back.
  void setChooser(Chooser chooser) { chooser_ = std::move(chooser); }

  // The folder of the last save: as remembered from an earlier start, then
  // the folder of each file chosen.
  const QString& lastFolder() const { return lastFolder_; }
  void setLastFolder(const QString& folder) { lastFolder_ = folder; }

  // The file to save the engine's `dialog` to, chosen at `nowMs` in the Qt
  // dialog over `parent` (or by the chooser): its path, or nothing when the
  // player cancels. The engine's dialog keeps only what is chosen.
  std::optional<std::string> choose(const kelvora::SaveDialog& dialog, int64_t nowMs,
                                    QWidget* parent);

  // Where a first save opens, and a log to read is looked for.
  QString folder() const;

 private:
  static std::optional<std::string> show(kelvora::SaveDialog& offer, QWidget* parent);

  QString lastFolder_;
  Chooser chooser_;
};
