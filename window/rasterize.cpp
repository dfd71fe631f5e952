// kelvora_rasterize OUT_DIR FILE.svg...: renders each SVG picture of the
// artwork at its own size into OUT_DIR/FILE.ppm, at build time, so that the
// window starts without parsing and rendering vector art. Plain pixmaps
// decode fastest; the resource compiler compresses them in the binary.
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);  // the SVG text needs the font database
  if (argc < 3) {
    std::fprintf(stderr, "usage: kelvora_rasterize OUT_DIR FILE.svg...\n");
    return 2;
  }
  const QString outDir = QString::fromLocal8Bit(argv[1]);
  for (int i = 2; i < argc; ++i) {
    const QString svg = QString::fromLocal8Bit(argv[i]);
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) {
      std::fprintf(stderr, "kelvora_rasterize: cannot read %s\n", argv[i]);
      return 1;
    }
    // Opaque 24-bit pictures, on black where the art leaves gaps.
    QImage picture(renderer.defaultSize(), QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    renderer.render(&painter);
    painter.end();
    const QString out = outDir + QLatin1Char('/') + QFileInfo(svg).completeBaseName() + ".ppm";
    if (!picture.save(out, "ppm")) {
      std::fprintf(stderr, "kelvora_rasterize: cannot write %s\n", qPrintable(out));
      return 1;
    }
  }
  return 0;
}
