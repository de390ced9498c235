// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/help.h"

#include "core/messenger.h"
#include "core/translated.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

QString HelpPagePath(const QString& programDir) {
  // The English page is help_en.htm beside it, named so by the English catalogue.
  return QDir(programDir).filePath(Translated("zunela", "help.htm"));
}

void StartBrowser(const QUrl& url, const std::function<void()>& failed) {
  auto* opener = new QProcess(QCoreApplication::instance());
  QObject::connect(opener, &QProcess::errorOccurred, opener,
                   [opener, failed](QProcess::ProcessError error) {
                     if (error != QProcess::FailedToStart) return;
                     failed();
                     opener->deleteLater();
                   });
  QObject::connect(opener, &QProcess::finished, opener,
                   [opener, failed](int code, QProcess::ExitStatus status) {
                     if (status != QProcess::NormalExit || code != 0) failed();
                     opener->deleteLater();
                   });
  // What it says goes nowhere: the message says it instead.
  opener->setStandardOutputFile(QProcess::nullDevice());
  opener->setStandardErrorFile(QProcess::nullDevice());
  opener->start(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
}

bool OpenHelpPage(const QString& programDir, Messenger& messenger, const UrlOpener& open) {
  const QString path = HelpPagePath(programDir);
  const QUrl url = QUrl::fromLocalFile(path);
  const auto failed = [&messenger, path] {
    messenger.Inform(kHelpFailedMessage + u'\n' + QDir::toNativeSeparators(path));
  };
  if (!open) {
    // xdg-open starts whenever it is installed and only then finds no browser: its exit
    // status tells, later.
    StartBrowser(url, failed);
    return true;
  }
  const bool started = open(url);
  if (!started) failed();
  return started;
}
