// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/artwork.h"

#include <QByteArray>
#include <QImage>
#include <QResource>
#include <cstring>

namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A whole number of the header and the one white space after it.
qsizetype headerNumber(const QByteArray& bytes, qsizetype& at) {
  qsizetype value = 0;
  bool digits = false;
  while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && value < 100'000) {
    value = value * 10 + (bytes[at] - '0');
    digits = true;
    ++at;
  }
  if (!digits || at >= bytes.size() || !isSpace(bytes[at])) return -1;
  ++at;
  return value;
}

// A binary PPM as the build writes it ("P6", width, height, 255, then the
// rows of red, green and blue bytes), its rows copied straight into an
// image: no image reader to look up, no pixel by pixel parsing. Anything
// else is a null image.
QImage decodePixmap(const QByteArray& bytes) {
  qsizetype at = 3;
  if (!bytes.startsWith("P6") || bytes.size() < at || !isSpace(bytes[2])) return {};
  const qsizetype width = headerNumber(bytes, at);
  const qsizetype height = headerNumber(bytes, at);
  if (width <= 0 || height <= 0 || headerNumber(bytes, at) != 255 ||
      bytes.size() - at < width * height * 3)
    return {};
  // Row by row: the image's rows are padded to whole words.
  QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB888);
  const auto row = static_cast<size_t>(width) * 3;
  for (int y = 0; y < image.height(); ++y)
    std::memcpy(image.scanLine(y), bytes.constData() + at + y * static_cast<qsizetype>(row), row);
  // The window's own pixel format, as the pictures were always drawn from.
  image.convertTo(QImage::Format_RGB32);
  return image;
}

// A PAM picture with alpha as the build writes it (see rasterize.cpp), its
// rows copied straight into an image; anything else is a null image.
QImage decodePam(const QByteArray& bytes) {
  const QByteArray end("ENDHDR\n");
  const qsizetype body = bytes.indexOf(end);
  if (!bytes.startsWith("P7\n") || body < 0) return {};
  qsizetype width = -1, height = -1;
  bool rgba = false;
  for (const QByteArray& line : bytes.left(body).split('\n')) {
    const QList<QByteArray> words = line.split(' ');
    if (words.size() != 2) continue;
    if (words[0] == "WIDTH") width = words[1].toInt();
    if (words[0] == "HEIGHT") height = words[1].toInt();
    if (words[0] == "TUPLTYPE") rgba = words[1] == "RGB_ALPHA";
  }
  const qsizetype at = body + end.size();
  if (!rgba || width <= 0 || height <= 0 || width > 1024 || height > 1024 ||
      bytes.size() - at < width * height * 4)
    return {};
  QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGBA8888);
  const auto row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < image.height(); ++y)
    std::memcpy(image.scanLine(y), bytes.constData() + at + y * static_cast<qsizetype>(row), row);
  return image;
}

}  // namespace

QIcon Artwork::logo() {
  QIcon icon;
  for (const int size : {16, 32, 64}) {
    const QResource resource(QStringLiteral(":/icon/kelvora-%1.pam").arg(size));
    if (!resource.isValid()) continue;
    const QImage image = decodePam(resource.uncompressedData());
    if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

QPixmap Artwork::picture(const QString& name) {
  const auto found = cache_.constFind(name);
  if (found != cache_.constEnd()) return *found;
  QPixmap pixmap;
  const QResource resource(QStringLiteral(":/") + name + QStringLiteral(".ppm"));
  // Stored uncompressed: the bytes are read where they lie in the program.
  if (resource.isValid()) pixmap = QPixmap::fromImage(decodePixmap(resource.uncompressedData()));
  cache_.insert(name, pixmap);
  return pixmap;
}
