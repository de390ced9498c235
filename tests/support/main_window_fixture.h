// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "fake_printer.h"
#include "scripted_messenger.h"

#include "app/main_window.h"
#include "print/qt_printer.h"

#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class QAction;
class QDialog;
class QLineEdit;

// The main window over a fake printer, in a program folder of its own that holds an
// empty settings file so that start-up runs to the end. Every message goes to the
// scripted messenger. Build() makes the window, the caller hooks in what it needs,
// then Show().
struct MainWindowFixture {
  // Without the settings file start-up stops at its first question.
  explicit MainWindowFixture(bool settingsFile = true);
  ~MainWindowFixture();

  // The window asks caps about the printer: the fake one unless told, none when null.
  MainWindow& Build();
  MainWindow& Build(PrinterCaps* caps);
  void Show() const;

  // A real printer, set up by the caller, that outlives the window.
  QtPrinter& RealPrinter();
  // The real printer writing an A4 PDF file to path instead of reaching a queue.
  QtPrinter& PdfPrinter(const QString& path);

  // Writes down every dialog the window runs and lets `answer` be the user in it;
  // a dialog is rejected while `answer` is unset.
  void RecordDialogs();

  QString SettingsPath() const;
  QAction* Item(const QString& name) const;
  QLineEdit* Box(const QString& name) const;
  // Clears the box and types keys into it as a person would.
  void Type(const QString& box, const QString& keys) const;

  QTemporaryDir program;
  bool settingsWritten = false;
  FakePrinter printer = FakePrinter::WithOffsetsMm(5);
  std::unique_ptr<QtPrinter> realPrinter;
  ScriptedMessenger messenger;
  QStringList dialogs;                  // objectName of every dialog run
  std::function<int(QDialog&)> answer;  // the user in the dialog
  std::unique_ptr<MainWindow> window;
};
