// SPDX-License-Identifier: GPL-3.0-or-later
// kelvora_rasterize OUT_DIR FILE.svg...: renders each SVG picture of the
// artwork at its own size into OUT_DIR/FILE.ppm, at build time, so that the
// window starts without parsing and rendering vector art. Plain pixmaps
// decode fastest; the resource compiler compresses them in the binary.
//
// kelvora_rasterize --png SIZE OUT_DIR FILE.svg...: renders each picture at
// SIZE x SIZE pixels into OUT_DIR/FILE.png, keeping its transparency (the
// desktop icon).
//
// kelvora_rasterize --pam SIZE OUT_DIR FILE.svg...: the same into
// OUT_DIR/FILE-SIZE.pam, a plain netpbm picture with alpha (the window's
// icon, which the program then reads without an image reader).
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>
#include <cstring>

namespace {

// A PAM picture: its header, then red, green, blue and alpha bytes a pixel,
// the alpha not premultiplied.
bool savePam(const QImage& picture, const QString& path) {
  const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const QByteArray header = QStringLiteral(
                                "P7\nWIDTH %1\nHEIGHT %2\nDEPTH 4\nMAXVAL 255\n"
                                "TUPLTYPE RGB_ALPHA\nENDHDR\n")
                                .arg(rgba.width())
                                .arg(rgba.height())
                                .toLatin1();
  bool written = file.write(header) == header.size();
  const auto row = static_cast<qint64>(rgba.width()) * 4;
  for (int y = 0; written && y < rgba.height(); ++y)
    written = file.write(reinterpret_cast<const char*>(rgba.constScanLine(y)), row) == row;
  return written && file.flush();
}

}  // namespace

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);  // the SVG text needs the font database
  int first = 1;
  int pngSize = 0;
  bool pam = false;
  if (argc > 2 && (std::strcmp(argv[1], "--png") == 0 || std::strcmp(argv[1], "--pam") == 0)) {
    pam = std::strcmp(argv[1], "--pam") == 0;
    pngSize = QString::fromLocal8Bit(argv[2]).toInt();
    first = 3;
  }
  if (argc < first + 2 || (first == 3 && pngSize <= 0)) {
    std::fprintf(stderr,
                 "usage: kelvora_rasterize [--png SIZE | --pam SIZE] OUT_DIR FILE.svg...\n");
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
    const QString base = outDir + QLatin1Char('/') + QFileInfo(svg).completeBaseName();
    if (pam) {
      const QString out = base + QStringLiteral("-%1.pam").arg(pngSize);
      if (!savePam(picture, out)) {
        std::fprintf(stderr, "kelvora_rasterize: cannot write %s\n", qPrintable(out));
        return 1;
      }
      continue;
    }
    const char* format = pngSize > 0 ? "png" : "ppm";
    const QString out = base + QLatin1Char('.') + QLatin1String(format);
    if (!picture.save(out, format)) {
      std::fprintf(stderr, "kelvora_rasterize: cannot write %s\n", qPrintable(out));
      return 1;
    }
  }
  return 0;
}
