// SPDX-License-Identifier: GPL-3.0-or-later

// Starts as the program does and quits once its first window has been painted:
// `startup_bench program FOLDER`; `startup_bench bare` does the same for a bare Qt
// Widgets window, the anchor. Timed as whole processes from outside.
#include "app/fonts.h"
#include "app/main_window.h"
#include "app/message_box_messenger.h"
#include "app/program_place.h"
#include "app/qt_translation.h"
#include "app/run_when_exposed.h"
#include "print/qt_printer.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Ends the process at the first paint of the watched window, before anything left for
// after it runs and without the teardown, so that the process's time is the time to it.
class FirstPaint : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      std::fflush(nullptr);
      std::_Exit(0);
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  FirstPaint watch;
  if (argc > 1 && std::strcmp(argv[1], "bare") == 0) {
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("Zunela")));
    window.installEventFilter(&watch);
    window.show();
    return app.exec();
  }
  // What main() does before the window shows, in the same order.
  QCoreApplication::setApplicationName(QStringLiteral("zunela"));
  InstallFontSubstitutions();
  InstallQtTranslation(app);
  QtPrinter printer;
  MessageBoxMessenger messenger;
  const ProgramPlace place =
      ProgramPlace::Locate(QCoreApplication::applicationDirPath(),
                           argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());
  MainWindow window(place.programFolder, &printer, messenger);
  window.SetProgramPlace(place);
  window.SetSessionPrinter(&printer);
  messenger.SetParent(&window);
  window.installEventFilter(&watch);
  window.show();
  RunWhenExposed(window, [&window] { window.Form_Load(); });
  return app.exec();
}
