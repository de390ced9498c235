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
#include <QFile>
#include <QImageReader>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>
#include <string>
#include <vector>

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

// A feature of one colour on a ground of another, from how far each pixel's colour lies
// between the two (its share of the feature): the feature's centroid, and its width and
// height as the rows and columns well inside it add up, in pixels of `image`.
struct Coverage {
  Coverage(const QImage& image, const QRect& area, const QColor& ground, const QColor& feature) {
    const double dr = feature.red() - ground.red(), dg = feature.green() - ground.green(),
                 db = feature.blue() - ground.blue();
    const double norm = dr * dr + dg * dg + db * db;
    std::vector<double> rows(size_t(area.height())), columns(size_t(area.width()));
    double sumX = 0, sumY = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      for (int x = area.left(); x <= area.right(); ++x) {
        const QRgb p = line[x];
        const double f = ((qRed(p) - ground.red()) * dr + (qGreen(p) - ground.green()) * dg +
                          (qBlue(p) - ground.blue()) * db) /
                         norm;
        sum += f;
        sumX += f * (x + 0.5);
        sumY += f * (y + 0.5);
        rows[size_t(y - area.top())] += f;
        columns[size_t(x - area.left())] += f;
      }
    }
    if (sum > 0) centre = QPointF(sumX / sum, sumY / sum);
    width = Middle(rows);
    height = Middle(columns);
  }
  double sum = 0;
  QPointF centre;
  double width = 0, height = 0;

 private:
  // The rows (or columns) of the middle half of those crossing the feature, far from its
  // softened edges, each of which adds up the feature's whole width (or height).
  static double Middle(const std::vector<double>& v) {
    const double peak = *std::max_element(v.begin(), v.end());
    const auto inside = [&](double x) { return x > peak / 2; };
    const auto first = std::find_if(v.begin(), v.end(), inside);
    const auto last = std::find_if(v.rbegin(), v.rend(), inside).base();
    const auto quarter = (last - first) / 4;
    if (quarter == 0) return 0;
    return std::accumulate(first + quarter, last - quarter, 0.0) /
           double(last - first - 2 * quarter);
  }
};

// A matrix as a PDF writes it: a point (x, y) goes to (a x + c y + e, b x + d y + f).
using Matrix = std::array<double, 6>;

Matrix Times(const Matrix& m, const Matrix& n) {  // m first, then n
  return {m[0] * n[0] + m[1] * n[2],        m[0] * n[1] + m[1] * n[3],
          m[2] * n[0] + m[3] * n[2],        m[2] * n[1] + m[3] * n[3],
          m[4] * n[0] + m[5] * n[2] + n[4], m[4] * n[1] + m[5] * n[3] + n[5]};
}

QPointF Apply(const Matrix& m, QPointF p) {
  return {m[0] * p.x() + m[2] * p.y() + m[4], m[1] * p.x() + m[3] * p.y() + m[5]};
}

// A picture of a PDF page as the file holds it: its own pixels, and the matrix that
// takes its unit square (its first row at the top) to the page's points.
struct PlacedImage {
  QImage pixels;
  Matrix toPage{};
};

// Follows the page's content for each picture it paints: the graphics state's matrix
// through every q, Q and cm up to the Do.
class PaintedImages : public QPDFObjectHandle::ParserCallbacks {
 public:
  void handleObject(QPDFObjectHandle object) override {
    if (!object.isOperator()) {
      m_operands.push_back(object);
      return;
    }
    const std::string op = object.getOperatorValue();
    if (op == "q") {
      m_saved.push_back(m_ctm);
    } else if (op == "Q" && !m_saved.empty()) {
      m_ctm = m_saved.back();
      m_saved.pop_back();
    } else if (op == "cm" && m_operands.size() == 6) {
      Matrix m;
      for (size_t i = 0; i < 6; ++i) m[i] = m_operands[i].getNumericValue();
      m_ctm = Times(m, m_ctm);
    } else if (op == "Do" && m_operands.size() == 1 && m_operands[0].isName()) {
      painted.emplace_back(m_operands[0].getName(), m_ctm);
    }
    m_operands.clear();
  }
  void handleEOF() override {}

  std::vector<std::pair<std::string, Matrix>> painted;

 private:
  std::vector<QPDFObjectHandle> m_operands;
  Matrix m_ctm{1, 0, 0, 1, 0, 0};
  std::vector<Matrix> m_saved;
};

// The pictures painted on page 1, read with qpdf; the page's top-left corner in points.
std::vector<PlacedImage> PlacedImages(const QString& path, QPointF* topLeftPt) {
  QPDF pdf;
  pdf.processFile(QFile::encodeName(path).constData());
  QPDFPageObjectHelper page = QPDFPageDocumentHelper(pdf).getAllPages().at(0);
  const QPDFObjectHandle::Rectangle box = page.getMediaBox().getArrayAsRectangle();
  *topLeftPt = QPointF(box.llx, box.ury);
  std::map<std::string, QPDFObjectHandle> images = page.getImages();
  PaintedImages content;
  page.parseContents(&content);
  std::vector<PlacedImage> placed;
  for (const auto& [name, ctm] : content.painted) {
    const auto found = images.find(name);
    if (found == images.end()) continue;
    QPDFObjectHandle image = found->second;
    QPDFObjectHandle dict = image.getDict();
    QPDFObjectHandle filter = dict.getKey("/Filter");
    QImage pixels;
    if (filter.isName() && filter.getName() == "/DCTDecode") {
      const std::shared_ptr<Buffer> data = image.getRawStreamData();
      pixels = QImage::fromData(
          QByteArray(reinterpret_cast<const char*>(data->getBuffer()), qsizetype(data->getSize())),
          "JPEG");
    } else if (dict.getKey("/BitsPerComponent").getIntValueAsInt() == 8 &&
               dict.getKey("/ColorSpace").isName() &&
               dict.getKey("/ColorSpace").getName() == "/DeviceRGB") {
      const std::shared_ptr<Buffer> data = image.getStreamData(qpdf_dl_generalized);
      const int w = dict.getKey("/Width").getIntValueAsInt();
      const int h = dict.getKey("/Height").getIntValueAsInt();
      if (qint64(w) * h * 3 == qint64(data->getSize()))
        pixels = QImage(data->getBuffer(), w, h, 3 * w, QImage::Format_RGB888).copy();
    }
    if (!pixels.isNull()) placed.push_back({pixels.convertToFormat(QImage::Format_RGB32), ctm});
  }
  return placed;
}

// A4 in large2 with its large slots `slotMm`, printed or exported to a PDF file in a
// folder of its own.
struct LargeSlotsSheet {
  explicit LargeSlotsSheet(QSizeF slotMm) : sheet(&printer) {
    printer.Device().setOutputFormat(QPrinter::PdfFormat);
    printer.Device().setOutputFileName(pdf);
    sheet.ApplyPaper(PaperKind::A4);
    sheet.ApplyLayout(LayoutKind::Large2);
    sheet.SetSizeText(4, QString::number(slotMm.width()));
    sheet.SetSizeText(5, QString::number(slotMm.height()));
  }

  // The page by `route`: the preview's picture (and the cut slot's place on it), or the
  // printed or exported file rasterised by `rasteriser`. Failures are the test's.
  void Render(const QString& route, const QString& rasteriser, QImage* page, QRectF* previewSlot) {
    if (route == u"preview") {
      const auto geometry = PreviewLayout(sheet, &printer);
      QVERIFY(geometry);
      PreviewCanvas canvas;
      PreviewRenderer renderer(canvas, sheet, *geometry, &preparer.Pictures());
      renderer.DrawSheet();
      QVERIFY(renderer.DrawSlots());
      *page = canvas.Image();
      *previewSlot = PreviewCanvas::ToPixels(PreviewRenderer::Twips(geometry->rects[kCropped]));
      return;
    }
    if (route == u"print") {
      QCOMPARE(AnsweredPrint<QuietProgress>(printer, &preparer.Pictures()).Run(sheet),
               PrintOutcome::Printed);
    } else {
      QuietProgress progress;
      ScriptedMessenger messenger;
      QVERIFY(SaveSheetPdf(sheet, pdf, messenger, progress));
    }
    *page = page_measure::Rasterise(pdf, QtPrinter::kPrintDpi, rasteriser, dir.path());
    QVERIFY(!page->isNull());
  }

  QTemporaryDir dir;
  const QString pdf = dir.filePath(u"sheet.pdf"_s);
  QtPrinter printer;
  Sheet sheet;
  SlotPicturePreparer preparer{sheet, 2};
};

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
  LargeSlotsSheet f(QSizeF(150, 100));
  f.sheet.SetSlotPicture(kCropped, GroundPhoto(kCroppedGround));
  f.sheet.SetSlotPicture(kStretched, GroundPhoto(kStretchedGround));
  f.sheet.SetSlotCrop(kCropped, true);
  f.preparer.Pictures().WaitForAll();

  QImage page;
  QRectF previewSlot;
  f.Render(route, u"gs"_s, &page, &previewSlot);
  if (QTest::currentTestFailed()) return;
  // The prepared pictures were made of the cut picture: none made while drawing or
  // printing.
  if (route != u"pdf") QCOMPARE(f.preparer.Pictures().MadeOnDemand(), 0);
  // The slot's size where it is measured.
  const QSizeF slotPx = route == u"preview"
                            ? previewSlot.size()
                            : PrintDeviceRect(PrintLayout(f.sheet)->rects[kCropped],
                                              QtPrinter::kPrintDpi, QtPrinter::kPrintDpi)
                                  .size();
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
// device pixel (the integral of the feature's coverage, not its edges). The export,
// whose pictures no rasteriser places exactly, is measured in its file as well.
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

  LargeSlotsSheet f(slotMm);
  Sheet& sheet = f.sheet;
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
  f.preparer.Pictures().WaitForAll();

  QImage page;
  QRectF previewSlot;
  // The export places its pictures at exact millimetres, off the raster's grid:
  // ghostscript would give each a whole pixel more or less, poppler spreads them.
  f.Render(route, route == u"pdf" ? u"pdftoppm"_s : u"gs"_s, &page, &previewSlot);
  if (QTest::currentTestFailed()) return;
  const double pxPerMm =
      route == u"preview" ? previewSlot.width() / slotMm.width() : QtPrinter::kPrintDpi / 25.4;
  page = page.convertToFormat(QImage::Format_RGB32);

  // The slot: every pixel of the photo's ground or feature, edges on the device grid.
  const Box slot = Pixels(page, page.rect(), ground);
  QVERIFY(!slot.Empty());
  const Coverage seen(page,
                      QRect(slot.left, slot.top, slot.right - slot.left, slot.bottom - slot.top),
                      ground, feature);
  QVERIFY(seen.sum > 0);
  const QPointF slotCentre((slot.left + slot.right) / 2.0, (slot.top + slot.bottom) / 2.0);
  const double scaleX = seen.width / inner.width();
  const double scaleY = seen.height / inner.height();
  const double offX = (seen.centre.x() - slotCentre.x()) / pxPerMm;
  const double offY = (seen.centre.y() - slotCentre.y()) / pxPerMm;
  qInfo("%s: slot %dx%d px, centre off by %.4f, %.4f mm, scales %.6f / %.6f (%.4f %%)",
        qPrintable(route), slot.right - slot.left, slot.bottom - slot.top, offX, offY, scaleX,
        scaleY, (scaleX / scaleY - 1) * 100);
  // On the screen a device pixel is a quarter of a millimetre: half a pixel there.
  const double centreMm = route == u"preview" ? 0.5 / pxPerMm : 0.02;
  QVERIFY2(std::abs(offX) <= centreMm && std::abs(offY) <= centreMm,
           qPrintable(u"%1 %2"_s.arg(offX).arg(offY)));
  // The print puts its pictures on the device grid, each cut to the shape of its own
  // pixels; poppler snaps the export's, placed at exact millimetres, to whole pixels, up
  // to half a pixel on each side; the screen's pixels are coarse.
  const double shortSide = std::min(inner.width() * scaleX, inner.height() * scaleY);
  const double scales = route == u"print" ? 1e-4
                        : route == u"pdf" ? 1.0 / shortSide
                                          : 0.5 / shortSide;
  QVERIFY2(std::abs(scaleX / scaleY - 1) <= scales, qPrintable(QString::number(scaleX / scaleY)));
  // One scale, and it is the one that makes the crop fill the slot.
  const double fill = (slot.right - slot.left) / crop.width();
  QVERIFY2(std::abs(scaleX / fill - 1) <= std::max(2e-3, route == u"preview" ? 0.5 / shortSide : 0),
           qPrintable(QString::number(scaleX / fill)));
  if (route != u"pdf") return;

  // The export as the file has it: the picture's own pixels, measured in them, taken to
  // the page through the matrices that place it.
  const Rect16 twips = PrintLayout(sheet)->rects[kCropped];
  const QSizeF slotExact(page_measure::TwipsToMm(twips.width),
                         page_measure::TwipsToMm(twips.height));
  QPointF cornerPt;
  const std::vector<PlacedImage> images = PlacedImages(f.pdf, &cornerPt);
  // The photo's, not the empty slot's blank.
  const auto shown = std::count_if(images.begin(), images.end(), [&](const PlacedImage& i) {
    return Distance(i.pixels.pixel(0, 0), ground) < 30;
  });
  QCOMPARE(shown, 1);
  for (const PlacedImage& placed : images) {
    const QImage& pixels = placed.pixels;
    if (Distance(pixels.pixel(0, 0), ground) >= 30) continue;
    const Coverage held(pixels, pixels.rect(), ground, feature);
    QVERIFY(held.sum > 0);
    // Page millimetres from the paper's top-left corner, of a point in the picture's pixels.
    const auto onPage = [&](QPointF px) {
      const QPointF pt =
          Apply(placed.toPage, QPointF(px.x() / pixels.width(), 1 - px.y() / pixels.height()));
      return QPointF(page_measure::PtToMm(pt.x() - cornerPt.x()),
                     page_measure::PtToMm(cornerPt.y() - pt.y()));
    };
    const QPointF topLeft = onPage({0, 0});
    const QPointF alongX = onPage({double(pixels.width()), 0}) - topLeft;
    const QPointF alongY = onPage({0, double(pixels.height())}) - topLeft;
    // Upright, filling the slot.
    QVERIFY(std::abs(alongX.y()) < 1e-9 && std::abs(alongY.x()) < 1e-9);
    QVERIFY2(std::abs(alongX.x() - slotExact.width()) < 1e-3 &&
                 std::abs(alongY.y() - slotExact.height()) < 1e-3,
             qPrintable(u"%1x%2 mm"_s.arg(alongX.x()).arg(alongY.y())));
    const double fileScaleX = held.width * alongX.x() / pixels.width() / inner.width();
    const double fileScaleY = held.height * alongY.y() / pixels.height() / inner.height();
    const QPointF fileOff =
        onPage(held.centre) - onPage({pixels.width() / 2.0, pixels.height() / 2.0});
    qInfo(
        "pdf file: picture %dx%d px at %.4fx%.4f mm, centre off by %.4f, %.4f mm, "
        "scales %.7f / %.7f mm a photo pixel (%.4f %%)",
        pixels.width(), pixels.height(), alongX.x(), alongY.y(), fileOff.x(), fileOff.y(),
        fileScaleX, fileScaleY, (fileScaleX / fileScaleY - 1) * 100);
    QVERIFY2(std::abs(fileOff.x()) <= 0.02 && std::abs(fileOff.y()) <= 0.02,
             qPrintable(u"%1 %2"_s.arg(fileOff.x()).arg(fileOff.y())));
    QVERIFY2(std::abs(fileScaleX / fileScaleY - 1) <= 1e-4,
             qPrintable(QString::number(fileScaleX / fileScaleY)));
    const double fileFill = slotExact.width() / crop.width();
    QVERIFY2(std::abs(fileScaleX / fileFill - 1) <= 2e-3,
             qPrintable(QString::number(fileScaleX / fileFill)));

    // The same on cairo's raster, which draws a picture at its exact place: measured
    // inside the slot's exact edges, which it shares with the paper.
    const double pxPerMmPage = QtPrinter::kPrintDpi / 25.4;
    const QRectF exactPx(topLeft * pxPerMmPage, QSizeF(alongX.x(), alongY.y()) * pxPerMmPage);
    const QRect within = exactPx.adjusted(3, 3, -3, -3).toAlignedRect();
    const QImage drawn =
        page_measure::Rasterise(f.pdf, QtPrinter::kPrintDpi, u"pdftocairo"_s, f.dir.path());
    QVERIFY(!drawn.isNull());
    const Coverage raster(drawn, within, ground, feature);
    const double rasterX = raster.width / inner.width();
    const double rasterY = raster.height / inner.height();
    const QPointF rasterOff = (raster.centre - exactPx.center()) / pxPerMmPage;
    qInfo("pdf on cairo: centre off by %.4f, %.4f mm, scales %.6f / %.6f (%.4f %%)", rasterOff.x(),
          rasterOff.y(), rasterX, rasterY, (rasterX / rasterY - 1) * 100);
    QVERIFY2(std::abs(rasterOff.x()) <= 0.02 && std::abs(rasterOff.y()) <= 0.02,
             qPrintable(u"%1 %2"_s.arg(rasterOff.x()).arg(rasterOff.y())));
    QVERIFY2(std::abs(rasterX / rasterY - 1) <= 1e-4,
             qPrintable(QString::number(rasterX / rasterY)));
  }
}

QTEST_MAIN(CropPrintTest)
#include "crop_print_test.moc"
