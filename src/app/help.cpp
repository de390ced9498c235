// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/help.h"

#include "core/messenger.h"

#include <QDesktopServices>
#include <QDir>

// Finds the help page in the program's folder and hands it as a file URL to the given opener, or
// to the desktop when none is given.
QString HelpPagePath(const QString& programDir) {
  return QDir(programDir).filePath(QStringLiteral("help.htm"));
}

bool OpenHelpPage(const QString& programDir, Messenger& messenger, const UrlOpener& open) {
  const QString path = HelpPagePath(programDir);
  const QUrl url = QUrl::fromLocalFile(path);
  const bool started = open ? open(url) : QDesktopServices::openUrl(url);
  if (!started) messenger.Inform(kHelpFailedMessage + u'\n' + QDir::toNativeSeparators(path));
  return started;
}
