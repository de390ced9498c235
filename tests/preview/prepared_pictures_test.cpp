// SPDX-License-Identifier: GPL-3.0-or-later

#include "answered_print.h"
#include "fake_printer.h"
#include "page_measure.h"
#include "scripted_messenger.h"

#include "intake/picture_intake.h"
#include "intake/picture_loader.h"
#include "intake/quarter_turn.h"
#include "intake/slot_assignment.h"
#include "layout/sheet.h"
#include "page/derived_pictures.h"
#include "page/sheet_geometry.h"
#include "page/slot_picture_preparer.h"
#include "preview/preview_canvas.h"
#include "preview/preview_renderer.h"
#include "print/print_job.h"
#include "print/print_progress.h"
#include "print/print_resolution.h"
#include "print/printer_target.h"
#include "print/qt_printer.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

namespace {

using Use = DerivedPictures::Use;

// Photo-like detail that a resampling shortcut would change: gradients with grain,
// passed once through JPEG so it carries the decoder's own pixels.
QImage GrainyPhoto(int w, int h, int seed) {
  QImage img(w, h, QImage::Format_RGB32);
  quint32 noise = quint32(seed) * 2654435761u + 1;
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) {
      noise = noise * 1664525u + 1013904223u;
      const int grain = int(noise >> 27) - 16;
      line[x] = qRgb(std::clamp(x * 255 / w + grain, 0, 255),
                     std::clamp(y * 255 / h - grain, 0, 255), (x * y + seed * 40) & 0xff);
    }
  }
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  img.save(&buffer, "JPEG", 90);
  return QImage::fromData(buffer.data(), "JPEG");
}

QImage Picture(const QString& kind, int seed) {
  const QImage photo = GrainyPhoto(900 + seed * 13, 600 + seed * 7, seed);
  if (kind == QStringLiteral("turned")) return QuarterTurnClockwise(photo);
  if (kind == QStringLiteral("grey")) return photo.convertToFormat(QImage::Format_Grayscale8);
  if (kind == QStringLiteral("alpha")) return photo.convertToFormat(QImage::Format_ARGB32);
  return photo;
}

// The single smooth resampling each drawn picture has always gone through.
QImage Reference(Use use, const QImage& picture, QSize size) {
  QImage source = picture;
  if (use == Use::Print && (source.hasAlphaChannel() || source.depth() < 32))
    source = source.convertToFormat(QImage::Format_RGB32);
  return source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

struct Fixture {
  FakePrinter printer;
  Sheet sheet;
  explicit Fixture(int offset = 0) : sheet(&printer) {
    printer.offsetX = offset;
    printer.offsetY = offset / 2;
    sheet.ApplyPaper(PaperKind::A4);
    sheet.ApplyLayout(LayoutKind::Small8);
  }
  // Gives every slot a picture of the kind and returns them, slot by slot.
  std::array<QImage, kSlots> FillSlots(const QString& kind) {
    std::array<QImage, kSlots> pictures;
    for (int i = 0; i < kSlots; ++i) {
      pictures[size_t(i)] = Picture(kind, i);
      sheet.SetSlotPicture(i, pictures[size_t(i)]);
    }
    return pictures;
  }
};

}  // namespace

class PreparedPicturesTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void PreviewFromPreparedPictures_data();
  void PreviewFromPreparedPictures();
  void PrintSizesPrepared_data();
  void PrintSizesPrepared();
  void ChangedSlotIsPreparedAgain_data();
  void ChangedSlotIsPreparedAgain();
  void PrintedPageIsTheEnginesOwn_data();
  void PrintedPageIsTheEnginesOwn();
  void ReducedDecodesPrintTheSamePage_data();
  void ReducedDecodesPrintTheSamePage();
  void SlotFilledWhileDecodingPrintsItsPhoto_data();
  void SlotFilledWhileDecodingPrintsItsPhoto();
  void CompressedPhotoCropsAndCountsLikeItsPixels_data();
  void CompressedPhotoCropsAndCountsLikeItsPixels();
  void SlotShowsItsPhotoOnceDecoded_data();
  void SlotShowsItsPhotoOnceDecoded();
  void WhatASlotKeepsIsBoundedByItsUses_data();
  void WhatASlotKeepsIsBoundedByItsUses();
  void CropPreparedForOneShapeOnly();
  void PreviewsTakeTheSlotsDecode_data();
  void PreviewsTakeTheSlotsDecode();
};

void PreparedPicturesTest::PreviewFromPreparedPictures_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<int>("offset");
  QTest::newRow("decoded 32-bit photos") << QStringLiteral("plain") << 0;
  QTest::newRow("turned photos, printer offsets") << QStringLiteral("turned") << 100;
  QTest::newRow("grey photos widened at load") << QStringLiteral("grey") << 37;
}

// Each slot on the canvas is exactly today's single smooth resampling of its picture,
// and none of them had to be made while drawing.
void PreparedPicturesTest::PreviewFromPreparedPictures() {
  QFETCH(QString, kind);
  QFETCH(int, offset);
  Fixture f(offset);
  SlotPicturePreparer preparer(f.sheet, 2);
  const std::array<QImage, kSlots> pictures = f.FillSlots(kind);
  preparer.Pictures().WaitForAll();
  const auto geometry = PreviewLayout(f.sheet, &f.printer);
  QVERIFY(geometry);
  PreviewCanvas canvas;
  PreviewRenderer renderer(canvas, f.sheet, *geometry, &preparer.Pictures());
  renderer.DrawSheet();
  QVERIFY(renderer.DrawSlots());
  QCOMPARE(preparer.Pictures().MadeOnDemand(), 0);
  for (int i = 0; i < kSlots; ++i) {
    const QRect at = PreviewCanvas::ToPixels(PreviewRenderer::Twips(geometry->rects[size_t(i)]));
    const QImage expected = Reference(Use::Preview, pictures[size_t(i)], at.size())
                                .convertToFormat(QImage::Format_RGB32);
    QCOMPARE(canvas.Image().copy(at), expected);
  }
}

void PreparedPicturesTest::PrintSizesPrepared_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<int>("dpi");
  QTest::newRow("plain at 600 dpi") << QStringLiteral("plain") << 600;
  QTest::newRow("turned at 600 dpi") << QStringLiteral("turned") << 600;
  QTest::newRow("alpha made opaque, 300 dpi") << QStringLiteral("alpha") << 300;
}

// The print size is the device rectangle the job draws into, and the prepared
// picture equals the resampling the job would otherwise make itself.
void PreparedPicturesTest::PrintSizesPrepared() {
  QFETCH(QString, kind);
  QFETCH(int, dpi);
  Fixture f;
  f.printer.dpiX = f.printer.dpiY = dpi;
  SlotPicturePreparer preparer(f.sheet, 2);
  const std::array<QImage, kSlots> pictures = f.FillSlots(kind);
  preparer.Pictures().WaitForAll();
  const auto geometry = PrintLayout(f.sheet);
  QVERIFY(geometry);
  for (int i = 0; i < kSlots; ++i) {
    const QSize size = PrintDeviceRect(geometry->rects[size_t(i)], dpi, dpi).size();
    QVERIFY(!size.isEmpty());
    const DerivedPictures::Derived got =
        preparer.Pictures().GetAll(Use::Print, pictures[size_t(i)], size);
    const QImage expected = Reference(Use::Print, pictures[size_t(i)], size);
    // Kept as the page's JPEG data alone, the very bytes the engine would write for
    // the reference; its pixels are not held.
    QVERIFY(got.picture.isNull());
    QCOMPARE(got.pdfJpeg, DerivedPictures::PdfJpeg(expected));
    QCOMPARE(got.Picture().size(), size);
  }
  QCOMPARE(preparer.Pictures().MadeOnDemand(), 0);
}

void PreparedPicturesTest::ChangedSlotIsPreparedAgain_data() {
  QTest::addColumn<QString>("change");
  QTest::addColumn<bool>("waitFirst");
  QTest::newRow("new picture in a slot") << QStringLiteral("picture") << true;
  QTest::newRow("new picture before the first was ready") << QStringLiteral("picture") << false;
  QTest::newRow("size typed") << QStringLiteral("size") << true;
  QTest::newRow("other paper, slots emptied") << QStringLiteral("paper") << true;
}

// After a change the old result is never handed out, and the new one is ready
// without the drawing making it.
void PreparedPicturesTest::ChangedSlotIsPreparedAgain() {
  QFETCH(QString, change);
  QFETCH(bool, waitFirst);
  Fixture f;
  SlotPicturePreparer preparer(f.sheet, 2);
  DerivedPictures& pictures = preparer.Pictures();
  const QImage first = Picture(QStringLiteral("plain"), 1);
  f.sheet.SetSlotPicture(0, first);
  if (waitFirst) pictures.WaitForAll();
  const QSize oldSize =
      PreviewCanvas::ToPixels(PreviewRenderer::Twips(PreviewLayout(f.sheet, &f.printer)->rects[0]))
          .size();
  QImage now = first;
  if (change == QStringLiteral("picture")) {
    now = Picture(QStringLiteral("turned"), 2);
    f.sheet.SetSlotPicture(0, now);
  } else if (change == QStringLiteral("size")) {
    f.sheet.SetSizeText(0, QString::number(f.sheet.SizeValue(0) + 7));
  } else {
    f.sheet.ApplyPaper(PaperKind::B5);
    // A new paper starts the sheet afresh: the slot holds the blank placeholder.
    now = Sheet::ShownPicture(f.sheet.SlotAt(0).picture);
  }
  pictures.WaitForAll();
  const QSize newSize =
      PreviewCanvas::ToPixels(PreviewRenderer::Twips(PreviewLayout(f.sheet, &f.printer)->rects[0]))
          .size();
  QCOMPARE(pictures.Get(Use::Preview, now, newSize), Reference(Use::Preview, now, newSize));
  QCOMPARE(pictures.MadeOnDemand(), 0);
  if (now.cacheKey() != first.cacheKey() || newSize != oldSize) {
    // What the slot held before is gone: asking for it makes it afresh.
    pictures.Get(Use::Preview, first, oldSize);
    QCOMPARE(pictures.MadeOnDemand(), 1);
  }
}

namespace {

// The compressed data of every picture on the PDF's first page, in a fixed order.
QList<QByteArray> PageJpegs(const QString& path) {
  QPDF pdf;
  pdf.processFile(QFile::encodeName(path).constData());
  QList<QByteArray> jpegs;
  QPDFPageObjectHelper page = QPDFPageDocumentHelper(pdf).getAllPages().at(0);
  for (auto& [name, image] : page.getImages()) {
    QPDFObjectHandle filter = image.getDict().getKey("/Filter");
    if (!filter.isName() || filter.getName() != "/DCTDecode") continue;
    const std::shared_ptr<Buffer> data = image.getRawStreamData();
    jpegs << QByteArray(reinterpret_cast<const char*>(data->getBuffer()),
                        qsizetype(data->getSize()));
  }
  std::sort(jpegs.begin(), jpegs.end());
  return jpegs;
}

void UsePdf(QtPrinter& printer, const QString& path) {
  printer.Device().setOutputFormat(QPrinter::PdfFormat);
  printer.Device().setOutputFileName(path);
}

}  // namespace

void PreparedPicturesTest::PrintedPageIsTheEnginesOwn_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<bool>("prepared");
  QTest::newRow("prepared decoded photos") << QStringLiteral("plain") << true;
  QTest::newRow("prepared turned photos") << QStringLiteral("turned") << true;
  QTest::newRow("prepared grey photos") << QStringLiteral("grey") << true;
  QTest::newRow("pictures made while printing") << QStringLiteral("turned") << false;
}

// A job's page is the one Qt's PDF engine writes when it is handed each slot's
// single smooth resampling and compresses it itself: the same image data, drawn
// over the same pixels. With prepared pictures, the job made none of its own.
void PreparedPicturesTest::PrintedPageIsTheEnginesOwn() {
  QFETCH(QString, kind);
  QFETCH(bool, prepared);
  if (QStandardPaths::findExecutable(QStringLiteral("gs")).isEmpty())
    QSKIP("ghostscript not installed");
  QTemporaryDir dir;
  const QString ours = dir.filePath(QStringLiteral("sheet.pdf"));
  const QString engines = dir.filePath(QStringLiteral("engine.pdf"));

  QtPrinter printer;
  UsePdf(printer, ours);
  Sheet sheet(&printer);
  sheet.ApplyPaper(PaperKind::A4);
  sheet.ApplyLayout(LayoutKind::Small8);
  SlotPicturePreparer preparer(sheet, 2);
  std::array<QImage, kSlots> pictures;
  for (int i = 0; i < kSlots; ++i) {
    pictures[size_t(i)] = Picture(kind, i);
    sheet.SetSlotPicture(i, pictures[size_t(i)]);
  }
  preparer.Pictures().WaitForAll();
  AnsweredPrint<QuietProgress> job(printer, prepared ? &preparer.Pictures() : nullptr);
  QCOMPARE(job.Run(sheet), PrintOutcome::Printed);
  if (prepared) QCOMPARE(preparer.Pictures().MadeOnDemand(), 0);

  QtPrinter reference;
  UsePdf(reference, engines);
  reference.Device().setPageLayout(printer.Device().pageLayout());
  const auto geometry = PrintLayout(sheet);
  QVERIFY(geometry);
  {
    QPainter painter(&reference.Device());
    for (int i = 0; i < kSlots; ++i) {
      const QRect at =
          PrintDeviceRect(geometry->rects[size_t(i)], QtPrinter::kPrintDpi, QtPrinter::kPrintDpi);
      painter.drawImage(at.topLeft(), Reference(Use::Print, pictures[size_t(i)], at.size()));
    }
  }

  const QList<QByteArray> jpegs = PageJpegs(ours);
  QCOMPARE(jpegs.size(), kSlots);
  QVERIFY(jpegs == PageJpegs(engines));
  const QImage page = page_measure::Rasterise(ours, 300, QStringLiteral("gs"), dir.path());
  QVERIFY(!page.isNull());
  QVERIFY(page == page_measure::Rasterise(engines, 300, QStringLiteral("gs"), dir.path()));
}

namespace {

// A sharp-edged test chart in units of `unit` pixels (about a printer pixel once
// printed): bars 2 to 12 units wide, a checkerboard, hard-edged colour patches and
// slanted edges.
QImage Chart(int w, int h, int unit) {
  constexpr int kWidths[] = {2, 3, 4, 6, 8, 12};
  const QRgb patches[] = {qRgb(230, 0, 0),   qRgb(0, 200, 0), qRgb(0, 0, 230),
                          qRgb(250, 250, 0), qRgb(0, 0, 0),   qRgb(255, 255, 255)};
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    int bar = 0;
    int barEnd = kWidths[0] * unit;
    for (int x = 0; x < w; ++x) {
      if (x >= barEnd) barEnd += kWidths[++bar % 6] * unit;
      if (y < h / 4) {
        line[x] = bar % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
      } else if (y < h / 2) {
        line[x] = (x / (3 * unit) + y / (3 * unit)) % 2 ? qRgb(20, 20, 20) : qRgb(240, 240, 240);
      } else if (y < 3 * h / 4) {
        line[x] = patches[(x / (12 * unit) + y / (12 * unit)) % 6];
      } else {
        line[x] = (x + y * 7 / 10) % (10 * unit) < 5 * unit ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
      }
    }
  }
  return img;
}

// What a slot's page picture is when made from the photo's data at `size`.
QByteArray PageJpegOf(const QByteArray& file, QSize size) {
  return DerivedPictures::PdfJpeg(
      PictureLoader::DecodeJpeg(file, size * Photo::kDecodeMargin, {}, size));
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Difference {
  double mean = 0;  // mean absolute difference in levels of 255
  double psnr = 0;  // dB
};

Difference Compare(const QImage& a, const QImage& b, const QList<QRect>& areas) {
  double sum = 0;
  double squares = 0;
  qint64 n = 0;
  for (const QRect& r : areas) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
      const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
      for (int x = r.left(); x <= r.right(); ++x) {
        for (int shift : {0, 8, 16}) {
          const int d = int((la[x] >> shift) & 0xff) - int((lb[x] >> shift) & 0xff);
          sum += std::abs(d);
          squares += double(d) * d;
          ++n;
        }
      }
    }
  }
  const double mse = squares / double(n);
  return {sum / double(n), mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : 99};
}

// Prints the sheet to a PDF at `path` through the prepared pictures.
bool PrintTo(Sheet& sheet, DerivedPictures& pictures, QtPrinter& printer) {
  return AnsweredPrint<QuietProgress>(printer, &pictures).Run(sheet) == PrintOutcome::Printed;
}

}  // namespace

void PreparedPicturesTest::ReducedDecodesPrintTheSamePage_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<bool>("turned");
  QTest::addColumn<int>("unit");  // the chart's, in photo pixels
  // The page of pictures decoded at the print size itself, made here, falls outside the
  // bounds: the row tells a decode short of the margin from one with it.
  QTest::addColumn<bool>("showsShortDecode");
  QTest::newRow("photographs") << QStringLiteral("photos") << false << 0 << false;
  QTest::newRow("photographs loaded turned") << QStringLiteral("photos") << true << 0 << false;
  // Every edge on the decoder's 8-pixel blocks: even the eighth-scale decode is exact.
  QTest::newRow("sharp-edged chart") << QStringLiteral("chart") << false << 8 << false;
  QTest::newRow("sharp-edged chart, edges inside the decoder's blocks")
      << QStringLiteral("chart") << false << 11 << true;
}

namespace {

// How many times its print size a picture's decode must be, at the least.
constexpr int kDecodeMarginNeeded = 4;

}  // namespace

// Photos decoded only at the scale their print size needs print the page that
// decoding them whole does: rasterised at 600 dpi, within one level of 255 on
// average and at 40 dB or better, over the slots. A chart with edges inside the
// decoder's blocks prints otherwise from decodes at the print size itself.
void PreparedPicturesTest::ReducedDecodesPrintTheSamePage() {
  QFETCH(QString, kind);
  QFETCH(bool, turned);
  QFETCH(int, unit);
  QFETCH(bool, showsShortDecode);
  if (QStandardPaths::findExecutable(QStringLiteral("gs")).isEmpty())
    QSKIP("ghostscript not installed");
  QTemporaryDir dir;
  QStringList files;
  if (kind == QStringLiteral("chart")) {
    for (int i = 0; i < kSlots; ++i) {
      files << dir.filePath(QStringLiteral("chart%1.jpg").arg(i));
      QVERIFY(Chart(4000 + i * 96, 3000 - i * 40, unit).save(files.back(), "JPEG", 95));
    }
  } else {
    // Real photographs: the benchmark photographs package, which the set-up installs.
    const QDir photos(QStringLiteral("/usr/share/backgrounds/mate/nature"));
    const QStringList names = photos.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
      if (QImageReader(photos.filePath(name)).size().width() >= 2560)
        files << photos.filePath(name);
    }
    if (files.isEmpty()) QSKIP("mate-backgrounds not installed");
    while (files.size() < kSlots) files << files[files.size() % 3];
  }

  QtPrinter printer;
  Sheet sheet(&printer);
  sheet.ApplyPaper(PaperKind::A4);
  sheet.ApplyLayout(LayoutKind::Small8);
  // 12 x 7 mm: at 600 dpi a ninth of the photos' width or less, so that even with
  // the decode's margin they are decoded at a reduced scale.
  sheet.SetSizeText(0, QStringLiteral("12"));
  sheet.SetSizeText(1, QStringLiteral("7"));
  const QString reduced = dir.filePath(QStringLiteral("reduced.pdf"));
  UsePdf(printer, reduced);
  SlotPicturePreparer preparer(sheet, 2);
  ScriptedMessenger messenger;
  PictureIntake intake(sheet, messenger);
  intake.Check2_Click(turned);
  for (int i = 0; i < kSlots; ++i) {
    const QFileInfo f(files[i]);
    intake.File1_Click(f.absolutePath(), i, f.fileName());
    QVERIFY(intake.LoadedPhoto().HasDecoder());
    AssignSlot(sheet, intake, i);
  }
  preparer.Pictures().WaitForAll();
  QVERIFY(PrintTo(sheet, preparer.Pictures(), printer));
  QCOMPARE(preparer.Pictures().MadeOnDemand(), 0);

  const auto geometry = PrintLayout(sheet);
  QVERIFY(geometry);
  QList<QRect> areas;
  for (int i = 0; i < kSlots; ++i) {
    const QRect at =
        PrintDeviceRect(geometry->rects[size_t(i)], QtPrinter::kPrintDpi, QtPrinter::kPrintDpi);
    const QImage held = sheet.SlotAt(i).photo.AtLeast(at.size() * kDecodeMarginNeeded);
    QVERIFY2(held.width() < sheet.SlotAt(i).photo.Size().width(), "the photo was decoded whole");
    areas << at.adjusted(2, 2, -2, -2);
    // The same photo decoded whole, upright and turned as the loader does.
    QImage whole = PictureLoader::Load(files[i]).image;
    if (turned) whole = QuarterTurnClockwise(whole);
    sheet.SetSlotPicture(i, whole);
  }
  preparer.Pictures().WaitForAll();
  const QString full = dir.filePath(QStringLiteral("full.pdf"));
  UsePdf(printer, full);
  QVERIFY(PrintTo(sheet, preparer.Pictures(), printer));

  const QImage a = page_measure::Rasterise(reduced, 600, QStringLiteral("gs"), dir.path());
  const QImage b = page_measure::Rasterise(full, 600, QStringLiteral("gs"), dir.path());
  QVERIFY(!a.isNull() && a.size() == b.size());
  const Difference d = Compare(a, b, areas);
  qInfo("%s: mean absolute difference %.3f, PSNR %.1f dB", QTest::currentDataTag(), d.mean, d.psnr);
  QVERIFY2(d.mean <= 1.0, qPrintable(QString::number(d.mean)));
  QVERIFY2(d.psnr >= 40.0, qPrintable(QString::number(d.psnr)));
  if (!showsShortDecode) return;

  for (int i = 0; i < kSlots; ++i) {
    const QRect at =
        PrintDeviceRect(geometry->rects[size_t(i)], QtPrinter::kPrintDpi, QtPrinter::kPrintDpi);
    sheet.SetSlotPicture(i, PictureLoader::DecodeJpeg(ReadAll(files[i]), at.size(), {}, at.size()));
  }
  preparer.Pictures().WaitForAll();
  const QString shortDecode = dir.filePath(QStringLiteral("short.pdf"));
  UsePdf(printer, shortDecode);
  QVERIFY(PrintTo(sheet, preparer.Pictures(), printer));
  const QImage c = page_measure::Rasterise(shortDecode, 600, QStringLiteral("gs"), dir.path());
  QVERIFY(!c.isNull() && c.size() == b.size());
  const Difference s = Compare(c, b, areas);
  qInfo("decoded at the print size: mean absolute difference %.3f, PSNR %.1f dB", s.mean, s.psnr);
  QVERIFY2(s.mean > 1.0 && s.psnr < 40.0, "the chart does not tell a short decode");
}

void PreparedPicturesTest::SlotFilledWhileDecodingPrintsItsPhoto_data() {
  QTest::addColumn<bool>("fileDeleted");
  QTest::addColumn<double>("twipsPerPixel");  // the screen's, where the previews are drawn
  // Another photo put in its place the moment after the click, before anything of
  // the file could be read.
  QTest::addColumn<bool>("replacedAtOnce");
  QTest::newRow("slot clicked while the photo is decoded") << false << 5.0 << false;
  QTest::newRow("file deleted, larger size typed later") << true << 5.0 << false;
  QTest::newRow("at 96 dpi, the previews decoded too") << false << 15.0 << false;
  QTest::newRow("at 96 dpi, file deleted") << true << 15.0 << false;
  QTest::newRow("file replaced right after the click") << false << 5.0 << true;
}

// A slot filled before its photo's decode is done prints that photo, made from the
// photo's own data at the print size; so does a slot whose file is gone by the time
// a larger size, which needs a larger scale, is typed.
void PreparedPicturesTest::SlotFilledWhileDecodingPrintsItsPhoto() {
  QFETCH(bool, fileDeleted);
  QFETCH(double, twipsPerPixel);
  QFETCH(bool, replacedAtOnce);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("photo.jpg"));
  QVERIFY(GrainyPhoto(4000, 3000, 3).save(path, "JPEG", 92));
  const QByteArray bytes = ReadAll(path);
  QtPrinter printer;
  const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
  UsePdf(printer, pdf);
  Sheet sheet(&printer);
  sheet.ApplyPaper(PaperKind::A4);
  sheet.ApplyLayout(LayoutKind::Small8);
  sheet.SetSizeText(0, QStringLiteral("20"));
  sheet.SetSizeText(1, QStringLiteral("15"));
  SlotPicturePreparer preparer(sheet, 2);
  ScriptedMessenger messenger;
  PictureIntake intake(sheet, messenger);
  intake.SetTwipsPerPixel(twipsPerPixel);
  // A slot that held another photo before: the page must not show that one.
  sheet.SetSlotPicture(0, Picture(QStringLiteral("plain"), 5));
  const QString other = dir.filePath(QStringLiteral("other.jpg"));
  if (replacedAtOnce) QVERIFY(GrainyPhoto(4000, 3000, 9).save(other, "JPEG", 92));
  intake.File1_Click(dir.path(), 0, QStringLiteral("photo.jpg"));
  if (replacedAtOnce) QVERIFY(std::rename(QFile::encodeName(other), QFile::encodeName(path)) == 0);
  QCOMPARE(intake.Label3Text(), QStringLiteral("4000X3000 ピクセル"));
  // The click's own decode for the previews is still running.
  QVERIFY(!intake.Decoded());
  QVERIFY(intake.LoadedPicture().isNull());
  AssignSlot(sheet, intake, 0);
  if (fileDeleted) {
    preparer.Pictures().WaitForAll();
    QVERIFY(QFile::remove(path));
    sheet.SetSizeText(0, QStringLiteral("99"));
    sheet.SetSizeText(1, QStringLiteral("64"));
  }
  QVERIFY(PrintTo(sheet, preparer.Pictures(), printer));
  const QSize size =
      PrintDeviceRect(PrintLayout(sheet)->rects[0], QtPrinter::kPrintDpi, QtPrinter::kPrintDpi)
          .size();
  QVERIFY(PageJpegs(pdf).contains(PageJpegOf(bytes, size)));
  QTRY_VERIFY(intake.Decoded());
}

void PreparedPicturesTest::CompressedPhotoCropsAndCountsLikeItsPixels_data() {
  QTest::addColumn<QSize>("size");
  QTest::newRow("wide photo") << QSize(2400, 1000);
  QTest::newRow("tall photo") << QSize(1000, 2400);
}

// A slot holding a photo kept compressed reports the print resolution of the photo's
// own pixels and crops to fill exactly as it does holding those pixels.
void PreparedPicturesTest::CompressedPhotoCropsAndCountsLikeItsPixels() {
  QFETCH(QSize, size);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("photo.jpg"));
  QVERIFY(GrainyPhoto(size.width(), size.height(), 4).save(path, "JPEG", 92));
  FakePrinter printer;
  Sheet compressed(&printer);
  Sheet whole(&printer);
  ScriptedMessenger messenger;
  PictureIntake intake(compressed, messenger);
  intake.File1_Click(dir.path(), 0, QStringLiteral("photo.jpg"));
  QVERIFY(intake.LoadedPhoto().HasDecoder());
  AssignSlot(compressed, intake, 0);
  whole.SetSlotPicture(0, PictureLoader::Load(path).image);
  QVERIFY(SlotPrintDpi(whole, 0));
  QCOMPARE(SlotPrintDpi(compressed, 0), SlotPrintDpi(whole, 0));
  compressed.SetSlotCrop(0, true);
  whole.SetSlotCrop(0, true);
  QVERIFY(compressed.SlotAt(0).cropToFill);
  QCOMPARE(compressed.SlotAt(0).picture, whole.SlotAt(0).picture);
  QCOMPARE(compressed.SlotAt(0).photo.Size(), whole.SlotAt(0).photo.Size());
  QCOMPARE(SlotPrintDpi(compressed, 0), SlotPrintDpi(whole, 0));
}

void PreparedPicturesTest::SlotShowsItsPhotoOnceDecoded_data() {
  QTest::addColumn<bool>("printer");
  QTest::newRow("with a printer") << true;
  QTest::newRow("before any printer is there") << false;
}

// A slot given a photo that is still compressed is told when its picture is in,
// whether or not there is a printer to make the print's picture for.
void PreparedPicturesTest::SlotShowsItsPhotoOnceDecoded() {
  QFETCH(bool, printer);
  QTemporaryDir dir;
  QVERIFY(GrainyPhoto(2400, 1600, 5).save(dir.filePath(QStringLiteral("photo.jpg")), "JPEG", 90));
  FakePrinter caps;
  caps.available = printer;
  Sheet sheet(&caps);
  sheet.ApplyPaper(PaperKind::A4);
  sheet.ApplyLayout(LayoutKind::Small8);
  SlotPicturePreparer preparer(sheet, 2);
  QSignalSpy decoded(&preparer, &SlotPicturePreparer::PictureDecoded);
  ScriptedMessenger messenger;
  PictureIntake intake(sheet, messenger);
  intake.File1_Click(dir.path(), 0, QStringLiteral("photo.jpg"));
  QVERIFY(intake.LoadedPhoto().HasDecoder());
  AssignSlot(sheet, intake, 0);
  QTRY_VERIFY(decoded.count() > 0);
  QVERIFY(!sheet.SlotAt(0).photo.Held().isNull());
}

void PreparedPicturesTest::WhatASlotKeepsIsBoundedByItsUses_data() {
  QTest::addColumn<QSize>("pixels");
  QTest::addColumn<bool>("rotated");
  QTest::addColumn<QSize>("held");
  QTest::newRow("small camera: its eighth") << QSize(1600, 1200) << false << QSize(200, 150);
  QTest::newRow("wide camera: bounded") << QSize(8000, 1000) << false << QSize(768, 96);
  QTest::newRow("wide, loaded turned") << QSize(8000, 1000) << true << QSize(96, 768);
  QTest::newRow("tall camera: bounded") << QSize(1200, 9600) << false << QSize(96, 768);
}

// A slot of a compressed photo keeps the compressed data and a picture for the screen
// no larger than the bound, however many pixels the camera has, and its prepared print
// picture as the page's JPEG data alone; a larger picture is still made when asked for.
void PreparedPicturesTest::WhatASlotKeepsIsBoundedByItsUses() {
  QFETCH(QSize, pixels);
  QFETCH(bool, rotated);
  QFETCH(QSize, held);
  QTemporaryDir dir;
  QImage photo(pixels, QImage::Format_RGB32);
  QPainter(&photo).fillRect(photo.rect(), QLinearGradient(0, 0, pixels.width(), 0));
  QVERIFY(photo.save(dir.filePath(QStringLiteral("photo.jpg")), "JPEG", 90));
  Fixture f;
  SlotPicturePreparer preparer(f.sheet, 2);
  ScriptedMessenger messenger;
  PictureIntake intake(f.sheet, messenger);
  intake.Check2_Click(rotated);
  intake.File1_Click(dir.path(), 0, QStringLiteral("photo.jpg"));
  QVERIFY(intake.LoadedPhoto().HasDecoder());
  AssignSlot(f.sheet, intake, 0);
  QTRY_VERIFY(intake.Decoded());
  preparer.Pictures().WaitForAll();
  const Photo& kept = f.sheet.SlotAt(0).photo;
  QCOMPARE(kept.Held().size(), held);
  QCOMPARE(kept.HeldBytes() - QFileInfo(dir.filePath(QStringLiteral("photo.jpg"))).size(),
           kept.Held().sizeInBytes());
  const auto geometry = PrintLayout(f.sheet);
  QVERIFY(geometry);
  const QSize printed = PrintDeviceRect(geometry->rects[0], 600, 600).size();
  const DerivedPictures::Derived print = preparer.Pictures().GetAll(Use::Print, kept, printed);
  QVERIFY(print.picture.isNull());
  QVERIFY(!print.pdfJpeg.isEmpty());
  QCOMPARE(print.Picture().size(), printed);
  QCOMPARE(preparer.Pictures().MadeOnDemand(), 0);
  const QSize larger = held * 2;
  const QImage again = kept.AtLeast(larger);
  QVERIFY(again.width() >= larger.width() && again.height() >= larger.height());
  QCOMPARE(kept.Held().size(), held);
}

// A crop is cut to the proportions of the place it is drawn in, which off the device's
// grid (an exported file) are not those of its whole pixels: a picture prepared for one
// shape is never handed out for another of the same pixel size.
void PreparedPicturesTest::CropPreparedForOneShapeOnly() {
  Fixture f;
  f.sheet.SetSlotPicture(0, Picture(QStringLiteral("plain"), 1));
  f.sheet.SetSlotCrop(0, true);
  const Photo crop = f.sheet.SlotAt(0).photo;
  DerivedPictures pictures(1);
  const QSize size(400, 300);
  const QSizeF onGrid(size), exact(400.4, 299.6);
  QVERIFY(pictures.Anticipate(Use::Print, 0, crop, size, onGrid).isValid());
  pictures.WaitForAll();
  // Prepared, it is kept as its page's JPEG data alone.
  const QByteArray prepared = pictures.GetAll(Use::Print, crop, size, onGrid).pdfJpeg;
  QCOMPARE(pictures.MadeOnDemand(), 0);
  const QImage cut = pictures.GetAll(Use::Print, crop, size, exact).picture;
  QCOMPARE(pictures.MadeOnDemand(), 1);
  QCOMPARE(cut.size(), size);
  QVERIFY(DerivedPictures::PdfJpeg(cut) != prepared);
  QCOMPARE(cut, DerivedPictures::Derive(Use::Print, crop, size, exact));
  QCOMPARE(prepared, DerivedPictures::PdfJpeg(DerivedPictures::Derive(Use::Print, crop, size)));
}

namespace {

// A compressed photo whose decodes are counted and held until the gate opens.
struct GatedPhoto {
  std::atomic<int> decodes{0};
  Photo photo;
  explicit GatedPhoto(QSemaphore& gate)
      : photo(
            QSize(1600, 1200),
            [this, &gate](QSize atLeast, QSize exact, QImage* small) {
              ++decodes;
              gate.acquire();
              gate.release();
              if (small != nullptr) {
                *small = QImage(200, 150, QImage::Format_RGB32);
                small->fill(Qt::green);
              }
              QImage made(exact.isValid() ? exact : atLeast.expandedTo(QSize(200, 150)),
                          QImage::Format_RGB32);
              made.fill(Qt::green);
              return made;
            },
            1000) {}
};

}  // namespace

void PreparedPicturesTest::PreviewsTakeTheSlotsDecode_data() {
  QTest::addColumn<QSize>("need");      // the file's previews, at most
  QTest::addColumn<bool>("behind");     // the slot's decode queued behind another photo's
  QTest::addColumn<bool>("dropped");    // the slot emptied before its decode ran
  QTest::addColumn<bool>("clickedOn");  // the next file clicked while the previews wait
  QTest::addColumn<int>("decodes");     // of the photo, in all
  QTest::newRow("put in a slot at once") << QSize(160, 120) << false << false << false << 1;
  QTest::newRow("queued behind another photo") << QSize(160, 120) << true << false << false << 1;
  QTest::newRow("slot emptied before its decode ran")
      << QSize(160, 120) << true << true << false << 1;
  QTest::newRow("previews beyond the small picture")
      << QSize(400, 300) << false << false << false << 2;
  QTest::newRow("the next file clicked") << QSize(160, 120) << false << false << true << 1;
}

// A file's previews, wanted while the photo's print decode is queued for the slot it
// was put in, come from that decode's small picture rather than from a second decode
// of their own; they decode it themselves only when that decode will not serve them,
// and stop waiting once the next file is clicked.
void PreparedPicturesTest::PreviewsTakeTheSlotsDecode() {
  QFETCH(QSize, need);
  QFETCH(bool, behind);
  QFETCH(bool, dropped);
  QFETCH(bool, clickedOn);
  QFETCH(int, decodes);
  QSemaphore gate;
  GatedPhoto other(gate);
  GatedPhoto clicked(gate);
  DerivedPictures pictures(1);
  if (behind) pictures.Anticipate(Use::Print, 1, other.photo, QSize(400, 300));
  pictures.Anticipate(Use::Print, 0, clicked.photo, QSize(400, 300));
  if (dropped) pictures.Forget(Use::Print, 0);
  std::atomic<bool> stop{false};
  const Photo& photo = clicked.photo;
  QFuture<QImage> previews = QtConcurrent::run([&photo, &stop, need] {
    photo.WaitForQueuedResample(need, [&stop] { return stop.load(); });
    return stop ? QImage() : photo.AtLeast(need);
  });
  if (decodes == 2) {
    // Made at once, beside the slot's decode.
    QTRY_COMPARE(clicked.decodes.load(), 2);
  } else {
    QTest::qWait(50);
    QVERIFY(!previews.isFinished());
    if (clickedOn) {
      stop = true;
      QTRY_VERIFY(previews.isFinished());
    }
  }
  gate.release();
  pictures.WaitForAll();
  const QImage shown = previews.result();
  QCOMPARE(clicked.decodes.load(), decodes);
  QCOMPARE(shown.isNull(), clickedOn);
  if (!clickedOn) QVERIFY(shown.width() >= need.width() && shown.height() >= need.height());
}

QTEST_MAIN(PreparedPicturesTest)
#include "prepared_pictures_test.moc"
