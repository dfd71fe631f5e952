// The window's pictures, drawn from the SVG files compiled into the program.
#pragma once

#include <QHash>
#include <QPixmap>
#include <QString>

// Renders each picture once, at its own size, on first use; gold cells that
// are never lit are never rendered. A missing picture is a null pixmap.
class Artwork {
 public:
  Artwork();
  Artwork(const Artwork&) = delete;
  Artwork& operator=(const Artwork&) = delete;

  // `name` is a file of the resource root, e.g. "cell_gold_17.svg".
  const QPixmap& picture(const QString& name);

 private:
  QHash<QString, QPixmap> cache_;
};
