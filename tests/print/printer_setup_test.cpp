// SPDX-License-Identifier: GPL-3.0-or-later

#include "answered_print.h"
#include "scripted_messenger.h"
#include "scripted_printer_dialog.h"

#include "layout/sheet.h"
#include "print/print_job.h"
#include "print/printer_setup.h"
#include "print/printer_target.h"
#include "print/progress_window.h"
#include "print/qt_printer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

// Qt Test carries row data through the meta-type system, which is how this optional can be a
// column of its own.
Q_DECLARE_METATYPE(std::optional<QPageSize::PageSizeId>)

class PrinterSetupTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase();
  void setUp_data();
  void setUp();
  void printsToPdfFile();
  void missingPrinterIsReported();

 private:
  // One folder serves the whole test object and goes with it, so each test that writes a PDF uses
  // its own file name.
  QTemporaryDir m_dir;
};

// Qt Test runs this once before the other slots, so the variable is set before any of them creates
// a QtPrinter.
void PrinterSetupTest::initTestCase() {
  // Never the machine's own queues: a scheduler address where nothing listens.
  qputenv("CUPS_SERVER", m_dir.filePath(QStringLiteral("none.sock")).toLocal8Bit());
}

// The last column is the text expected afterwards: "before" means that setup must leave it alone,
// even though the dialog offers a paper in those rows too.
void PrinterSetupTest::setUp_data() {
  QTest::addColumn<bool>("pdf");
  QTest::addColumn<bool>("accept");
  QTest::addColumn<std::optional<QPageSize::PageSizeId>>("paper");
  QTest::addColumn<QString>("text10");
  QTest::newRow("OK on B5") << true << true << std::optional(QPageSize::JisB5)
                            << QStringLiteral("B5");
  QTest::newRow("OK on postcard") << true << true << std::optional(QPageSize::Postcard)
                                  << QStringLiteral("はがき");
  QTest::newRow("OK on Letter shows its code")
      << true << true << std::optional(QPageSize::Letter) << QStringLiteral("1");
  QTest::newRow("Cancel keeps the text")
      << true << false << std::optional(QPageSize::JisB5) << QStringLiteral("before");
  QTest::newRow("OK without any printer keeps the text")
      << false << true << std::optional(QPageSize::JisB5) << QStringLiteral("before");
}

void PrinterSetupTest::setUp() {
  QFETCH(bool, pdf);
  QFETCH(bool, accept);
  QFETCH(std::optional<QPageSize::PageSizeId>, paper);
  QFETCH(QString, text10);
  QtPrinter printer;
  if (pdf) {
    printer.Device().setOutputFormat(QPrinter::PdfFormat);
    printer.Device().setOutputFileName(m_dir.filePath(QStringLiteral("setup.pdf")));
  } else {
    printer.Device().setPrinterName(QString());
  }
  Sheet sheet(&printer);
  // A known starting text tells an untouched sheet from one that was rewritten.
  sheet.SetPrinterPaperText(QStringLiteral("before"));
  ScriptedPrinterDialog dialog;
  dialog.accept = accept;
  dialog.paper = paper;
  SetUpPrinter(printer, dialog, sheet);
  // The dialog must run exactly once in every row, including the cancelled one and the one without
  // a printer.
  QCOMPARE(dialog.runs, 1);
  QCOMPARE(sheet.PrinterPaperText(), text10);
}

void PrinterSetupTest::printsToPdfFile() {
  QtPrinter printer;
  const QString file = m_dir.filePath(QStringLiteral("sheet.pdf"));
  printer.Device().setOutputFormat(QPrinter::PdfFormat);
  printer.Device().setOutputFileName(file);
  Sheet sheet(&printer);
  AnsweredPrint<> job(printer);
  QCOMPARE(job.Run(sheet), PrintOutcome::Printed);
  // Comparing the whole list also fails on any extra message after the question.
  QCOMPARE(job.messenger.shown, QStringList{kPrintQuestion});
  QFile pdf(file);
  QVERIFY(pdf.open(QIODevice::ReadOnly));
  // An empty or short file yields fewer than five bytes and fails here too.
  QVERIFY(pdf.read(5) == "%PDF-");
}

void PrinterSetupTest::missingPrinterIsReported() {
  QtPrinter printer;
  printer.Device().setPrinterName(QString());
  Sheet sheet(&printer);
  AnsweredPrint<> job(printer);
  QCOMPARE(job.Run(sheet), PrintOutcome::NoPrinter);
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments;
  // the one-element list above needs none.
  QCOMPARE(job.messenger.shown, (QStringList{kPrintQuestion, kNoPrinterMessage}));
  QVERIFY(!job.progress.isVisible());
}

QTEST_MAIN(PrinterSetupTest)
#include "printer_setup_test.moc"
