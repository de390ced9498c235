// SPDX-License-Identifier: GPL-3.0-or-later

#include "main_window_fixture.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPageSize>
#include <QTest>

// Gives a test a main window it can drive, over a temporary program folder, a fake printer and
// scripted answers. The constructor creates the empty settings file and notes whether that worked.
// Build() has to come before Show(), RecordDialogs(), Item(), Box() and Type(), which all go
// through the window pointer.
MainWindowFixture::MainWindowFixture(bool settingsFile) {
  if (settingsFile) {
    QFile settings(SettingsPath());
    settingsWritten = settings.open(QIODevice::WriteOnly);
  }
}

MainWindowFixture::~MainWindowFixture() = default;

MainWindow& MainWindowFixture::Build() { return Build(&printer); }

MainWindow& MainWindowFixture::Build(PrinterCaps* caps) {
  // The old window goes first; assignment alone would build the new one while the old still
  // exists.
  window.reset();
  window = std::make_unique<MainWindow>(program.path(), caps, messenger);
  return *window;
}

void MainWindowFixture::Show() const { window->show(); }

QtPrinter& MainWindowFixture::RealPrinter() {
  if (!realPrinter) realPrinter = std::make_unique<QtPrinter>();
  return *realPrinter;
}

QtPrinter& MainWindowFixture::PdfPrinter(const QString& path) {
  QtPrinter& real = RealPrinter();
  real.Device().setOutputFormat(QPrinter::PdfFormat);
  real.Device().setOutputFileName(path);
  real.Device().setPageSize(QPageSize(QPageSize::A4));
  return real;
}

void MainWindowFixture::RecordDialogs() {
  // The runner belongs to this window, so call again after another Build(). `answer` is looked up
  // when a dialog runs and may be set later.
  window->SetDialogRunner([this](QDialog& d) {
    dialogs << d.objectName();
    return answer ? answer(d) : int(QDialog::Rejected);
  });
}

QString MainWindowFixture::SettingsPath() const {
  return program.filePath(QStringLiteral("zunela.set"));
}

QAction* MainWindowFixture::Item(const QString& name) const { return window->Item(name); }

QLineEdit* MainWindowFixture::Box(const QString& name) const {
  return window->findChild<QLineEdit*>(name);
}

void MainWindowFixture::Type(const QString& box, const QString& keys) const {
  QLineEdit* edit = Box(box);
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, keys);
}
