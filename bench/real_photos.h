// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDir>
#include <QFileInfo>
#include <QImage>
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
