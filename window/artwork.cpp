#include "window/artwork.h"

#include <QFile>
#include <QImageReader>

QPixmap Artwork::picture(const QString& name) {
  const auto found = cache_.constFind(name);
  if (found != cache_.constEnd()) return *found;
  QPixmap pixmap;
  const QString path = QStringLiteral(":/") + name + QStringLiteral(".ppm");
  if (QFile::exists(path)) {
    // Named outright, so that Qt does not load every image format plugin
    // (and the libraries behind them) to guess what the file is.
    QImageReader reader(path, "ppm");
    reader.setAutoDetectImageFormat(false);
    pixmap = QPixmap::fromImage(reader.read());
  }
  cache_.insert(name, pixmap);
  return pixmap;
}
