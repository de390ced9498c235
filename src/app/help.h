// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class Messenger;

// Opens a URL in the user's browser; xdg-open unless a test puts its own.
using UrlOpener = std::function<bool(const QUrl&)>;

// Opens a URL with xdg-open; `failed` runs when it is missing or finds no browser.
void StartBrowser(const QUrl& url, const std::function<void()>& failed);

// The help page help.htm in the program's folder.
QString HelpPagePath(const QString& programDir);

// Shows the help page in a separate browser window, without blocking and without a
// shell. When no browser starts, says so and names the page's file, which the user can
// open by hand; the program carries on either way. The messenger outlives the attempt.
bool OpenHelpPage(const QString& programDir, Messenger& messenger, const UrlOpener& open = {});

inline const QString kHelpFailedMessage =
    QStringLiteral(QT_TRANSLATE_NOOP("zunela", "ヘルプを表示するブラウザを起動できませんでした。"));
