// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/save_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

// Tries candidate folders in the caller's order of preference and returns the last one unchecked
// when none qualifies.
QString FirstWritableFolder(const QStringList& folders) {
  for (const QString& folder : folders) {
    if (folder.isEmpty()) continue;
    const QFileInfo info(folder);
    if (info.isDir() && info.isWritable()) return folder;
  }
  return folders.isEmpty() ? QString() : folders.last();
}

QString BmpSaveFolder(const QString& programFolder) {
  // Home stands last, so it is the answer even when it is not writable either.
  return FirstWritableFolder({programFolder,
                              QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                              QDir::homePath()});
}
