// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "exif_block.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QString>

// Picture files that the tests write for themselves.
namespace fixtures {

// A picture whose every pixel differs, so that a wrong mapping shows.
inline QImage Pattern(int w, int h, QImage::Format format = QImage::Format_RGB32) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x)
      img.setPixel(x, y, qRgb((x * 7 + y) % 256, (y * 11) % 256, (x * 3 + y * 5) % 256));
  }
  return img.convertToFormat(format);
}

// Left half red, right half blue: survives JPEG and shows the stretch direction.
inline QImage Halves(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::red);
  for (int y = 0; y < h; ++y) {
    for (int x = w / 2; x < w; ++x) img.setPixel(x, y, qRgb(0, 0, 255));
  }
  return img;
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool SaveJpeg(
    const QImage& img, const QString& path,
    QImageIOHandler::Transformations orientation = QImageIOHandler::TransformationNone) {
  QImageWriter writer(path, "jpeg");
  writer.setQuality(95);
  writer.setTransformation(orientation);
  return writer.write(img);
}

// A JPEG of the picture's pixels as they are, with an Exif block whose orientation
// tag says how to show them (6: turn a quarter clockwise), and the thumbnail given.
// Qt's writer would turn the pixels instead of writing the tag.
inline bool SaveJpegWithExifOrientation(const QImage& img, const QString& path, quint16 orientation,
                                        const QByteArray& thumbnail = {}) {
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  if (!img.save(&buffer, "JPEG", 95) || !jpeg.startsWith("\xFF\xD8")) return false;
  return WriteBytes(path, WithSegment(jpeg, ExifSegment(orientation, thumbnail)));
}

// A BMP header for a 24-bit picture of w x h pixels, without its pixels.
inline QByteArray BmpHeaderOnly(qint32 w, qint32 h) {
  QByteArray bytes;
  QDataStream s(&bytes, QIODevice::WriteOnly);
  s.setByteOrder(QDataStream::LittleEndian);
  const quint32 rowBytes = (quint32(w) * 24 + 31) / 32 * 4;
  s.writeRawData("BM", 2);
  s << quint32(54 + quint64(rowBytes) * quint32(h)) << quint16(0) << quint16(0) << quint32(54);
  s << quint32(40) << w << h << quint16(1) << quint16(24) << quint32(0)
    << quint32(rowBytes * quint32(h)) << qint32(0) << qint32(0) << quint32(0) << quint32(0);
  return bytes;
}

// An 8-bit run-length BMP of w x h grey-palette pixels whose rows stop after one run
// of `run` pixels of grey `level` at the start of the bottom row.
inline QByteArray RunLengthBmpCut(qint32 w, qint32 h, int run, int level) {
  QByteArray bytes;
  QDataStream s(&bytes, QIODevice::WriteOnly);
  s.setByteOrder(QDataStream::LittleEndian);
  const quint32 offset = 14 + 40 + 256 * 4;
  s.writeRawData("BM", 2);
  s << quint32(offset + 2) << quint16(0) << quint16(0) << offset;
  s << quint32(40) << w << h << quint16(1) << quint16(8) << quint32(1) << quint32(2) << qint32(0)
    << qint32(0) << quint32(256) << quint32(0);
  for (quint32 i = 0; i < 256; ++i) s << quint32(i * 0x010101);
  s << quint8(run) << quint8(level);
  return bytes;
}

}  // namespace fixtures
