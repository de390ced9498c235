// SPDX-License-Identifier: GPL-3.0-or-later

#include "printing_window_fixture.h"

#include "app/fonts.h"
#include "print/cups_spooler.h"
#include "print/pdf_export.h"
#include "print/print_job.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kNoModule = u"印刷に使うモジュール（libzunela_printing.so）を読み込めません。"_s;

}  // namespace

// Built without the run path that finds the printing module: the window still
// opens, and every print and export fails with its usual message instead.
class WithoutModuleTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    InstallFontSubstitutions();
  }
  void windowFails_data();
  void windowFails();
  void spoolerRefuses();
};

void WithoutModuleTest::windowFails_data() {
  QTest::addColumn<QString>("item");
  QTest::addColumn<QString>("message");
  QTest::addColumn<bool>("namesModule");  // the export's message gives no reason
  QTest::newRow("印刷") << u"ID_Printstart"_s << kPrintFailedMessage << true;
  QTest::newRow("PDFで保存") << u"ID_PdfSave"_s << kPdfFailedMessage << false;
}

void WithoutModuleTest::windowFails() {
  QFETCH(QString, item);
  QFETCH(QString, message);
  QFETCH(bool, namesModule);
  PrintingWindowFixture f;
  f.FillSlots();
  const QString path = f.pictures.filePath(u"シート.pdf"_s);
  f.pdfDialog->answer = path;
  f.messenger.fallback = Messenger::Answer::Ok;  // the print's question, answered
  f.Item(item)->trigger();
  QVERIFY(!f.messenger.shown.isEmpty());
  const QString shown = f.messenger.shown.last();
  QVERIFY2(shown.startsWith(message), qPrintable(shown));
  QCOMPARE(shown.contains(kNoModule), namesModule);
  QVERIFY(!QFile::exists(path));
  QVERIFY(!QFile::exists(f.program.filePath(u"printed.pdf"_s)));
}

// The queue's checks and the job say why; the queue simply has no PPD.
void WithoutModuleTest::spoolerRefuses() {
  CupsSpooler spooler(u"zunela-test"_s);
  QVERIFY2(spooler.Refusal().startsWith(kNoModule), qPrintable(spooler.Refusal()));
  QVERIFY(spooler.Submit({"%PDF-1.4\n"}, u"job"_s, {}).startsWith(kNoModule));
  QVERIFY(spooler.Ppd().isEmpty());
}

QTEST_MAIN(WithoutModuleTest)
#include "without_module_test.moc"
