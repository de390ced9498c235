// SPDX-License-Identifier: GPL-3.0-or-later

#include "answered_print.h"
#include "colour_measure.h"
#include "page_measure.h"
#include "private_scheduler_main.h"
#include "scripted_messenger.h"
#include "scripted_printer_dialog.h"
#include "spooler_fixture.h"
#include "window_driving.h"

#include "layout/sheet.h"
#include "page/sheet_geometry.h"
#include "page/slot_picture_preparer.h"
#include "print/paper_detection.h"
#include "print/pdf_export.h"
#include "print/print_job.h"
#include "print/printer_setup.h"
#include "print/printer_target.h"
#include "print/progress_window.h"
#include "print/qt_printer.h"

#include <QFileInfo>
#include <QPageSize>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <vector>

using namespace Qt::StringLiterals;
using namespace spooler;

// Where the queue's page puts what the program printed: every picture on its own
// rectangle from the queue's printable corner, on any paper and any vendor's media, the
// PDF export where the print lands, the paper after a set-up, the colours of a profile.

namespace {

// Vendor queues whose media are not all Qt's whole-point pages. A PDF printer's PPD is
// used as it is; a PostScript printer's media (sizes, printable areas, names) go into a
// PDF queue of the test's own, so that the rasteriser reads the page the program wrote.
constexpr char kOpenPrintingDriver[] = "/usr/lib/cups/driver/openprinting-ppds";
struct VendorQueue {
  const char* name;
  const char* ppd;
  bool pdfPrinter;
};
constexpr VendorQueue kVendorQueues[] = {
    {"zunela-kyocera", "Kyocera/en/Kyocera_FS-1000_en.ppd", false},
    {"zunela-brother", "Brother/BR5070DN_GPL.ppd", false},
    {"zunela-sharp", "Sharp/Sharp-AR-N182FG-ps-jp.ppd", false},
    {"zunela-lexmark", "Lexmark/Lexmark_B2500_Series.ppd", false},
    {"zunela-ricoh", "Ricoh/PDF/Ricoh-Aficio_MP_9002_PDF.ppd", true},
};

using page_measure::Box;
using page_measure::Distance;
using page_measure::PtToMm;
using page_measure::TwipsToMm;

bool Dark(QRgb p) { return qRed(p) < 200 || qGreen(p) < 200 || qBlue(p) < 200; }

// The pixels of one colour on the page, in millimetres from the paper's corner.
QRectF ColourBoxMm(const QImage& page, const QColor& colour) {
  const page_measure::Box b =
      page_measure::Find(page, kDpi, QRectF(QPointF(0, 0), QPointF(1e4, 1e4)),
                         [&](QRgb p) { return Distance(p, colour) < 60; });
  return b.Empty() ? QRectF() : b.Mm(kDpi);
}

// The queue's media for one paper, as its PPD states it: the size and the printable
// area, in points from the bottom-left corner.
struct PpdPaper {
  QSizeF size;
  QRectF printable;
};
std::optional<PpdPaper> PaperInPpd(const QByteArray& ppd, const QString& key) {
  const auto numbers = [&](const char* keyword) {
    const QRegularExpression line(
        QStringLiteral("^\\*%1 %2(/[^:]*)?:\\s*\"([^\"]*)\"")
            .arg(QString::fromLatin1(keyword), QRegularExpression::escape(key)),
        QRegularExpression::MultilineOption);
    QList<double> values;
    const QRegularExpressionMatch m = line.match(QString::fromLatin1(ppd));
    if (m.hasMatch())
      for (const QString& v : m.captured(2).split(u' ', Qt::SkipEmptyParts)) values << v.toDouble();
    return values;
  };
  const QList<double> size = numbers("PaperDimension");
  const QList<double> area = numbers("ImageableArea");
  if (size.size() != 2 || area.size() != 4) return std::nullopt;
  return PpdPaper{QSizeF(size[0], size[1]),
                  QRectF(QPointF(area[0], area[1]), QPointF(area[2], area[3]))};
}

}  // namespace

Q_DECLARE_METATYPE(PaperKind)
Q_DECLARE_METATYPE(LayoutKind)
Q_DECLARE_METATYPE(std::vector<QPageSize::PageSizeId>)

class SpoolerPageTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase();
  void sheetOnPaper_data();
  void sheetOnPaper();
  void picturesOnQueueMedia_data();
  void picturesOnQueueMedia();
  void exportLandsWhereThePrintDoes_data();
  void exportLandsWhereThePrintDoes();
  void setUpLeavesNoMarginsOfAnEarlierPaper_data();
  void setUpLeavesNoMarginsOfAnEarlierPaper();
  void profiledPhotoThroughTheQueue();

 private:
  // Vendor queues by name, with their PPD's text; empty when the PPDs are not installed.
  QMap<QString, QByteArray> m_vendorPpds;
  // Slot 0's printed box in millimetres from the paper's corner.
  QRectF PrintSlot0(QtPrinter& printer, PaperKind paper);
  // Prints the sheet through the printer's queue, its question answered; the job's
  // file from an earlier print is gone first.
  PrintOutcome PrintToQueue(const Sheet& sheet, QtPrinter& printer,
                            DerivedPictures* pictures = nullptr);
  // Waits, up to a minute, until the scheduler has written the job's file.
  bool Spooled() const;

  QString m_output;
  QString m_queue = QStringLiteral("zunela-margins");
  // Every paper with a border of its own, so that one left on another paper shows.
  QString m_papersQueue = QStringLiteral("zunela-papers");
};

void SpoolerPageTest::initTestCase() {
  if (const QString skip = StartScheduler(); !skip.isEmpty()) QSKIP(qPrintable(skip));
  QString why;
  m_output = PrivateScheduler()->Folder() + QStringLiteral("/out/job.pdf");
  QVERIFY2(PrivateScheduler()->AddQueue(m_queue, Ppd(), m_output, &why), qPrintable(why));
  for (const VendorQueue& vendor : kVendorQueues) {
    QProcess driver;
    driver.start(
        QString::fromLatin1(kOpenPrintingDriver),
        {u"cat"_s, u"openprinting-ppds:0/ppd/openprinting/"_s + QString::fromLatin1(vendor.ppd)});
    if (!driver.waitForFinished(60000) || driver.exitCode() != 0) continue;
    QByteArray ppd = driver.readAllStandardOutput();
    if (!vendor.pdfPrinter) {
      QList<page_measure::QueuePaper> papers;
      for (const char* key : {"A4", "B5", "Postcard", "PostCard", "Hagaki"})
        if (const auto paper = PaperInPpd(ppd, QString::fromLatin1(key)))
          papers.append({QString::fromLatin1(key), paper->size, paper->printable});
      ppd = page_measure::MediaQueuePpd(papers).toLatin1();
    }
    const QString name = QString::fromLatin1(vendor.name);
    QVERIFY2(PrivateScheduler()->AddQueue(name, QString::fromLatin1(ppd), m_output, &why),
             qPrintable(why));
    m_vendorPpds[name] = ppd;
  }
  // Added last, so it is the default queue a fresh printer starts on.
  QVERIFY2(PrivateScheduler()->AddQueue(m_papersQueue, Ppd(kPaperBorders), m_output, &why),
           qPrintable(why));
}

void SpoolerPageTest::sheetOnPaper_data() {
  QTest::addColumn<PaperKind>("paper");
  QTest::addColumn<LayoutKind>("layout");
  QTest::addColumn<int>("shiftX");
  QTest::addColumn<int>("shiftY");
  QTest::addColumn<QPageSize::PageSizeId>("pageSize");
  QTest::addColumn<QString>("paperText");
  QTest::newRow("A4 small8") << PaperKind::A4 << LayoutKind::Small8 << 0 << 0 << QPageSize::A4
                             << QStringLiteral("A4");
  QTest::newRow("A4 small8 shifted 7 right 3 down")
      << PaperKind::A4 << LayoutKind::Small8 << 7 << 3 << QPageSize::A4 << QStringLiteral("A4");
  QTest::newRow("A4 large2") << PaperKind::A4 << LayoutKind::Large2 << 0 << 0 << QPageSize::A4
                             << QStringLiteral("A4");
  QTest::newRow("B5 s4m2") << PaperKind::B5 << LayoutKind::S4m2 << 0 << 0 << QPageSize::JisB5
                           << QStringLiteral("B5");
  QTest::newRow("hagaki middle4 shifted 2 right 1 down")
      << PaperKind::Hagaki << LayoutKind::Middle4 << 2 << 1 << QPageSize::Postcard
      << QStringLiteral("はがき");
  QTest::newRow("A4 comment layout")
      << PaperKind::A4 << LayoutKind::Small6t << 0 << 0 << QPageSize::A4 << QStringLiteral("A4");
}

void SpoolerPageTest::sheetOnPaper() {
  QFETCH(PaperKind, paper);
  QFETCH(LayoutKind, layout);
  QFETCH(int, shiftX);
  QFETCH(int, shiftY);
  QFETCH(QPageSize::PageSizeId, pageSize);
  QFETCH(QString, paperText);

  QtPrinter printer;
  printer.Device().setPrinterName(m_queue);
  QVERIFY(printer.Device().setPageSize(QPageSize(pageSize)));
  QCOMPARE(DetectPaper(&printer).value_or(QString()), paperText);

  Sheet sheet(&printer);
  sheet.ApplyPaper(paper);
  sheet.ApplyLayout(layout);
  sheet.SetShiftText(0, QString::number(shiftX));
  sheet.SetShiftText(1, QString::number(shiftY));
  // Wide pictures in every slot: letter-boxing or cropping would change the edges.
  ColourSlots(sheet, QSize(300, 100));
  const QStringList comments{QStringLiteral("海辺の写真"),
                             QStringLiteral("AB"),
                             QStringLiteral("夕焼け Sunset"),
                             QString(),
                             QStringLiteral("山"),
                             QStringLiteral("最後の一枚です")};
  if (sheet.CommentMode())
    for (int k = 0; k < kCommentSlots; ++k) sheet.SetComment(k, comments[k], CommentStyle());
  const PrintGeometry g = *PrintLayout(sheet);

  QCOMPARE(PrintToQueue(sheet, printer), PrintOutcome::Printed);
  QVERIFY(Spooled());
  qInfo("spool file %lld bytes", QFileInfo(m_output).size());

  const QImage page = Rasterise(m_output);
  QVERIFY(!page.isNull());
  const QSizeF paperMm = QPageSize(pageSize).size(QPageSize::Millimeter);
  QVERIFY(std::abs(PxToMm(page.width()) - paperMm.width()) < 0.2);
  QVERIFY(std::abs(PxToMm(page.height()) - paperMm.height()) < 0.2);

  // One pass. A picture's box takes the pixels near its expected place that are more
  // its colour than white, so half-covered edge pixels count as they should; a hidden
  // slot's colour anywhere, or anything dark outside the expected pictures and
  // comment bands, is a stray mark.
  const double cornerX = PtToMm(kLeftPt), cornerY = PtToMm(kTopPt);
  auto mmRect = [&](int i) {
    const Rect16& r = g.rects[size_t(i)];
    return QRectF(cornerX + TwipsToMm(r.x), cornerY + TwipsToMm(r.y), TwipsToMm(r.width),
                  TwipsToMm(r.height));
  };
  auto printed = [&](int i) {
    return g.inLayout[size_t(i)] && !(g.commentMode && i >= kCommentSlots);
  };
  QList<QRectF> allowed;
  std::array<QRectF, kSlots> windows;
  for (int i = 0; i < kSlots; ++i)
    if (printed(i)) {
      allowed << mmRect(i).adjusted(-0.2, -0.2, 0.2, 0.2);
      windows[size_t(i)] = mmRect(i).adjusted(-0.5, -0.5, 0.5, 0.5);
    }
  QList<QRectF> bands;  // under each picture, down to the next row
  if (g.commentMode) {
    for (int k = 0; k < kCommentSlots; ++k) {
      const QRectF pic = mmRect(k);
      bands << QRectF(pic.left() - 1, pic.bottom() + 1, pic.width() + 2, TwipsToMm(1134));
    }
    allowed += bands;
  }
  const QColor white(255, 255, 255);
  std::array<Box, kSlots> boxes;
  std::array<qint64, kSlots> hiddenMarks{};
  std::array<Box, kCommentSlots> texts;
  qint64 stray = 0;
  for (int y = 0; y < page.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(page.constScanLine(y));
    for (int x = 0; x < page.width(); ++x) {
      const QRgb p = row[x];
      if ((p & 0xffffff) == 0xffffff) continue;
      const QPointF mm(PxToMm(x + 0.5), PxToMm(y + 0.5));
      bool inBand = false;
      for (const QRectF& band : bands) inBand = inBand || band.contains(mm);
      int nearest = 0;
      for (int i = 1; i < kSlots; ++i)
        if (Distance(p, kSlotColours[size_t(i)]) < Distance(p, kSlotColours[size_t(nearest)]))
          nearest = i;
      const QColor& c = kSlotColours[size_t(nearest)];
      if (!printed(nearest)) {
        if (!inBand && Distance(p, c) < 60) ++hiddenMarks[size_t(nearest)];
      } else if (windows[size_t(nearest)].contains(mm) && Distance(p, c) < Distance(p, white)) {
        boxes[size_t(nearest)].Add(x, y);
      }
      if (!Dark(p)) continue;
      for (int k = 0; inBand && k < int(bands.size()); ++k)
        if (bands[k].contains(mm)) texts[size_t(k)].Add(x, y);
      bool expected = false;
      for (const QRectF& a : allowed) expected = expected || a.contains(mm);
      if (!expected) ++stray;
    }
  }
  for (int i = 0; i < kSlots; ++i)
    QVERIFY2(hiddenMarks[size_t(i)] == 0,
             qPrintable(QStringLiteral("hidden slot %1 printed").arg(i)));
  QCOMPARE(stray, qint64(0));

  double maxError = 0;
  for (int i = 0; i < kSlots; ++i) {
    const Box& b = boxes[size_t(i)];
    if (!printed(i)) continue;
    QVERIFY2(b.count > 0, qPrintable(QStringLiteral("slot %1 missing").arg(i)));
    const QRectF want = mmRect(i);
    const double edges[4][2] = {{PxToMm(b.left), want.left()},
                                {PxToMm(b.top), want.top()},
                                {PxToMm(b.right), want.right()},
                                {PxToMm(b.bottom), want.bottom()}};
    for (const auto& e : edges) maxError = std::max(maxError, std::abs(e[0] - e[1]));
    for (const auto& e : edges)
      QVERIFY2(std::abs(e[0] - e[1]) <= kToleranceMm,
               qPrintable(QStringLiteral("slot %1 edge at %2 mm, expected %3 mm")
                              .arg(i)
                              .arg(e[0], 0, 'f', 3)
                              .arg(e[1], 0, 'f', 3)));
    if (i == 0) {
      // The shift moves the sheet by whole millimetres from the printable corner.
      QVERIFY(std::abs(PxToMm(b.left) - (cornerX + shiftX)) <= kToleranceMm);
      QVERIFY(std::abs(PxToMm(b.top) - (cornerY + shiftY)) <= kToleranceMm);
    }
  }

  qInfo("largest edge error %.3f mm at %d dpi", maxError, printer.Device().logicalDpiX());

  if (g.commentMode) {
    const double emMm = PtToMm(CommentStyle().size);
    for (int k = 0; k < kCommentSlots; ++k) {
      const Box& t = texts[size_t(k)];
      if (comments[k].isEmpty()) {
        QCOMPARE(t.count, qint64(0));
        continue;
      }
      QVERIFY2(t.count > 0, qPrintable(QStringLiteral("comment %1 missing").arg(k)));
      const double ax = cornerX + TwipsToMm(g.commentAnchors[size_t(k)].x);
      const double ay = cornerY + TwipsToMm(g.commentAnchors[size_t(k)].y);
      // Glyphs start a little right of and below the line's top-left corner, and are
      // as tall as the point size makes them on paper.
      QVERIFY(PxToMm(t.left) >= ax - 0.3 && PxToMm(t.left) <= ax + 0.15 * emMm);
      QVERIFY(PxToMm(t.top) >= ay && PxToMm(t.top) <= ay + 0.35 * emMm);
      const double height = PxToMm(t.bottom - t.top);
      QVERIFY2(height > 0.5 * emMm && height < 1.1 * emMm,
               qPrintable(QStringLiteral("comment %1 is %2 mm tall").arg(k).arg(height)));
    }
  }
}

namespace {

// What a queue wrote to its device, as a file a rasteriser reads: the printer's job
// language around the page description goes.
QString PageDescription(const QString& output) {
  QFile file(output);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QByteArray data = file.readAll();
  qsizetype start = data.indexOf("%PDF");
  const qsizetype ps = data.indexOf("%!");
  if (start < 0 || (ps >= 0 && ps < start)) start = ps;
  if (start < 0) return {};
  data = data.mid(start);
  const qsizetype end = data.indexOf("\x1b%-12345X");
  if (end >= 0) data.truncate(end);
  const QString path = output + u".page"_s;
  QFile page(path);
  if (!page.open(QIODevice::WriteOnly) || page.write(data) != data.size()) return {};
  return path;
}

// Each printed slot's box in millimetres from the paper's top-left corner, looked for
// within 0.5 mm of where it belongs (want); a null rectangle for a slot not found. The
// rasteriser counts its rows from the page's bottom edge, where PDF and PostScript have
// their origin: a paper of fractional pixel height has its top edge that far in.
std::array<QRectF, kSlots> SlotBoxesMm(const QImage& page, double paperHeightPt,
                                       const std::array<QRectF, kSlots>& want) {
  const double paperTopPx = page.height() - paperHeightPt * kDpi / 72.0;
  std::array<QRectF, kSlots> found;
  for (int i = 0; i < kSlots; ++i) {
    if (want[size_t(i)].isNull()) continue;
    const QRectF window =
        want[size_t(i)].adjusted(-0.5, -0.5, 0.5, 0.5).translated(0, PxToMm(paperTopPx));
    // A pixel counts when it is darker than halfway from white to its slot's grey, so
    // that half-covered edge pixels count too.
    const int half = (255 + qGray(kSlotColours[size_t(i)].rgb())) / 2;
    const Box b =
        page_measure::Find(page, kDpi, window, [half](QRgb p) { return qGray(p) < half; });
    if (b.Empty()) continue;
    found[size_t(i)] = QRectF(QPointF(PxToMm(b.left), PxToMm(b.top - paperTopPx)),
                              QPointF(PxToMm(b.right), PxToMm(b.bottom - paperTopPx)));
  }
  return found;
}

double WorstEdge(const QRectF& a, const QRectF& b) {
  return std::max({std::abs(a.left() - b.left()), std::abs(a.top() - b.top()),
                   std::abs(a.right() - b.right()), std::abs(a.bottom() - b.bottom())});
}

QPageSize::PageSizeId PageSizeOf(PaperKind paper) {
  return paper == PaperKind::A4   ? QPageSize::A4
         : paper == PaperKind::B5 ? QPageSize::JisB5
                                  : QPageSize::Postcard;
}

}  // namespace

void SpoolerPageTest::picturesOnQueueMedia_data() {
  QTest::addColumn<QString>("queue");
  QTest::addColumn<PaperKind>("paper");
  QTest::addColumn<LayoutKind>("layout");
  QTest::addColumn<int>("shiftX");
  QTest::addColumn<int>("shiftY");
  struct PaperRow {
    PaperKind paper;
    LayoutKind layout;
  };
  const PaperRow papers[] = {{PaperKind::A4, LayoutKind::Small8},
                             {PaperKind::B5, LayoutKind::S4m2},
                             {PaperKind::Hagaki, LayoutKind::Middle4}};
  QStringList queues{m_queue};
  for (const VendorQueue& vendor : kVendorQueues) queues << QString::fromLatin1(vendor.name);
  for (const QString& queue : queues)
    for (const PaperRow& p : papers)
      for (const auto& [x, y] : {std::pair(0, 0), std::pair(3, 2)})
        QTest::addRow("%s %s shift %d/%d", qPrintable(queue), qPrintable(PaperText(p.paper)), x, y)
            << queue << p.paper << p.layout << x << y;
}

// Every picture lands on the program's own rectangle, from the queue's exact printable
// corner, whatever the queue's media measure: the scheduler has nothing to centre. The
// pictures, prepared before the job for the page it was expected to have, all fit the
// rectangles it drew them in: it made none of its own.
void SpoolerPageTest::picturesOnQueueMedia() {
  QFETCH(QString, queue);
  QFETCH(PaperKind, paper);
  QFETCH(LayoutKind, layout);
  QFETCH(int, shiftX);
  QFETCH(int, shiftY);
  QByteArray ppd = m_vendorPpds.value(queue);
  if (queue == m_queue) ppd = Ppd().toLatin1();
  if (ppd.isEmpty()) QSKIP("openprinting-ppds not installed");

  QtPrinter printer;
  printer.Device().setPrinterName(queue);
  const QPageSize::PageSizeId id = paper == PaperKind::A4   ? QPageSize::A4
                                   : paper == PaperKind::B5 ? QPageSize::JisB5
                                                            : QPageSize::Postcard;
  QVERIFY(printer.Device().setPageSize(QPageSize(id)));
  printer.UseMinimumMargins();  // as the printer set-up leaves it
  QCOMPARE(DetectPaper(&printer).value_or(QString()), PaperText(paper));
  const QString key = printer.Device().pageLayout().pageSize().key();
  const std::optional<PpdPaper> media = PaperInPpd(ppd, key);
  QVERIFY2(media, qPrintable(key));

  Sheet sheet(&printer);
  sheet.ApplyPaper(paper);
  sheet.ApplyLayout(layout);
  sheet.SetShiftText(0, QString::number(shiftX));
  sheet.SetShiftText(1, QString::number(shiftY));
  ColourSlots(sheet, QSize(300, 100));
  const PrintGeometry g = *PrintLayout(sheet);
  SlotPicturePreparer preparer(sheet, 2, nullptr, SlotPicturePreparer::Start::Later);
  preparer.SetJobPlacement([&] { return ExpectedJobPlacement(printer, {}, {1, 1}); });
  preparer.Update();
  preparer.Pictures().WaitForAll();

  QCOMPARE(PrintToQueue(sheet, printer, &preparer.Pictures()), PrintOutcome::Printed);
  QCOMPARE(preparer.Pictures().MadeOnDemand(), 0);
  QVERIFY(Spooled());
  const QString description = PageDescription(m_output);
  QVERIFY(!description.isEmpty());
  const QImage page = Rasterise(description);
  QVERIFY(!page.isNull());
  // The rasteriser counts its rows from the page's bottom edge, where PDF and PostScript
  // have their origin: the paper's top edge lies this far into the raster. A PostScript
  // queue may set a page of whole points for a paper its PPD measures otherwise.
  const double paperTopPx = page.height() - media->size.height() * kDpi / 72.0;
  QVERIFY(std::abs(paperTopPx) <= kDpi / 72.0);
  QVERIFY(std::abs(page.width() - media->size.width() * kDpi / 72.0) <= 0.5);

  const double cornerX = PtToMm(media->printable.left());
  const double cornerY = PtToMm(media->size.height() - media->printable.bottom());
  std::array<QRectF, kSlots> want;
  for (int i = 0; i < kSlots; ++i) {
    if (!g.inLayout[size_t(i)]) continue;
    const Rect16& r = g.rects[size_t(i)];
    want[size_t(i)] = QRectF(cornerX + TwipsToMm(r.x), cornerY + TwipsToMm(r.y), TwipsToMm(r.width),
                             TwipsToMm(r.height));
  }
  const std::array<QRectF, kSlots> printed = SlotBoxesMm(page, media->size.height(), want);
  double worst = 0;
  for (int i = 0; i < kSlots; ++i) {
    if (want[size_t(i)].isNull()) continue;
    QVERIFY2(!printed[size_t(i)].isNull(), qPrintable(QStringLiteral("slot %1 missing").arg(i)));
    worst = std::max(worst, WorstEdge(printed[size_t(i)], want[size_t(i)]));
  }
  qInfo("%s %s media %.2f x %.2f pt, corner %.2f/%.2f pt: worst edge %.3f mm", qPrintable(queue),
        qPrintable(key), media->size.width(), media->size.height(), media->printable.left(),
        media->size.height() - media->printable.bottom(), worst);
  QVERIFY2(worst <= kExactToleranceMm, qPrintable(QString::number(worst, 'f', 3)));
}

void SpoolerPageTest::exportLandsWhereThePrintDoes_data() {
  QTest::addColumn<QString>("queue");
  QTest::addColumn<PaperKind>("paper");
  QTest::addColumn<LayoutKind>("layout");
  QTest::addColumn<PaperKind>("printerPaperAtExport");
  QTest::newRow("A4 sheet, printer on はがき")
      << m_queue << PaperKind::A4 << LayoutKind::Small8 << PaperKind::Hagaki;
  QTest::newRow("B5 sheet, printer on A4")
      << m_queue << PaperKind::B5 << LayoutKind::S4m2 << PaperKind::A4;
  QTest::newRow("はがき sheet on a Brother, printer on A4")
      << u"zunela-brother"_s << PaperKind::Hagaki << LayoutKind::Middle4 << PaperKind::A4;
  QTest::newRow("B5 sheet on a Lexmark, printer on はがき")
      << u"zunela-lexmark"_s << PaperKind::B5 << LayoutKind::S4m2 << PaperKind::Hagaki;
}

// The PDF export places the sheet at the printable corner of the sheet's paper on the
// printer, not of the paper the printer happens to be set to: it lands where the same
// sheet prints.
void SpoolerPageTest::exportLandsWhereThePrintDoes() {
  QFETCH(QString, queue);
  QFETCH(PaperKind, paper);
  QFETCH(LayoutKind, layout);
  QFETCH(PaperKind, printerPaperAtExport);
  const QByteArray ppd = queue == m_queue ? Ppd().toLatin1() : m_vendorPpds.value(queue);
  if (ppd.isEmpty()) QSKIP("openprinting-ppds not installed");

  QtPrinter printer;
  printer.Device().setPrinterName(queue);
  QVERIFY(printer.Device().setPageSize(QPageSize(PageSizeOf(paper))));
  printer.UseMinimumMargins();
  const std::optional<PpdPaper> media =
      PaperInPpd(ppd, printer.Device().pageLayout().pageSize().key());
  QVERIFY(media);
  Sheet sheet(&printer);
  sheet.ApplyPaper(paper);
  sheet.ApplyLayout(layout);
  sheet.SetShiftText(0, u"3"_s);
  sheet.SetShiftText(1, u"2"_s);
  ColourSlots(sheet, QSize(300, 100));
  const PrintGeometry g = *PrintLayout(sheet);
  std::array<QRectF, kSlots> want;
  const double cornerX = PtToMm(media->printable.left());
  const double cornerY = PtToMm(media->size.height() - media->printable.bottom());
  for (int i = 0; i < kSlots; ++i) {
    if (!g.inLayout[size_t(i)]) continue;
    const Rect16& r = g.rects[size_t(i)];
    want[size_t(i)] = QRectF(cornerX + TwipsToMm(r.x), cornerY + TwipsToMm(r.y), TwipsToMm(r.width),
                             TwipsToMm(r.height));
  }

  QCOMPARE(PrintToQueue(sheet, printer), PrintOutcome::Printed);
  QVERIFY(Spooled());
  ProgressWindow progress;
  ScriptedMessenger messenger;
  const std::array<QRectF, kSlots> printed =
      SlotBoxesMm(Rasterise(PageDescription(m_output)), media->size.height(), want);

  QVERIFY(printer.Device().setPageSize(QPageSize(PageSizeOf(printerPaperAtExport))));
  printer.UseMinimumMargins();
  QVERIFY(DetectPaper(&printer) != PaperText(paper));
  const QString pdf = PrivateScheduler()->Folder() + u"/out/export.pdf"_s;
  QVERIFY(SaveSheetPdf(sheet, pdf, messenger, progress));
  const double paperHeightPt = PaperSizeMm(paper).height() * 72.0 / 25.4;
  const std::array<QRectF, kSlots> exported = SlotBoxesMm(Rasterise(pdf), paperHeightPt, want);

  // Both against the program's own rectangles; where the queue's paper is the sheet's
  // to the hundredth of a point, the two pages share their pixel grid and are compared
  // edge to edge as well. Otherwise the grids differ by a fraction of a pixel, which a
  // 600-dpi raster cannot resolve.
  const bool samePaper =
      std::abs(media->size.height() - paperHeightPt) < 0.01 &&
      std::abs(media->size.width() - PaperSizeMm(paper).width() * 72 / 25.4) < 0.01;
  double worstPrinted = 0, worstExported = 0, worstBetween = 0;
  for (int i = 0; i < kSlots; ++i) {
    if (want[size_t(i)].isNull()) continue;
    QVERIFY2(!printed[size_t(i)].isNull() && !exported[size_t(i)].isNull(),
             qPrintable(QStringLiteral("slot %1 missing").arg(i)));
    worstPrinted = std::max(worstPrinted, WorstEdge(printed[size_t(i)], want[size_t(i)]));
    worstExported = std::max(worstExported, WorstEdge(exported[size_t(i)], want[size_t(i)]));
    worstBetween = std::max(worstBetween, WorstEdge(exported[size_t(i)], printed[size_t(i)]));
  }
  qInfo("worst edge: print %.3f mm, export %.3f mm, export against print %.3f mm", worstPrinted,
        worstExported, worstBetween);
  QVERIFY(worstPrinted <= kExactToleranceMm);
  QVERIFY(worstExported <= kExactToleranceMm);
  if (samePaper) QVERIFY(worstBetween <= kExactToleranceMm);
}

PrintOutcome SpoolerPageTest::PrintToQueue(const Sheet& sheet, QtPrinter& printer,
                                           DerivedPictures* pictures) {
  QFile::remove(m_output);
  return AnsweredPrint<>(printer, pictures).Run(sheet);
}

bool SpoolerPageTest::Spooled() const {
  return QTest::qWaitFor(
      [&] { return !PrivateScheduler()->JobsPending() && QFileInfo(m_output).size() > 0; }, 60000);
}

QRectF SpoolerPageTest::PrintSlot0(QtPrinter& printer, PaperKind paper) {
  Sheet sheet(&printer);
  sheet.ApplyPaper(paper);
  sheet.ApplyLayout(LayoutKind::Small8);
  QImage img(300, 200, QImage::Format_RGB32);
  img.fill(kSlotColours[0]);
  sheet.SetSlotPicture(0, img);
  if (PrintToQueue(sheet, printer) != PrintOutcome::Printed || !Spooled()) return {};
  return ColourBoxMm(Rasterise(m_output), kSlotColours[0]);
}

// One sheet through the queue: a photo with an Adobe RGB profile prints the colours the
// profile gives its numbers, its twin without the profile does not.
void SpoolerPageTest::profiledPhotoThroughTheQueue() {
  QFile icc(u"/usr/share/color/icc/colord/AdobeRGB1998.icc"_s);
  if (!icc.open(QIODevice::ReadOnly)) QSKIP("profile missing: install colord-data");
  QTemporaryDir dir;
  colour_measure::ProfiledPair pair;
  const std::vector<QRgb> patches{qRgb(220, 0, 30),   qRgb(210, 10, 110),  qRgb(190, 10, 60),
                                  qRgb(210, 120, 0),  qRgb(120, 240, 160), qRgb(110, 230, 130),
                                  qRgb(20, 100, 220), qRgb(40, 170, 200)};
  QVERIFY(pair.Make(dir.path(), QColorSpace::fromIccProfile(icc.readAll()), patches));

  QtPrinter printer;
  printer.Device().setPrinterName(m_queue);
  QVERIFY(printer.Device().setPageSize(QPageSize(QPageSize::A4)));
  Sheet sheet(&printer);
  pair.Fill(sheet);
  QCOMPARE(PrintToQueue(sheet, printer), PrintOutcome::Printed);
  QVERIFY(Spooled());
  const QImage page = Rasterise(m_output);
  QVERIFY(!page.isNull());
  const auto f = pair.Measure(page, kDpi, sheet, QPointF(PtToMm(kLeftPt), PtToMm(kTopPt)),
                              int(patches.size()));
  qInfo("through the queue: dE00 converted worst %.2f; unconverted worst %.2f, mean %.2f",
        f.worstConverted, f.worstUnconverted, f.meanUnconverted);
  QVERIFY2(f.worstConverted <= 2, qPrintable(QString::number(f.worstConverted)));
  QVERIFY2(f.worstUnconverted >= 8, qPrintable(QString::number(f.worstUnconverted)));
}

void SpoolerPageTest::setUpLeavesNoMarginsOfAnEarlierPaper_data() {
  QTest::addColumn<bool>("startOnOtherQueue");
  QTest::addColumn<std::vector<QPageSize::PageSizeId>>("picksBefore");
  QTest::addColumn<QPageSize::PageSizeId>("pageSize");
  QTest::addColumn<PaperKind>("paper");
  QTest::addColumn<int>("border");  // index into kPaperBorders
  QTest::newRow("A4, then はがき, then A4 again")
      << false << std::vector{QPageSize::Postcard} << QPageSize::A4 << PaperKind::A4 << 0;
  QTest::newRow("A4, then B5, then A4 again")
      << false << std::vector{QPageSize::JisB5} << QPageSize::A4 << PaperKind::A4 << 0;
  QTest::newRow("はがき, then A4, then はがき again")
      << false << std::vector{QPageSize::Postcard, QPageSize::A4} << QPageSize::Postcard
      << PaperKind::Hagaki << 2;
  QTest::newRow("はがき, then B5")
      << false << std::vector{QPageSize::Postcard} << QPageSize::JisB5 << PaperKind::B5 << 1;
  QTest::newRow("A4 on a printer with wider borders, then this printer on A4")
      << true << std::vector<QPageSize::PageSizeId>{} << QPageSize::A4 << PaperKind::A4 << 0;
}

void SpoolerPageTest::setUpLeavesNoMarginsOfAnEarlierPaper() {
  QFETCH(bool, startOnOtherQueue);
  QFETCH(std::vector<QPageSize::PageSizeId>, picksBefore);
  QFETCH(QPageSize::PageSizeId, pageSize);
  QFETCH(PaperKind, paper);
  QFETCH(int, border);

  // A freshly started program whose one set-up picks the paper straight away.
  QtPrinter fresh;
  QCOMPARE(fresh.Device().printerName(), m_papersQueue);
  Sheet freshSheet(&fresh);
  ScriptedPrinterDialog direct;
  direct.accept = true;
  direct.paper = pageSize;
  QVERIFY(SetUpPrinter(fresh, direct, freshSheet));
  const QRectF freshBox = PrintSlot0(fresh, paper);
  QVERIFY(freshBox.isValid());

  QtPrinter printer;
  if (startOnOtherQueue) printer.Device().setPrinterName(m_queue);
  Sheet sheet(&printer);
  ScriptedPrinterDialog roundTrip;
  roundTrip.accept = true;
  roundTrip.printerName = m_papersQueue;
  roundTrip.picksBefore = picksBefore;
  roundTrip.paper = pageSize;
  QVERIFY(SetUpPrinter(printer, roundTrip, sheet));
  const QRectF box = PrintSlot0(printer, paper);
  QVERIFY(box.isValid());

  const Border& b = kPaperBorders[size_t(border)];
  qInfo(
      "slot 0 left edge %.3f mm after the round trip, %.3f mm fresh, printable corner %.3f mm;"
      " top %.3f / %.3f / %.3f mm",
      box.left(), freshBox.left(), PtToMm(b.left), box.top(), freshBox.top(), PtToMm(b.top));
  // The margins are the printer's own for this paper, as a fresh start has them.
  const QPageLayout layout = printer.Device().pageLayout();
  QVERIFY(layout.margins().left() - layout.minimumMargins().left() < 1e-6);
  QVERIFY(layout.margins().top() - layout.minimumMargins().top() < 1e-6);
  QCOMPARE(printer.PhysicalOffsetX(), fresh.PhysicalOffsetX());
  QCOMPARE(printer.PhysicalOffsetY(), fresh.PhysicalOffsetY());
  QVERIFY(std::abs(freshBox.left() - PtToMm(b.left)) <= kToleranceMm);
  QVERIFY(std::abs(freshBox.top() - PtToMm(b.top)) <= kToleranceMm);
  QVERIFY2(
      std::abs(box.left() - freshBox.left()) <= kToleranceMm,
      qPrintable(
          QStringLiteral("left edge %1 mm, fresh %2 mm").arg(box.left()).arg(freshBox.left())));
  QVERIFY2(
      std::abs(box.top() - freshBox.top()) <= kToleranceMm,
      qPrintable(QStringLiteral("top edge %1 mm, fresh %2 mm").arg(box.top()).arg(freshBox.top())));
}

PRIVATE_SCHEDULER_TEST_MAIN(SpoolerPageTest)

#include "spooler_page_test.moc"
