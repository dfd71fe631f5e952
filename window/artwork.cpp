#include "artwork.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

#ifdef KELVORA_HAS_ASSETS
// The resources live in a static library, so the linker keeps them only if
// something names their initialiser.
static void initAssets() {
  Q_INIT_RESOURCE(assets);
}
#else
static void initAssets() {}
#endif

Artwork::Artwork() {
  initAssets();
}

const QPixmap& Artwork::picture(const QString& name) {
  const auto found = cache_.constFind(name);
  if (found != cache_.constEnd()) return *found;

  QPixmap pixmap;
  const QString path = QStringLiteral(":/") + name;
  QSvgRenderer renderer;
  if (QFile::exists(path) && renderer.load(path)) {
    pixmap = QPixmap(renderer.defaultSize());
    pixmap.fill(Qt::black);
    QPainter painter(&pixmap);
    renderer.render(&painter);
  }
  return *cache_.insert(name, pixmap);
}
