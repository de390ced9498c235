// SPDX-License-Identifier: GPL-3.0-or-later

#include "fake_printer.h"
#include "page_measure.h"
#include "scripted_messenger.h"

#include "intake/quarter_turn.h"
#include "layout/sheet.h"
#include "preview/preview_canvas.h"
#include "preview/preview_renderer.h"
#include "print/derived_pictures.h"
#include "print/print_job.h"
#include "print/print_progress.h"
#include "print/printer_target.h"
#include "print/qt_printer.h"
#include "print/sheet_geometry.h"
#include "print/slot_picture_preparer.h"

#include <QBuffer>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <cmath>

namespace {

using Use = DerivedPictures::Use;

// Photo-like detail that a resampling shortcut would change: gradients with grain,
// passed once through JPEG so it carries the decoder's own pixels.
QImage Photo(int w, int h, int seed) {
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
  const QImage photo = Photo(900 + seed * 13, 600 + seed * 7, seed);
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

class NoProgress : public PrintProgress {
 public:
  void Show() override {}
  void Step(const QColor&) override {}
  void Close() override {}
};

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
    const QImage got = preparer.Pictures().Get(Use::Print, pictures[size_t(i)], size);
    QCOMPARE(got, Reference(Use::Print, pictures[size_t(i)], size));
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
  PrinterTarget target(printer);
  if (prepared) target.UsePictures(&preparer.Pictures());
  NoProgress progress;
  ScriptedMessenger messenger;
  messenger.answers = {Messenger::Answer::Ok};
  QCOMPARE(PrintSheet(sheet, messenger, target, progress), PrintOutcome::Printed);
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

QTEST_MAIN(PreparedPicturesTest)
#include "prepared_pictures_test.moc"
