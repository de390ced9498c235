// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "print/module/printing_interface.h"

#include <QString>
#include <QStringList>

// The first candidate that is the module, loaded and never unloaded (its threads may
// outlive a call); null with the reason, in words for the user, when none is.
PrintingLibraries* PrintingLibrariesFrom(const QStringList& candidates, QString* why);
// The module as installed for the program in that folder.
QString InstalledPrintingModule(const QString& programFolder);
// Where the program looks for the module: where the install puts it for this program,
// then along the library search path (which, in a build tree, names its folder).
QStringList PrintingModuleCandidates();
// The session's module, looked for once; null with the reason when it is missing.
PrintingLibraries* LoadedPrintingLibraries(QString* why);
