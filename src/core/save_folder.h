// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

// The first of the folders that exists and can be written; the last one when none can.
QString FirstWritableFolder(const QStringList& folders);

// Where the BMP save dialog opens: the program folder, or, for an installed program
// whose folder is read-only, the user's Pictures folder, else the home folder.
QString BmpSaveFolder(const QString& programFolder);
