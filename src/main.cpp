#include "app/command_line.h"
#include "app/fonts.h"
#include "app/main_window.h"
#include "app/message_box_messenger.h"
#include "app/qt_translation.h"
#include "app/termination_signals.h"
#include "core/whole_file.h"
#include "print/qt_printer.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The user configuration folder, used when the program folder is read-only, is ~/.config/zunela.
  QCoreApplication::setApplicationName(QStringLiteral("zunela"));
  InstallFontSubstitutions();
  InstallQtTranslation(app);

  const CommandLine line = CommandLine::Parse(QCoreApplication::arguments());
  if (!line.error.isEmpty()) {
    std::fprintf(stderr, "zunela: %s\n%s", qPrintable(line.error),
                 qPrintable(CommandLine::Usage()));
    return 2;
  }
  if (line.help || line.version) {
    std::fputs(qPrintable(line.help ? CommandLine::Usage() : QStringLiteral("Zunela Ver2.0\n")),
               stdout);
    return 0;
  }
  if (!line.unreadable.isEmpty()) {
    std::fprintf(stderr, "zunela: %s\n", qPrintable(line.UnreadableMessage()));
  }

  QtPrinter printer;  // one printer for the whole session
  MessageBoxMessenger messenger;
  const ProgramPlace place =
      ProgramPlace::Locate(QCoreApplication::applicationDirPath(), line.programFolder);

  // The temporaries of writes killed in an earlier run, where the program writes.
  for (const QString& folder :
       {place.programFolder, place.configFolder, TemporaryFolder(),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        QStandardPaths::writableLocation(QStandardPaths::PicturesLocation), QDir::homePath()})
    RemoveStaleTemporaries(folder);

  MainWindow window(place.programFolder, &printer, messenger);
  window.SetProgramPlace(place);
  window.SetSessionPrinter(&printer);
  messenger.SetParent(&window);
  HandleTerminationSignals([&window] { window.close(); });
  window.show();
  // Start-up may show a message box: run it inside the event loop, so that closing
  // the window from there ends the program too.
  QTimer::singleShot(0, &window, [&window, &messenger, &line] {
    window.Form_Load();
    if (!line.unreadable.isEmpty()) messenger.Inform(line.UnreadableMessage());
    window.OpenPhotos(line.photos);
  });
  std::puts("Zunela started");
  std::fflush(stdout);
  return app.exec();
}
