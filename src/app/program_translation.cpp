// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/program_translation.h"

#include "app/qt_translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTranslator>

// Chooses the interface language from the locale and installs the translator it needs. Japanese is
// the language of the source texts, so only Qt's own translation is installed for it; otherwise
// the program's English catalogue is loaded and installed.
UiLanguage LanguageFor(const QLocale& locale) {
  const QLocale::Language language = locale.language();
  return language == QLocale::Japanese || language == QLocale::C ? UiLanguage::Japanese
                                                                 : UiLanguage::English;
}

bool LoadProgramCatalogue(QTranslator& translator, UiLanguage language,
                          const QString& executableDir) {
  if (language == UiLanguage::Japanese) return false;
  const QDir dir(executableDir);
  for (const QString& folder :
       {dir.filePath(QStringLiteral("../share/zunela/translations")),
        dir.filePath(QStringLiteral("translations")), QStringLiteral(":/zunela/translations")}) {
    // The first folder that loads wins, so a catalogue on disk is preferred to the built-in copy.
    if (translator.load(QStringLiteral("zunela_en"), folder)) return true;
  }
  return false;
}

bool InstallProgramTranslation(QCoreApplication& app, UiLanguage language,
                               const QString& executableDir) {
  if (language == UiLanguage::Japanese) return InstallQtTranslation(app);
  // The application owns the translator, which must live as long as it is installed; on failure it
  // is deleted at once.
  auto* translator = new QTranslator(&app);
  if (!LoadProgramCatalogue(*translator, language, executableDir) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return false;
  }
  return true;
}
