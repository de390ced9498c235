// SPDX-License-Identifier: GPL-3.0-or-later

#include "answered_print.h"
#include "page_measure.h"
#include "scripted_messenger.h"

#include "layout/fill_crop.h"
#include "layout/sheet.h"
#include "page/derived_pictures.h"
#include "page/sheet_geometry.h"
#include "page/slot_picture_preparer.h"
#include "preview/preview_canvas.h"
#include "preview/preview_renderer.h"
#include "print/pdf_export.h"
#include "print/print_job.h"
#include "print/print_progress.h"
#include "print/printer_target.h"
#include "print/qt_printer.h"

#include <QBuffer>
#include <QImageReader>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using page_measure::Box;
using page_measure::Distance;

constexpr int kCropped = 0;  // the two large slots of large2
constexpr int kStretched = 4;
const QSize kPhoto(600, 900);
const QRect kSquare(180, 330, 240, 240);  // in the middle of the photo
const QColor kSquareColour(0, 170, 0);
const QColor kCroppedGround(30, 60, 170);
const QColor kStretchedGround(170, 40, 40);

// A portrait photo: a flat ground with a square in its middle, passed through JPEG so
// that the slot holds the decoder's own pixels.
QImage GroundPhoto(const QColor& ground) {
  QImage img(kPhoto, QImage::Format_RGB32);
  img.fill(ground);
  for (int y = kSquare.top(); y <= kSquare.bottom(); ++y)
    for (int x = kSquare.left(); x <= kSquare.right(); ++x) img.setPixelColor(x, y, kSquareColour);
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  img.save(&buffer, "JPEG", 95);
  return QImage::fromData(buffer.data(), "JPEG").convertToFormat(QImage::Format_RGB32);
}

// The pixels of `area` nearer the colour than to the paper and every other colour here:
// edges softened by resampling are split in their middle.
Box Pixels(const QImage& page, const QRect& area, const QColor& colour) {
  const QColor palette[] = {Qt::white, kSquareColour, kCroppedGround, kStretchedGround};
  Box box;
  const QRect inside = area & page.rect();
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(page.constScanLine(y));
    for (int x = inside.left(); x <= inside.right(); ++x) {
      const int own = Distance(row[x], colour);
      if (std::all_of(std::begin(palette), std::end(palette),
                      [&](const QColor& c) { return c == colour || own < Distance(row[x], c); }))
        box.Add(x, y);
    }
  }
  return box;
}

// A length between two edges each found to a pixel.
constexpr double kTwoEdges = 2;

QRectF Rect(const Box& b) { return QRectF(b.left, b.top, b.right - b.left, b.bottom - b.top); }

}  // namespace

class CropPrintTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { QImageReader::setAllocationLimit(512); }  // an A4 page at 600 dpi
  void croppedSlotFillsWithoutDistortion_data();
  void croppedSlotFillsWithoutDistortion();
};

void CropPrintTest::croppedSlotFillsWithoutDistortion_data() {
  QTest::addColumn<QString>("route");
  QTest::newRow("print job") << u"print"_s;
  QTest::newRow("PDF export") << u"pdf"_s;
  QTest::newRow("preview") << u"preview"_s;
}

// A portrait photo cut to fill a landscape slot covers the slot edge to edge, shows the
// photo's middle in the slot's middle and keeps its proportions; the same photo in the
// stretched slot beside it is stretched as before. Measured on the rasterised page (or
// the preview picture), to a device pixel.
void CropPrintTest::croppedSlotFillsWithoutDistortion() {
  QFETCH(QString, route);
  if (route != u"preview" && QStandardPaths::findExecutable(u"gs"_s).isEmpty())
    QSKIP("ghostscript not installed");
  QTemporaryDir dir;
  const QString pdf = dir.filePath(u"sheet.pdf"_s);
  QtPrinter printer;
  printer.Device().setOutputFormat(QPrinter::PdfFormat);
  printer.Device().setOutputFileName(pdf);
  Sheet sheet(&printer);
  sheet.ApplyPaper(PaperKind::A4);
  sheet.ApplyLayout(LayoutKind::Large2);
  sheet.SetSizeText(4, u"150"_s);
  sheet.SetSizeText(5, u"100"_s);
  SlotPicturePreparer preparer(sheet, 2);
  sheet.SetSlotPicture(kCropped, GroundPhoto(kCroppedGround));
  sheet.SetSlotPicture(kStretched, GroundPhoto(kStretchedGround));
  sheet.SetSlotCrop(kCropped, true);
  preparer.Pictures().WaitForAll();

  QImage page;
  QSizeF slotPx;  // the slot's size where it is measured
  if (route == u"preview") {
    const auto geometry = PreviewLayout(sheet, &printer);
    QVERIFY(geometry);
    PreviewCanvas canvas;
    PreviewRenderer renderer(canvas, sheet, *geometry, &preparer.Pictures());
    renderer.DrawSheet();
    QVERIFY(renderer.DrawSlots());
    QCOMPARE(preparer.Pictures().MadeOnDemand(), 0);
    page = canvas.Image();
    slotPx = PreviewCanvas::ToPixels(PreviewRenderer::Twips(geometry->rects[kCropped])).size();
  } else {
    if (route == u"print") {
      QCOMPARE(AnsweredPrint<QuietProgress>(printer, &preparer.Pictures()).Run(sheet),
               PrintOutcome::Printed);
      // The prepared print pictures were made of the cut picture: none made while printing.
      QCOMPARE(preparer.Pictures().MadeOnDemand(), 0);
    } else {
      QuietProgress progress;
      ScriptedMessenger messenger;
      QVERIFY(SaveSheetPdf(sheet, pdf, messenger, progress));
    }
    page = page_measure::Rasterise(pdf, QtPrinter::kPrintDpi, u"gs"_s, dir.path());
    QVERIFY(!page.isNull());
    const Rect16 r = PrintLayout(sheet)->rects[kCropped];
    slotPx = PrintDeviceRect(r, QtPrinter::kPrintDpi, QtPrinter::kPrintDpi).size();
  }
  QVERIFY(slotPx.width() > slotPx.height());

  // Edge to edge: the cut slot is covered by its photo over the slot's whole size.
  const QRectF cropped = Rect(Pixels(page, page.rect(), kCroppedGround));
  const QRectF stretched = Rect(Pixels(page, page.rect(), kStretchedGround));
  qInfo("%s: slot %.0fx%.0f, cut slot %.0fx%.0f, stretched slot %.0fx%.0f", qPrintable(route),
        slotPx.width(), slotPx.height(), cropped.width(), cropped.height(), stretched.width(),
        stretched.height());
  QVERIFY(std::abs(cropped.width() - slotPx.width()) <= 1);
  QVERIFY(std::abs(cropped.height() - slotPx.height()) <= 1);
  QVERIFY(std::abs(stretched.width() - slotPx.width()) <= 1);
  QVERIFY(std::abs(stretched.height() - slotPx.height()) <= 1);

  // The photo's middle at the slot's middle, one scale on both axes: the photo's width
  // spans the slot's.
  const double scale = slotPx.width() / kPhoto.width();
  const QRectF square = Rect(Pixels(page, cropped.toAlignedRect(), kSquareColour));
  qInfo("cut square %.1f,%.1f %.1fx%.1f (expected %.1f square), centre off by %.1f,%.1f",
        square.x(), square.y(), square.width(), square.height(), kSquare.width() * scale,
        square.center().x() - cropped.center().x(), square.center().y() - cropped.center().y());
  QVERIFY(std::abs(square.width() - square.height()) <= 1);
  QVERIFY(std::abs(square.width() - kSquare.width() * scale) <= kTwoEdges);
  QVERIFY(std::abs(square.center().x() - cropped.center().x()) <= 1);
  QVERIFY(std::abs(square.center().y() - cropped.center().y()) <= 1);

  // The stretched slot beside it: the photo's width and height each to the slot's.
  const QRectF stretchedSquare = Rect(Pixels(page, stretched.toAlignedRect(), kSquareColour));
  qInfo("stretched square %.1fx%.1f (expected %.1fx%.1f)", stretchedSquare.width(),
        stretchedSquare.height(), kSquare.width() * slotPx.width() / kPhoto.width(),
        kSquare.height() * slotPx.height() / kPhoto.height());
  QVERIFY(std::abs(stretchedSquare.width() - kSquare.width() * slotPx.width() / kPhoto.width()) <=
          kTwoEdges);
  QVERIFY(std::abs(stretchedSquare.height() -
                   kSquare.height() * slotPx.height() / kPhoto.height()) <= kTwoEdges);
}

QTEST_MAIN(CropPrintTest)
#include "crop_print_test.moc"
