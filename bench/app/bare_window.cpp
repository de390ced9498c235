// SPDX-License-Identifier: GPL-3.0-or-later

// The start-up anchor: a bare Qt Widgets window, linked with Qt Widgets alone, that
// ends the process at its first paint as startup_bench does for the program's window.
#include "first_paint.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  FirstPaint watch;
  QMainWindow window;
  window.setCentralWidget(new QLabel(QStringLiteral("Zunela")));
  window.installEventFilter(&watch);
  window.show();
  return app.exec();
}
