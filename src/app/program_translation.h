// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLocale>
#include <QString>

class QCoreApplication;
class QTranslator;

// The interface's language: Japanese, as written, for a Japanese locale and for C and
// POSIX (where a Japanese program's users expect it); English for any other language.
enum class UiLanguage { Japanese, English };

UiLanguage LanguageFor(const QLocale& locale);

// Loads the English catalogue into `translator`: beside the installed program
// (share/zunela/translations), in the build tree (translations/), else the copy built
// into the program. False for Japanese, which needs none, or when none loads.
bool LoadProgramCatalogue(QTranslator& translator, UiLanguage language,
                          const QString& executableDir);

// The program's catalogue and Qt's own, for its dialogs, in the same language: Qt's
// Japanese one for Japanese, Qt's built-in English otherwise. False when a catalogue
// the language needs did not load.
bool InstallProgramTranslation(QCoreApplication& app, UiLanguage language,
                               const QString& executableDir);
