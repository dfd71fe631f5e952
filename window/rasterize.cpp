// kelvora_rasterize OUT_DIR FILE.svg...: renders each SVG picture of the
// artwork at its own size into OUT_DIR/FILE.ppm, at build time, so that the
// window starts without parsing and rendering vector art. Plain pixmaps
// decode fastest; the resource compiler compresses them in the binary.
//
// kelvora_rasterize --png SIZE OUT_DIR FILE.svg...: renders each picture at
// SIZE x SIZE pixels into OUT_DIR/FILE.png, keeping its transparency (the
// desktop icon).
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>
#include <cstring>

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);  // the SVG text needs the font database
  int first = 1;
  int pngSize = 0;
  if (argc > 2 && std::strcmp(argv[1], "--png") == 0) {
    pngSize = QString::fromLocal8Bit(argv[2]).toInt();
    first = 3;
  }
  if (argc < first + 2 || (first == 3 && pngSize <= 0)) {
    std::fprintf(stderr, "usage: kelvora_rasterize [--png SIZE] OUT_DIR FILE.svg...\n");
    return 2;
  }
  const QString outDir = QString::fromLocal8Bit(argv[first]);
  for (int i = first + 1; i < argc; ++i) {
    const QString svg = QString::fromLocal8Bit(argv[i]);
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) {
      std::fprintf(stderr, "kelvora_rasterize: cannot read %s\n", argv[i]);
      return 1;
    }
    QImage picture;
    if (pngSize > 0) {
      picture = QImage(pngSize, pngSize, QImage::Format_ARGB32_Premultiplied);
      picture.fill(Qt::transparent);
    } else {
      // Opaque 24-bit pictures, on black where the art leaves gaps.
      picture = QImage(renderer.defaultSize(), QImage::Format_RGB32);
      picture.fill(Qt::black);
    }
    QPainter painter(&picture);
    renderer.render(&painter);
    painter.end();
    const char* format = pngSize > 0 ? "png" : "ppm";
    const QString out = outDir + QLatin1Char('/') + QFileInfo(svg).completeBaseName() +
                        QLatin1Char('.') + QLatin1String(format);
    if (!picture.save(out, format)) {
      std::fprintf(stderr, "kelvora_rasterize: cannot write %s\n", qPrintable(out));
      return 1;
    }
  }
  return 0;
}
