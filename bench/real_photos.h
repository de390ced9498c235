// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "exif_block.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>

// Real photographs from the mate-backgrounds package (bench/setup installs it),
// enlarged to camera size and saved once as JPEG in the system's temporary folder.
// Enlarged photographs carry less fine detail than a camera's own, so they decode
// and compress a little more easily; the content is still real.
inline const QString kRealPhotoFolder = QStringLiteral("/usr/share/backgrounds/mate/nature");

inline QStringList RealPhotoSources() {
  return QDir(kRealPhotoFolder).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
}

// Photo `index` (modulo the photos available) at w x h; empty when the package is missing.
inline QString RealPhotoFile(int index, int w, int h) {
  const QStringList sources = RealPhotoSources();
  if (sources.isEmpty()) return {};
  const QString name = sources[index % sources.size()];
  const QString path = QDir::temp().filePath(
      QStringLiteral("zunela-real-%1x%2-%3").arg(w).arg(h).arg(QFileInfo(name).baseName()) +
      QStringLiteral(".jpg"));
  if (QFileInfo::exists(path)) return path;
  const QImage source(QDir(kRealPhotoFolder).filePath(name));
  if (source.isNull()) return {};
  // Filled, not stretched: the enlargement keeps the photo's proportions and crops.
  const QImage filled =
      source.scaled(w, h, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
  const QImage cropped = filled.copy((filled.width() - w) / 2, (filled.height() - h) / 2, w, h);
  const QString partial = path + QStringLiteral(".part");
  if (!cropped.save(partial, "JPEG", 92)) return {};
  QFile::rename(partial, path);
  return path;
}

// The thumbnail a camera writes into its EXIF block: 160 x 120 at a camera's
// quality, a photo of other proportions centred on black as cameras pad it.
inline QByteArray CameraThumbnail(const QImage& photo) {
  QImage thumb(160, 120, QImage::Format_RGB32);
  thumb.fill(Qt::black);
  const QImage fitted = photo.scaled(thumb.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QPainter(&thumb).drawImage((160 - fitted.width()) / 2, (120 - fitted.height()) / 2, fitted);
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  thumb.save(&buffer, "JPEG", 85);
  return jpeg;
}

// Photo `index` at w x h with a camera's grain (a fixed noise of a few levels on every
// pixel, which makes it decode as slowly as a camera's own file), saved into
// `folder` as `name`, with the EXIF orientation given (1: none) and, with
// `thumbnail`, the thumbnail a camera writes. Empty when the photographs are missing.
inline QString GrainyPhotoFile(const QString& folder, const QString& name, int index, int w, int h,
                               int orientation = 1, bool thumbnail = false) {
  const QString path = QDir(folder).filePath(name);
  if (QFileInfo::exists(path)) return path;
  QDir().mkpath(folder);
  const QString plain =
      QDir::temp().filePath(QStringLiteral("zunela-grain-%1x%2-%3.jpg").arg(w).arg(h).arg(index));
  if (!QFileInfo::exists(plain)) {
    QImage photo(RealPhotoFile(index, w, h));
    if (photo.isNull()) return {};
    photo = photo.convertToFormat(QImage::Format_RGB32);
    quint32 seed = 2463534242u + quint32(index);
    for (int y = 0; y < photo.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
      for (int x = 0; x < photo.width(); ++x) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        const int n = int(seed % 25) - 12;
        const QRgb p = row[x];
        row[x] = qRgb(qBound(0, qRed(p) + n, 255), qBound(0, qGreen(p) + n, 255),
                      qBound(0, qBlue(p) + n, 255));
      }
    }
    if (!photo.save(plain + QStringLiteral(".part"), "JPEG", 92)) return {};
    QFile::rename(plain + QStringLiteral(".part"), plain);
  }
  QFile in(plain);
  if (!in.open(QIODevice::ReadOnly)) return {};
  QByteArray data = in.readAll();
  if (orientation != 1 || thumbnail) {
    const QByteArray thumb = thumbnail ? CameraThumbnail(QImage::fromData(data)) : QByteArray();
    data = WithSegment(data, ExifSegment(quint16(orientation), thumb));
  }
  QFile out(path);
  if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size()) return {};
  return path;
}
