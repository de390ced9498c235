// SPDX-License-Identifier: GPL-3.0-or-later

// Starts as the program does and quits once its first window has been painted:
// `startup_bench FOLDER`. Timed as whole processes from outside, against bare_window.
#include "app/fonts.h"
#include "app/main_window.h"
#include "app/message_box_messenger.h"
#include "app/program_place.h"
#include "app/qt_translation.h"
#include "app/run_when_exposed.h"
#include "print/qt_printer.h"
#include "widgets/program_style.h"

#include "first_paint.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  FirstPaint watch;
  // What main() does before the window shows, in the same order.
  QApplication::setStyle(new ProgramStyle(QStyleFactory::create(QApplication::style()->name())));
  QCoreApplication::setApplicationName(QStringLiteral("zunela"));
  InstallFontSubstitutions();
  InstallQtTranslation(app);
  QtPrinter printer;
  MessageBoxMessenger messenger;
  const ProgramPlace place =
      ProgramPlace::Locate(QCoreApplication::applicationDirPath(),
                           argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
  MainWindow window(place.programFolder, &printer, messenger);
  window.SetProgramPlace(place);
  window.SetSessionPrinter(&printer);
  messenger.SetParent(&window);
  window.installEventFilter(&watch);
  window.show();
  RunWhenExposed(window, [&window] { window.Form_Load(); });
  return app.exec();
}
