// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/program_place.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Decides whether the program runs installed or from a plain folder. Locate starts with InFolder,
// and DataFolderOfInstall may then replace the data folder: /usr/bin leads to /usr/share/zunela,
// but only if help.htm is a file there. Otherwise the result is empty and the place stays
// uninstalled.
QString DataFolderOfInstall(const QString& executableDir) {
  QDir dir(executableDir);
  if (dir.dirName() != u"bin" || !dir.cdUp()) return {};
  const QString data = dir.filePath(QStringLiteral("share/zunela"));
  return QFileInfo(QDir(data).filePath(QStringLiteral("help.htm"))).isFile() ? data : QString();
}

}  // namespace

ProgramPlace ProgramPlace::InFolder(const QString& folder) {
  // A relative folder would follow the working folder, which the browser changes.
  const QString absolute = QDir::cleanPath(QDir(folder).absolutePath());
  return {absolute, absolute, false,
          QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)};
}

ProgramPlace ProgramPlace::Locate(const QString& executableDir, const QString& givenFolder) {
  // A given folder skips the install check, so installed stays false even for a folder named bin.
  if (!givenFolder.isEmpty()) return InFolder(givenFolder);
  ProgramPlace place = InFolder(executableDir);
  const QString data = DataFolderOfInstall(place.programFolder);
  if (!data.isEmpty()) {
    place.dataFolder = data;
    place.installed = true;
  }
  return place;
}
