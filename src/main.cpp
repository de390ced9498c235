#include "app/fonts.h"
#include "app/main_window.h"
#include "app/message_box_messenger.h"
#include "app/qt_translation.h"
#include "app/termination_signals.h"
#include "print/qt_printer.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The user configuration folder, used when the program folder is read-only, is ~/.config/zunela.
  QCoreApplication::setApplicationName(QStringLiteral("zunela"));
  InstallFontSubstitutions();
  InstallQtTranslation(app);

  QtPrinter printer;  // one printer for the whole session
  MessageBoxMessenger messenger;
  const QStringList args = QCoreApplication::arguments();
  const ProgramPlace place = ProgramPlace::Locate(QCoreApplication::applicationDirPath(),
                                                  args.size() > 1 ? args.at(1) : QString());

  MainWindow window(place.programFolder, &printer, messenger);
  window.SetProgramPlace(place);
  window.SetSessionPrinter(&printer);
  messenger.SetParent(&window);
  HandleTerminationSignals([&window] { window.close(); });
  window.show();
  // Start-up may show a message box: run it inside the event loop, so that closing
  // the window from there ends the program too.
  QTimer::singleShot(0, &window, [&window] { window.Form_Load(); });
  std::puts("Zunela started");
  std::fflush(stdout);
  return app.exec();
}
