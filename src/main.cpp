// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/command_line.h"
#include "app/fonts.h"
#include "app/main_window.h"
#include "app/message_box_messenger.h"
#include "app/program_translation.h"
#include "app/run_when_exposed.h"
#include "app/single_window.h"
#include "app/termination_signals.h"
#include "core/translated.h"
#include "core/whole_file.h"
#include "print/qt_printer.h"
#include "widgets/program_style.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTranslator>

#include <cstdio>

namespace {

// The executable's folder, known before the application object exists.
QString ExecutableFolder() {
  return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

}  // namespace

int main(int argc, char** argv) {
  // The language first: the answers below come before the application object, which
  // would need a display, and a terminal or an ssh session has none.
  const UiLanguage language = LanguageFor(QLocale::system());
  QTranslator early;
  if (LoadProgramCatalogue(early, language, ExecutableFolder())) SetEarlyTranslator(&early);
  const CommandLine line = CommandLine::Parse(argc, argv);
  if (!line.error.isEmpty()) {
    std::fprintf(stderr, "zunela: %s\n%s", qPrintable(line.error),
                 qPrintable(CommandLine::Usage()));
    return CommandLine::kExitWrongOption;
  }
  if (line.help || line.version) {
    std::fputs(qPrintable(line.help ? CommandLine::Usage() : CommandLine::Version()), stdout);
    return 0;
  }
  const ProgramPlace place = ProgramPlace::Locate(ExecutableFolder(), line.programFolder);
  SingleWindow single(place.programFolder);
  if (single.HandOver(line.photos, line.unreadable)) return 0;
  QList<QByteArray> arguments;
  for (int i = 0; i < argc; ++i) arguments.append(QByteArray(argv[i]));
  const QString noDisplay = CommandLine::MissingDisplay(
      arguments, [](const char* name) { return qEnvironmentVariable(name); });
  if (!noDisplay.isEmpty()) {
    std::fprintf(stderr, "zunela: %s\n%s", qPrintable(noDisplay), qPrintable(CommandLine::Usage()));
    return CommandLine::kExitWrongOption;
  }

  QApplication app(argc, argv);
  QApplication::setStyle(new ProgramStyle(QStyleFactory::create(QApplication::style()->name())));
  // The user configuration folder, used when the program folder is read-only, is ~/.config/zunela.
  QCoreApplication::setApplicationName(QStringLiteral("zunela"));
  InstallFontSubstitutions();
  SetEarlyTranslator(nullptr);
  InstallProgramTranslation(app, language, ExecutableFolder());

  QtPrinter printer;  // one printer for the whole session
  MessageBoxMessenger messenger;

  MainWindow window(place.programFolder, &printer, messenger);
  window.SetProgramPlace(place);
  window.SetSessionPrinter(&printer);
  messenger.SetParent(&window);
  HandleTerminationSignals([&window] { window.close(); });
  single.Listen([&window](const QList<QByteArray>& photos, const QStringList& refused) {
    window.TakeHandedPhotos(photos, refused);
  });
  window.show();
  // Start-up may show a message box: run it inside the event loop, so that closing
  // the window from there ends the program too, and once the window manager has placed
  // the window, so that the box opens centred on it.
  RunWhenExposed(window, [&window, &messenger, &line, &place] {
    WarnWithoutJapaneseFont(messenger);  // first: without it no other message can be read
    window.Form_Load();
    window.OpenPhotos(line.photos, line.unreadable);
    // The temporaries of writes killed in an earlier run, where the program writes;
    // nothing on the first frame depends on them.
    for (const QString& folder :
         {place.programFolder, place.configFolder, TemporaryFolder(),
          QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
          QStandardPaths::writableLocation(QStandardPaths::PicturesLocation), QDir::homePath()})
      RemoveStaleTemporaries(folder);
  });
  return app.exec();
}
