// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

// One line of the list: the file's name, shortened in the middle when very long, and why.
QString PhotoListLine(const QString& name, const QString& reason);
// One message for photos that could not be placed: the first lines and the count of the
// rest, so that however many there are the message fits on a screen. Empty for none.
QString PhotoListMessage(const QStringList& lines);
