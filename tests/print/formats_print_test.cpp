// SPDX-License-Identifier: GPL-3.0-or-later

#include "answered_print.h"
#include "colour_measure.h"
#include "format_photos.h"
#include "page_measure.h"
#include "scripted_messenger.h"

#include "core/photo.h"
#include "intake/picture_intake.h"
#include "intake/slot_assignment.h"
#include "layout/sheet.h"
#include "page/slot_picture_preparer.h"
#include "print/pdf_export.h"
#include "print/print_job.h"
#include "print/print_progress.h"
#include "print/printer_target.h"
#include "print/qt_printer.h"

#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Used both to rasterise the PDFs and to find the patches on the image, so the two must agree on
// it.
constexpr int kDpi = 150;

// Saturated numbers in a wide space: where reading them as sRGB shifts a photo most.
const std::vector<QRgb> kPatches{qRgb(220, 0, 30),   qRgb(210, 10, 110),  qRgb(190, 10, 60),
                                 qRgb(210, 120, 0),  qRgb(120, 240, 160), qRgb(110, 230, 130),
                                 qRgb(20, 100, 220), qRgb(40, 170, 200)};

}  // namespace

class FormatsPrintTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    // The PDFs are turned into images with gs; a skip in initTestCase skips every test function of
    // the class.
    if (QStandardPaths::findExecutable(u"gs"_s).isEmpty()) QSKIP("ghostscript not installed");
  }
  void printedAndExportedInTheProfilesColours_data();
  void printedAndExportedInTheProfilesColours();
};

void FormatsPrintTest::printedAndExportedInTheProfilesColours_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("format");  // as Qt writes it; "heic" by heif-enc
  QTest::addColumn<bool>("deep");          // 16 bits a channel
  QTest::newRow("HEIC with the profile of its JPEG")
      << u"phone.heic"_s << QByteArray("heic") << false;
  QTest::newRow("PNG, iCCP") << u"edit.png"_s << QByteArray("png") << false;
  QTest::newRow("PNG of 16 bits, iCCP") << u"deep.png"_s << QByteArray("png") << true;
  QTest::newRow("TIFF with its profile") << u"scan.tif"_s << QByteArray("tiff") << false;
  QTest::newRow("WebP with its profile") << u"web.webp"_s << QByteArray("webp") << false;
}

// A photo in each format, with an Adobe RGB profile, clicked and placed as the window
// does (kept compressed, over a megapixel), printed and exported: every patch on the
// rasterised pages is the colour the profile gives its numbers.
void FormatsPrintTest::printedAndExportedInTheProfilesColours() {
  QFETCH(QString, name);
  QFETCH(QByteArray, format);
  QFETCH(bool, deep);
  QFile icc(u"/usr/share/color/icc/colord/AdobeRGB1998.icc"_s);
  if (!icc.open(QIODevice::ReadOnly)) QSKIP("profile missing: install colord-data");
  const QColorSpace space = QColorSpace::fromIccProfile(icc.readAll());
  QTemporaryDir dir;
  colour_measure::ProfiledPair pair;
  QVERIFY(pair.Make(dir.path(), space, kPatches));
  // The same numbers, grain and profile, written larger in the row's format.
  QImage numbers = pair.stored.scaled(1500, 1000, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  // setColorSpace only attaches the profile and leaves the pixel values alone; converting here
  // would change the numbers under test. The fast scaling above repeats source pixels, so it mixes
  // no patch colours either.
  numbers.setColorSpace(space);
  const QString path = dir.filePath(name);
  if (format == "heic") {
    if (!format_photos::HeifEncAvailable()) QSKIP("heif-enc not installed");
    QVERIFY(format_photos::HeifEnc(numbers, path, 0, 0, 95));
  } else {
    QImageWriter writer(path, format);
    // Quality 100 keeps loss in the encoder out of the measured colour difference.
    writer.setQuality(100);
    QVERIFY(writer.write(deep ? numbers.convertToFormat(QImage::Format_RGBX64) : numbers));
  }

  QtPrinter printer;
  const QString printed = dir.filePath(u"printed.pdf"_s);
  // Output goes to a PDF file instead of a device; both settings must stand before job.Run starts
  // printing.
  printer.Device().setOutputFormat(QPrinter::PdfFormat);
  printer.Device().setOutputFileName(printed);
  Sheet sheet(&printer);
  SlotPicturePreparer preparer(sheet, 2);
  ScriptedMessenger messenger;
  PictureIntake intake(sheet, messenger);
  // Fill comes first, so the photo AssignSlot puts into kProfiledSlot is the one that stays there.
  pair.Fill(sheet);
  intake.File1_Click(dir.path(), 0, name);
  // The loaded photo must still have its decoder, or the test would not cover a picture that is
  // kept compressed.
  QVERIFY(intake.LoadedPhoto().HasDecoder());
  AssignSlot(sheet, intake, colour_measure::ProfiledPair::kProfiledSlot);
  const Photo& placed = sheet.SlotAt(colour_measure::ProfiledPair::kProfiledSlot).photo;
  QVERIFY(placed == intake.LoadedPhoto());
  QCOMPARE(placed.Size(), QSize(1500, 1000));
  // Wait for the background decoding, then let QTRY_VERIFY keep the event loop running until the
  // intake reports the picture decoded, so that printing does not race with it.
  preparer.Pictures().WaitForAll();
  QTRY_VERIFY(intake.Decoded());
  // A message at this point would mean the load complained; the same messenger is then handed to
  // the export.
  QCOMPARE(messenger.shown, QStringList());

  AnsweredPrint<QuietProgress> job(printer, &preparer.Pictures());
  QCOMPARE(job.Run(sheet), PrintOutcome::Printed);
  const QString exported = dir.filePath(u"exported.pdf"_s);
  QVERIFY(SaveSheetPdf(sheet, exported, messenger, job.progress));

  // The top-left corner of the printable area, in millimetres from the paper's corner; Measure
  // needs it to place the sheet's slots on the whole-page image.
  const QPointF origin = printer.Device().pageLayout().paintRect(QPageLayout::Millimeter).topLeft();
  for (const QString& pdf : {printed, exported}) {
    const QImage page = page_measure::Rasterise(pdf, kDpi, u"gs"_s, dir.path());
    QVERIFY(!page.isNull());
    const auto f = pair.Measure(page, kDpi, sheet, origin, int(kPatches.size()));
    qInfo("%s, %s: dE00 worst %.2f; read as sRGB %.2f", qPrintable(name),
          qPrintable(QFileInfo(pdf).fileName()), f.worstConverted, f.worstUnconverted);
    QVERIFY2(f.worstConverted <= 2, qPrintable(QString::number(f.worstConverted)));
    // This limit guards the one above: had the page shown the numbers as sRGB, this difference
    // would be near 0, and had the patches looked alike under both readings, a small
    // worstConverted would prove nothing.
    QVERIFY2(f.worstUnconverted >= 8, qPrintable(QString::number(f.worstUnconverted)));
  }
}

QTEST_MAIN(FormatsPrintTest)
#include "formats_print_test.moc"
