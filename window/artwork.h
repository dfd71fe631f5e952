// SPDX-License-Identifier: GPL-3.0-or-later
// The window's pictures: the SVG artwork of assets/, rendered to plain
// pixmaps when the program is built and compiled in with the Qt resource system.
#pragma once

#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QString>

// Decodes each picture once, on first use; gold cells that are never lit are
// never decoded. A missing picture is a null pixmap and draws nothing.
class Artwork {
 public:
  Artwork() = default;
  Artwork(const Artwork&) = delete;
  Artwork& operator=(const Artwork&) = delete;

  // `name` is the artwork file without extension, e.g. "cell_gold_17". The
  // pixmap is shared with the cache, not copied.
  QPixmap picture(const QString& name);

  // The logo at the sizes a title bar, a task bar and a window switcher
  // show, read from plain pixels compiled in: a few microseconds, so every
  // window carries it from the moment it is first shown.
  static QIcon logo();

 private:
  QHash<QString, QPixmap> cache_;
};
