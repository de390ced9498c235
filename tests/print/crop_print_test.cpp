// SPDX-License-Identifier: GPL-3.0-or-later

#include "answered_print.h"
#include "page_measure.h"
#include "scripted_messenger.h"

#include "intake/picture_loader.h"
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
  void cropKeepsCentreAndScale_data();
  void cropKeepsCentreAndScale();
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

void CropPrintTest::cropKeepsCentreAndScale_data() {
  QTest::addColumn<QSize>("photo");
  QTest::addColumn<QSizeF>("slotMm");
  QTest::addColumn<bool>("compressed");  // kept as JPEG data, decoded for each use
  QTest::addColumn<QString>("route");
  const struct {
    const char* name;
    QSize photo;
    QSizeF slot;
    bool compressed;
  } cases[] = {{"601x899 into 150x100 mm", QSize(601, 899), QSizeF(150, 100), false},
               {"3000x4000 into 85x57 mm", QSize(3000, 4000), QSizeF(85, 57), false},
               {"3000x4000 into 85x57 mm, compressed", QSize(3000, 4000), QSizeF(85, 57), true}};
  for (const auto& c : cases)
    for (const QString& route : {u"print"_s, u"pdf"_s, u"preview"_s})
      QTest::addRow("%s, %s", c.name, qPrintable(route))
          << c.photo << c.slot << c.compressed << route;
}

// Crops that do not fall on whole photo pixels: the photo's centre lands on the slot's
// centre, and both directions keep one scale, measured on the page to a fraction of a
// device pixel (the integral of the feature's coverage, not its edges).
void CropPrintTest::cropKeepsCentreAndScale() {
  QFETCH(QSize, photo);
  QFETCH(QSizeF, slotMm);
  QFETCH(bool, compressed);
  QFETCH(QString, route);
  if (route != u"preview" && QStandardPaths::findExecutable(u"gs"_s).isEmpty())
    QSKIP("ghostscript not installed");
  // A flat ground with a rectangle around the photo's exact centre, inside the crop.
  const QColor ground(70, 70, 70), feature(190, 190, 190);
  const QRectF crop = FillCrop(photo, slotMm);
  const int left = int(std::floor(photo.width() / 2.0 - crop.width() * 0.3));
  const int top = int(std::floor(photo.height() / 2.0 - crop.height() * 0.3));
  const QRect inner(left, top, photo.width() - 2 * left, photo.height() - 2 * top);
  QImage img(photo, QImage::Format_RGB32);
  img.fill(ground);
  for (int y = inner.top(); y <= inner.bottom(); ++y)
    for (int x = inner.left(); x <= inner.right(); ++x) img.setPixelColor(x, y, feature);

  QTemporaryDir dir;
  const QString pdf = dir.filePath(u"sheet.pdf"_s);
  QtPrinter printer;
  printer.Device().setOutputFormat(QPrinter::PdfFormat);
  printer.Device().setOutputFileName(pdf);
  Sheet sheet(&printer);
  sheet.ApplyPaper(PaperKind::A4);
  sheet.ApplyLayout(LayoutKind::Large2);
  sheet.SetSizeText(4, QString::number(slotMm.width()));
  sheet.SetSizeText(5, QString::number(slotMm.height()));
  SlotPicturePreparer preparer(sheet, 2);
  if (compressed) {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    QVERIFY(buffer.open(QIODevice::WriteOnly) && img.save(&buffer, "JPEG", 98));
    sheet.SetSlotPhoto(kCropped, Photo(
                                     photo,
                                     [jpeg](QSize atLeast, QSize exact, QImage* small) {
                                       return PictureLoader::DecodeJpeg(jpeg, atLeast, {}, exact,
                                                                        small);
                                     },
                                     jpeg.size()));
  } else {
    sheet.SetSlotPicture(kCropped, img);
  }
  sheet.SetSlotCrop(kCropped, true);
  QVERIFY(sheet.SlotAt(kCropped).cropToFill);
  const QRectF kept = sheet.SlotAt(kCropped).cropRect;
  QVERIFY2(
      std::abs(kept.left() - crop.left()) < 1e-3 && std::abs(kept.top() - crop.top()) < 1e-3 &&
          std::abs(kept.width() - crop.width()) < 1e-3 &&
          std::abs(kept.height() - crop.height()) < 1e-3,
      qPrintable(
          u"%1,%2 %3x%4"_s.arg(kept.left()).arg(kept.top()).arg(kept.width()).arg(kept.height())));
  preparer.Pictures().WaitForAll();

  QImage page;
  double pxPerMm = QtPrinter::kPrintDpi / 25.4;
  if (route == u"preview") {
    const auto geometry = PreviewLayout(sheet, &printer);
    QVERIFY(geometry);
    PreviewCanvas canvas;
    PreviewRenderer renderer(canvas, sheet, *geometry, &preparer.Pictures());
    renderer.DrawSheet();
    QVERIFY(renderer.DrawSlots());
    page = canvas.Image();
    const QRectF slot = PreviewCanvas::ToPixels(PreviewRenderer::Twips(geometry->rects[kCropped]));
    pxPerMm = slot.width() / slotMm.width();
  } else {
    QuietProgress progress;
    ScriptedMessenger messenger;
    if (route == u"print") {
      QCOMPARE(AnsweredPrint<QuietProgress>(printer, &preparer.Pictures()).Run(sheet),
               PrintOutcome::Printed);
    } else {
      QVERIFY(SaveSheetPdf(sheet, pdf, messenger, progress));
    }
    // The export places its pictures at exact millimetres, off the raster's grid:
    // ghostscript would give each a whole pixel more or less, poppler spreads them.
    page = page_measure::Rasterise(pdf, QtPrinter::kPrintDpi,
                                   route == u"pdf" ? u"pdftoppm"_s : u"gs"_s, dir.path());
    QVERIFY(!page.isNull());
  }
  page = page.convertToFormat(QImage::Format_RGB32);

  // The slot: every pixel of the photo's ground or feature, edges on the device grid.
  const Box slot = Pixels(page, page.rect(), ground);
  QVERIFY(!slot.Empty());
  // The feature's coverage of each pixel, from where its colour lies between the two.
  const double dr = feature.red() - ground.red(), dg = feature.green() - ground.green(),
               db = feature.blue() - ground.blue();
  const double norm = dr * dr + dg * dg + db * db;
  double sum = 0, sumX = 0, sumY = 0;
  std::vector<double> rows(size_t(slot.bottom - slot.top)), columns(size_t(slot.right - slot.left));
  for (int y = slot.top; y < slot.bottom; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
    for (int x = slot.left; x < slot.right; ++x) {
      const QRgb p = line[x];
      const double f = ((qRed(p) - ground.red()) * dr + (qGreen(p) - ground.green()) * dg +
                        (qBlue(p) - ground.blue()) * db) /
                       norm;
      sum += f;
      sumX += f * (x + 0.5);
      sumY += f * (y + 0.5);
      rows[size_t(y - slot.top)] += f;
      columns[size_t(x - slot.left)] += f;
    }
  }
  QVERIFY(sum > 0);
  const QPointF centre(sumX / sum, sumY / sum);
  const QPointF slotCentre((slot.left + slot.right) / 2.0, (slot.top + slot.bottom) / 2.0);
  // Widths from the rows and heights from the columns well inside the feature.
  const auto middle = [](const std::vector<double>& v) {
    const double peak = *std::max_element(v.begin(), v.end());
    double total = 0;
    int n = 0;
    for (double x : v)
      if (x > peak * 0.9) total += x, ++n;
    return n > 0 ? total / n : 0.0;
  };
  const double scaleX = middle(rows) / inner.width();
  const double scaleY = middle(columns) / inner.height();
  const double offX = (centre.x() - slotCentre.x()) / pxPerMm;
  const double offY = (centre.y() - slotCentre.y()) / pxPerMm;
  qInfo("%s: slot %dx%d px, centre off by %.4f, %.4f mm, scales %.6f / %.6f (%.4f %%)",
        qPrintable(route), slot.right - slot.left, slot.bottom - slot.top, offX, offY, scaleX,
        scaleY, (scaleX / scaleY - 1) * 100);
  // On the screen a device pixel is a quarter of a millimetre: half a pixel there.
  const double centreMm = route == u"preview" ? 0.5 / pxPerMm : 0.02;
  QVERIFY2(std::abs(offX) <= centreMm && std::abs(offY) <= centreMm,
           qPrintable(u"%1 %2"_s.arg(offX).arg(offY)));
  // The page's pictures are cut to the shape of their own pixels, which the print puts
  // on the device grid; the export puts them at exact millimetres, a fraction of a pixel
  // off that shape (up to half a pixel on each side); the screen's pixels are coarse.
  const double shortSide = std::min(inner.width() * scaleX, inner.height() * scaleY);
  const double scales = route == u"print" ? 1e-4
                        : route == u"pdf" ? 1.0 / shortSide
                                          : 0.5 / shortSide;
  QVERIFY2(std::abs(scaleX / scaleY - 1) <= scales, qPrintable(QString::number(scaleX / scaleY)));
  // One scale, and it is the one that makes the crop fill the slot.
  const double fill = (slot.right - slot.left) / crop.width();
  QVERIFY2(std::abs(scaleX / fill - 1) <= std::max(2e-3, route == u"preview" ? 0.5 / shortSide : 0),
           qPrintable(QString::number(scaleX / fill)));
}

QTEST_MAIN(CropPrintTest)
#include "crop_print_test.moc"
