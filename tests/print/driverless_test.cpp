// SPDX-License-Identifier: GPL-3.0-or-later

#include "colour_measure.h"
#include "page_measure.h"
#include "private_ipp_printer.h"
#include "private_scheduler_main.h"
#include "scripted_messenger.h"
#include "scripted_printer_dialog.h"
#include "window_driving.h"

#include "check/margin_check.h"
#include "layout/printer_offset.h"
#include "layout/sheet.h"
#include "page/sheet_geometry.h"
#include "print/calibration_dialog.h"
#include "print/calibration_sheet.h"
#include "print/cups_spooler.h"
#include "print/paper_detection.h"
#include "print/pdf_export.h"
#include "print/ppd_media.h"
#include "print/print_commands.h"
#include "print/print_job.h"
#include "print/printer_choice.h"
#include "print/printer_setup.h"
#include "print/printer_target.h"
#include "print/progress_window.h"
#include "print/qt_printer.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPageSize>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;
namespace pm = page_measure;

namespace {

constexpr int kDpi = 600;
// The device grid and the rasteriser's pixel.
constexpr double kEdgeToleranceMm = 0.03;
// What the preview and the margin check take against the print's own corner.
constexpr double kCornerToleranceMm = 0.01;
// The crosses away from the measured one: each of their edges rounded to the device's
// grid on its own.
constexpr double kFarCrossToleranceMm = 0.05;

// One entry of a printer's media database, in hundredths of a millimetre.
struct MediaEntry {
  int width, height, left, top, right, bottom;
};

constexpr int kA4[2] = {21000, 29700};
constexpr int kB5[2] = {18200, 25700};
constexpr int kHagaki[2] = {10000, 14800};

MediaEntry Entry(const int (&size)[2], int side, int top, int bottom) {
  return {size[0], size[1], side, top, side, bottom};
}

// A printer's attribute file: its media with their margins, in the order given, and
// whether it prints colour; a paper it lists but cannot print (its width) and further
// lines.
QString Attributes(const QList<MediaEntry>& media, bool colour, int unprintableWidth = 0,
                   const QString& extra = {}) {
  QStringList entries, sizes;
  QList<int> margins[4];
  for (const MediaEntry& m : media) {
    const QString size =
        u"{MEMBER integer x-dimension %1 MEMBER integer y-dimension %2}"_s.arg(m.width).arg(
            m.height);
    if (!sizes.contains(size) && m.width != unprintableWidth) sizes << size;
    entries << u"{MEMBER collection media-size {MEMBER integer x-dimension %1 MEMBER integer "
               u"y-dimension %2} MEMBER integer media-bottom-margin %3 MEMBER integer "
               u"media-left-margin %4 MEMBER integer media-right-margin %5 MEMBER integer "
               u"media-top-margin %6}"_s.arg(m.width)
                   .arg(m.height)
                   .arg(m.bottom)
                   .arg(m.left)
                   .arg(m.right)
                   .arg(m.top);
    const int sides[4] = {m.bottom, m.left, m.right, m.top};
    for (int i = 0; i < 4; ++i)
      if (!margins[i].contains(sides[i])) margins[i] << sides[i];
  }
  const auto list = [](const QList<int>& values) {
    QStringList texts;
    for (int v : values) texts << QString::number(v);
    return texts.join(u',');
  };
  return u"ATTR integer media-bottom-margin-supported %1\n"
         u"ATTR integer media-left-margin-supported %2\n"
         u"ATTR integer media-right-margin-supported %3\n"
         u"ATTR integer media-top-margin-supported %4\n"
         u"ATTR keyword media-supported iso_a4_210x297mm,jis_b5_182x257mm,jpn_hagaki_100x148mm\n"
         u"ATTR keyword media-default iso_a4_210x297mm\n"
         u"ATTR keyword media-ready iso_a4_210x297mm,jis_b5_182x257mm,jpn_hagaki_100x148mm\n"
         u"ATTR collection media-col-database %5\n"
         u"ATTR collection media-size-supported %6\n"
         u"ATTR keyword sides-supported one-sided\n"
         u"ATTR keyword sides-default one-sided\n"
         u"ATTR mimeMediaType document-format-supported application/pdf,image/pwg-raster,"
         u"image/urf\n"
         u"ATTR resolution pwg-raster-document-resolution-supported 300dpi,600dpi\n"_s.arg(
             list(margins[0]), list(margins[1]), list(margins[2]), list(margins[3]),
             entries.join(u','), sizes.join(u',')) +
         (colour ? u"ATTR boolean color-supported true\n"
                   u"ATTR keyword print-color-mode-supported auto,monochrome,color\n"
                   u"ATTR keyword print-color-mode-default auto\n"
                   u"ATTR keyword pwg-raster-document-type-supported black_1,sgray_8,srgb_8\n"
                   u"ATTR keyword urf-supported V1.4,CP1,W8,SRGB24,RS300-600,DM1\n"_s
                 : u"ATTR boolean color-supported false\n"
                   u"ATTR keyword print-color-mode-supported auto,monochrome\n"
                   u"ATTR keyword print-color-mode-default monochrome\n"
                   u"ATTR keyword pwg-raster-document-type-supported black_1,sgray_8\n"
                   u"ATTR keyword urf-supported V1.4,CP1,W8,RS300-600,DM1\n"_s) +
         extra;
}

// What the printer's own pages change: its tray and its toner.
const QString kTrayAndToner =
    u"ATTR keyword media-source-supported main\n"
    u"ATTR keyword media-type-supported stationery\n"
    u"ATTR octetString printer-input-tray \"type=sheetFeedAutoRemovableTray;mediafeed=29700;"
    u"mediaxfeed=21000;maxcapacity=250;level=250;status=0;name=main;\"\n"
    u"ATTR collection media-col-ready {MEMBER collection media-size {MEMBER integer x-dimension "
    u"21000 MEMBER integer y-dimension 29700} MEMBER keyword media-size-name iso_a4_210x297mm "
    u"MEMBER keyword media-source main MEMBER keyword media-type stationery}\n"
    u"ATTR octetString printer-supply \"index=1;class=receptacleThatIsFilled;type=wasteToner;"
    u"unit=percent;maxcapacity=100;level=10;colorantname=unknown;\",\"index=2;"
    u"class=supplyThatIsConsumed;type=toner;unit=percent;maxcapacity=100;level=80;"
    u"colorantname=black;\"\n"
    u"ATTR text printer-supply-description \"Waste Toner\",\"Black Toner\"\n"_s;
const QString kFullTray = u"/media?size0=iso_a4_210x297mm&type0=stationery&level0=250"_s;
const QString kFullToner = u"/supplies?supply0=10&supply1=80"_s;

struct DriverlessPrinter {
  const char* name;
  QList<MediaEntry> media;
  bool colour;
  // The bordered corner every paper has, in millimetres.
  QPointF cornerMm;
  QPointF farMarginsMm;  // right, bottom
};

// A laser's 4.23 mm; an inkjet's 3 mm with 5 mm at the bottom, with a borderless
// entry for every paper, listed after its bordered one and, on one printer, before;
// a printer that prints every paper without margins.
const QList<DriverlessPrinter>& Printers() {
  static const QList<DriverlessPrinter> printers{
      {"zunela-laser",
       {Entry(kA4, 423, 423, 423), Entry(kB5, 423, 423, 423), Entry(kHagaki, 423, 423, 423)},
       false,
       {4.23, 4.23},
       {4.23, 4.23}},
      {"zunela-inkjet",
       {Entry(kA4, 300, 300, 500), Entry(kA4, 0, 0, 0), Entry(kB5, 300, 300, 500),
        Entry(kB5, 0, 0, 0), Entry(kHagaki, 300, 300, 500), Entry(kHagaki, 0, 0, 0)},
       true,
       {3, 3},
       {3, 5}},
      {"zunela-inkjet-borderless-first",
       {Entry(kA4, 0, 0, 0), Entry(kA4, 300, 300, 500), Entry(kB5, 0, 0, 0),
        Entry(kB5, 300, 300, 500), Entry(kHagaki, 0, 0, 0), Entry(kHagaki, 300, 300, 500)},
       true,
       {3, 3},
       {3, 5}},
      {"zunela-borderless",
       {Entry(kA4, 0, 0, 0), Entry(kB5, 0, 0, 0), Entry(kHagaki, 0, 0, 0)},
       true,
       {0, 0},
       {0, 0}},
  };
  return printers;
}

// Printers whose faults the tests cause: one whose tray and toner its pages empty,
// one switched off, one that lists はがき but cannot print it.
const QString kFaultPrinter = u"zunela-fault"_s;
const QString kEndedPrinter = u"zunela-ended"_s;
const QString kNoHagakiPrinter = u"zunela-no-hagaki"_s;
// A printer that takes PWG raster only: the scheduler rasterises the page for it.
const QString kRasterPrinter = u"zunela-raster"_s;
// A printer busy with each job for longer than the program follows it.
const QString kBusyPrinter = u"zunela-busy"_s;
constexpr int kBusyJobSeconds = 8;
// A printer paused at its own panel: while its flag file is there it says so in its
// state and keeps the job it has. The reference printer takes no Pause-Printer
// request; its job command reports the pause as a device's firmware would.
const QString kPausedPrinter = u"zunela-paused"_s;
const QList<MediaEntry> kLaserMedia{Entry(kA4, 423, 423, 423), Entry(kB5, 423, 423, 423),
                                    Entry(kHagaki, 423, 423, 423)};

const DriverlessPrinter& PrinterNamed(const QString& name) {
  for (const DriverlessPrinter& p : Printers())
    if (QString::fromLatin1(p.name) == name) return p;
  return Printers().front();
}

QPageSize::PageSizeId PageSizeOf(PaperKind paper) {
  return paper == PaperKind::A4   ? QPageSize::A4
         : paper == PaperKind::B5 ? QPageSize::JisB5
                                  : QPageSize::Postcard;
}

// Says yes to every question, and keeps each message with when it showed.
class FollowedMessenger : public ScriptedMessenger {
 public:
  FollowedMessenger() { fallback = Answer::Yes; }
  const QElapsedTimer* clock = nullptr;
  QStringList informed;
  qint64 firstInformMs = -1;

  void Inform(const QString& text) override {
    if (informed.isEmpty() && clock) firstInformMs = clock->elapsed();
    informed << text;
    ScriptedMessenger::Inform(text);
  }
  bool AskOkCancel(const QString& text) override {
    shown << text;
    return true;
  }
};

}  // namespace

class DriverlessTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase();
  void oneCornerForEverything_data();
  void oneCornerForEverything();
  void colourWheneverTheQueuePrintsIt_data();
  void colourWheneverTheQueuePrintsIt();
  void calibratedPrinterLandsEveryEdge_data();
  void calibratedPrinterLandsEveryEdge();
  void loadedPaperIsAsked_data();
  void loadedPaperIsAsked();
  void setUpKeptBetweenSessions_data();
  void setUpKeptBetweenSessions();
  void rasterOnlyQueue_data();
  void rasterOnlyQueue();
  void faultsAreTold_data();
  void faultsAreTold();
  void busyPrinterDoesNotHoldThePrint();

 private:
  // Waits until the scheduler has handed every job on, then the newest file the
  // printer received; empty after the deadline.
  QString PrintedJob(const QString& queue) const;
  // There while the paused printer is paused.
  static QString PauseFlag() { return PrivateScheduler()->Folder() + u"/paused"_s; }
  QImage Rasterise(const QString& pdf) const {
    return pm::Rasterise(pdf, kDpi, u"gs"_s, PrivateScheduler()->Folder() + u"/out"_s);
  }

  PrivateIppPrinters m_printers;
};

void DriverlessTest::initTestCase() {
  if (PrivateScheduler() == nullptr) QSKIP("no private scheduler");
  if (QStandardPaths::findExecutable(u"gs"_s).isEmpty()) QSKIP("ghostscript not installed");
  QString why;
  if (!m_printers.Start(&why)) QSKIP(qPrintable(why));
  if (!PrivateScheduler()->Start(&why)) QSKIP(qPrintable(u"scheduler cannot run: "_s + why));
  for (const DriverlessPrinter& p : Printers()) {
    const QString name = QString::fromLatin1(p.name);
    QVERIFY2(m_printers.Add(name, Attributes(p.media, p.colour), &why), qPrintable(why));
    QVERIFY2(PrivateScheduler()->AddEverywhereQueue(name, m_printers.Uri(name), &why),
             qPrintable(why));
  }
  const QList<QPair<QString, QString>> faultPrinters{
      {kFaultPrinter, Attributes(kLaserMedia, false, 0, kTrayAndToner)},
      {kEndedPrinter, Attributes(kLaserMedia, false)},
      {kNoHagakiPrinter, Attributes(kLaserMedia, false, kHagaki[0])},
      {kRasterPrinter,
       Attributes(kLaserMedia, true)
           .replace(u"application/pdf,image/pwg-raster,image/urf"_s, u"image/pwg-raster"_s)
           .replace(u"300dpi,600dpi"_s, u"600dpi"_s)
           .replace(u"ATTR keyword urf-supported"_s, u"ATTR keyword x-urf"_s)}};
  for (const auto& [name, attributes] : faultPrinters) {
    QVERIFY2(m_printers.Add(name, attributes, &why), qPrintable(why));
    QVERIFY2(PrivateScheduler()->AddEverywhereQueue(name, m_printers.Uri(name), &why),
             qPrintable(why));
  }
  const QString busy = PrivateScheduler()->Folder() + u"/busy-printer"_s;
  QFile script(busy);
  QVERIFY(script.open(QIODevice::WriteOnly));
  script.write(u"#!/bin/sh\nsleep %1\n"_s.arg(kBusyJobSeconds).toUtf8());
  script.close();
  QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  QVERIFY2(m_printers.Add(kBusyPrinter, Attributes(kLaserMedia, false), &why, busy),
           qPrintable(why));
  QVERIFY2(PrivateScheduler()->AddEverywhereQueue(kBusyPrinter, m_printers.Uri(kBusyPrinter), &why),
           qPrintable(why));
  const QString paused = PrivateScheduler()->Folder() + u"/paused-printer"_s;
  QFile pauseScript(paused);
  QVERIFY(pauseScript.open(QIODevice::WriteOnly));
  pauseScript.write(
      u"#!/bin/sh\n"
      u"if [ -e '%1' ]; then\n"
      u"  echo 'STATE: +paused' >&2\n"
      u"  while [ -e '%1' ]; do sleep 0.1; done\n"
      u"  echo 'STATE: -paused' >&2\n"
      u"fi\n"_s.arg(PauseFlag())
          .toUtf8());
  pauseScript.close();
  QVERIFY(pauseScript.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  QVERIFY2(m_printers.Add(kPausedPrinter, Attributes(kLaserMedia, false), &why, paused),
           qPrintable(why));
  QVERIFY2(
      PrivateScheduler()->AddEverywhereQueue(kPausedPrinter, m_printers.Uri(kPausedPrinter), &why),
      qPrintable(why));
}

QString DriverlessTest::PrintedJob(const QString& queue) const {
  const QDeadlineTimer deadline(30000);
  while (!deadline.hasExpired()) {
    if (!PrivateScheduler()->JobsPending()) return m_printers.LastJobFile(queue);
    QTest::qWait(50);
  }
  return {};
}

void DriverlessTest::oneCornerForEverything_data() {
  QTest::addColumn<QString>("queue");
  QTest::addColumn<PaperKind>("paper");
  QTest::addColumn<bool>("setUp");  // through the set-up dialog, onto the sheet's paper
  for (const DriverlessPrinter& p : Printers()) {
    for (PaperKind paper : kAllPapers) {
      for (bool setUp : {false, true}) {
        QTest::addRow("%s %s %s", p.name, qPrintable(PaperText(paper)),
                      setUp ? "after set-up" : "at start-up")
            << QString::fromLatin1(p.name) << paper << setUp;
      }
    }
  }
}

// The PDF export, the calibration sheet, the preview's offset and the margin check
// take the corner the print takes: the queue's bordered entry, to the hundredth of a
// millimetre its printer states, whether or not the set-up dialog has run.
void DriverlessTest::oneCornerForEverything() {
  QFETCH(QString, queue);
  QFETCH(PaperKind, paper);
  QFETCH(bool, setUp);
  const DriverlessPrinter& expected = PrinterNamed(queue);

  // A fresh session's printer is the default queue on its default paper.
  QVERIFY(PrivateScheduler()->Tool(u"lpadmin"_s, {u"-d"_s, queue}));
  QtPrinter printer;
  QCOMPARE(printer.Device().printerName(), queue);
  Sheet sheet(&printer);
  if (setUp) {
    ScriptedPrinterDialog dialog;
    dialog.accept = true;
    dialog.paper = PageSizeOf(paper);
    QVERIFY(SetUpPrinter(printer, dialog, sheet));
  }
  const bool onSheetPaper = printer.PaperCode() == QPageSize::windowsId(PageSizeOf(paper));
  QVERIFY(onSheetPaper || !setUp);
  const QString key = printer.Device().pageLayout().pageSize().key();
  const std::optional<PpdMedia> current = PpdMediaFor(CupsSpooler(queue).Ppd(), key);
  QVERIFY2(current, qPrintable(key));
  // The print's own corner: the entry the printer is set to.
  const QPointF printCorner = current->cornerPt * 25.4 / 72.0;
  QCOMPARE(key.endsWith(u".Borderless"_s), expected.cornerMm.isNull());
  QVERIFY(std::abs(printCorner.x() - expected.cornerMm.x()) <= kCornerToleranceMm);
  QVERIFY(std::abs(printCorner.y() - expected.cornerMm.y()) <= kCornerToleranceMm);

  // The preview and the margin check, on the printer's paper.
  const double previewX = PrinterOffsetMmExact(&printer, Axis::Horizontal);
  const double previewY = PrinterOffsetMmExact(&printer, Axis::Vertical);
  QVERIFY2(std::abs(previewX - printCorner.x()) <= kCornerToleranceMm &&
               std::abs(previewY - printCorner.y()) <= kCornerToleranceMm,
           qPrintable(u"corner %1, %2 mm"_s.arg(previewX).arg(previewY)));
  sheet.ApplyPaper(paper);
  if (onSheetPaper) {
    const PrinterLimits limits = PrinterLimitsMm(sheet);
    QCOMPARE(limits.right, int(std::lround(expected.farMarginsMm.x())));
    QCOMPARE(limits.bottom, int(std::lround(expected.farMarginsMm.y())));
  }

  // The export, whatever paper the printer is on: slot 0 from the sheet's paper's corner.
  const std::optional<QPointF> exportCorner =
      printer.PrintableCornerMm(QPageSize::windowsId(PageSizeOf(paper)));
  QVERIFY(exportCorner);
  QVERIFY(std::abs(exportCorner->x() - expected.cornerMm.x()) <= kCornerToleranceMm);
  QVERIFY(std::abs(exportCorner->y() - expected.cornerMm.y()) <= kCornerToleranceMm);
  for (int i = 0; i < kSlots; ++i) {
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(kSlotColours[size_t(i)]);
    sheet.SetSlotPicture(i, picture);
  }
  const PrintGeometry g = *PrintLayout(sheet);
  const QRectF want(exportCorner->x() + pm::TwipsToMm(g.rects[0].x),
                    exportCorner->y() + pm::TwipsToMm(g.rects[0].y),
                    pm::TwipsToMm(g.rects[0].width), pm::TwipsToMm(g.rects[0].height));
  ProgressWindow progress;
  ScriptedMessenger messenger;
  const QString pdf = PrivateScheduler()->Folder() + u"/out/export.pdf"_s;
  QVERIFY(SaveSheetPdf(sheet, pdf, messenger, progress));
  const QImage exported = Rasterise(pdf);
  QVERIFY(!exported.isNull());
  const double topPx = exported.height() - pm::MmToPx(PaperSizeMm(paper).height(), kDpi);
  const pm::Box box = pm::Find(exported, kDpi, want.adjusted(-0.5, -0.5, 0.5, 0.5),
                               [](QRgb p) { return pm::Distance(p, kSlotColours[0]) < 60; });
  QVERIFY(!box.Empty());
  const QRectF found = box.Mm(kDpi).translated(0, -pm::PxToMm(topPx, kDpi));
  qInfo("export slot 0 at %.3f, %.3f mm, wanted %.3f, %.3f", found.left(), found.top(), want.left(),
        want.top());
  QVERIFY(std::abs(found.left() - want.left()) <= kEdgeToleranceMm);
  QVERIFY(std::abs(found.top() - want.top()) <= kEdgeToleranceMm);

  // The calibration sheet on the printer's paper: its crosses where their labels say,
  // and read as a ruler reads them, nothing to correct.
  if (!onSheetPaper) return;
  m_printers.ForgetJobs(queue);
  PrinterTarget target(printer);
  const PrintResult printed = PrintCalibrationSheet(paper, &printer, target, progress);
  QCOMPARE(printed.outcome, PrintOutcome::Printed);
  const QString job = PrintedJob(queue);
  QVERIFY(!job.isEmpty());
  const QImage page = Rasterise(job);
  QVERIFY(!page.isNull());
  const CalibrationMarks m = CalibrationMarksFor(paper);
  const double topMm = pm::PxToMm(page.height() - pm::MmToPx(m.paperHeight, kDpi), kDpi);
  for (const QPointF c : m.crosses) {
    const double x = pm::LineCentreOnRow(page, kDpi, topMm + c.y() - 3, c.x() - 1.5, c.x() + 1.5);
    const double y =
        pm::LineCentreOnColumn(page, kDpi, c.x() - 3, topMm + c.y() - 1.5, topMm + c.y() + 1.5) -
        topMm;
    qInfo("cross %.0f, %.0f mm at %.3f, %.3f", c.x(), c.y(), x, y);
    const double tolerance = c == m.crosses[0] ? kEdgeToleranceMm : kFarCrossToleranceMm;
    QVERIFY(std::abs(x - c.x()) <= tolerance && std::abs(y - c.y()) <= tolerance);
  }
  const QPointF c = m.crosses[0];
  const double rowY = topMm + m.spanXMiddle - 6;
  const double columnX = m.spanYMiddle + 6;
  CalibrationMeasurement read;
  read.left = pm::LineCentreOnRow(page, kDpi, topMm + c.y() - 3, c.x() - 1.5, c.x() + 1.5);
  read.top =
      pm::LineCentreOnColumn(page, kDpi, c.x() - 3, topMm + c.y() - 1.5, topMm + c.y() + 1.5) -
      topMm;
  read.spanX = pm::LineCentreOnRow(page, kDpi, rowY, m.spanXLeft + m.spanX - 1.5,
                                   m.spanXLeft + m.spanX + 1.5) -
               pm::LineCentreOnRow(page, kDpi, rowY, m.spanXLeft - 1.5, m.spanXLeft + 1.5);
  read.spanY = pm::LineCentreOnColumn(page, kDpi, columnX, topMm + m.spanYTop + m.spanY - 1.5,
                                      topMm + m.spanYTop + m.spanY + 1.5) -
               pm::LineCentreOnColumn(page, kDpi, columnX, topMm + m.spanYTop - 1.5,
                                      topMm + m.spanYTop + 1.5);
  for (double* v : {&read.left, &read.top, &read.spanX, &read.spanY}) *v = std::round(*v * 10) / 10;
  const CalibrationProposal proposal = ProposeCalibration(m, read);
  QVERIFY2(proposal.valid, qPrintable(proposal.message));
  QCOMPARE(QPoint(proposal.shiftX, proposal.shiftY), QPoint(0, 0));
  QCOMPARE(QPoint(proposal.fineX, proposal.fineY), QPoint(0, 0));
}

void DriverlessTest::colourWheneverTheQueuePrintsIt_data() {
  QTest::addColumn<QString>("startQueue");   // the session's printer at start-up
  QTest::addColumn<QString>("dialogQueue");  // chosen in the set-up dialog; empty: none
  QTest::addColumn<bool>("greyChosen");
  QTest::addColumn<bool>("colour");
  QTest::newRow("colour queue at start-up") << u"zunela-inkjet"_s << QString() << false << true;
  QTest::newRow("colour queue chosen after a mono one")
      << u"zunela-laser"_s << u"zunela-inkjet"_s << false << true;
  QTest::newRow("grey chosen in the dialog")
      << u"zunela-inkjet"_s << u"zunela-inkjet"_s << true << false;
}

// A queue that prints colour gets a colour job whatever queue came before; grey only
// where the user asked for it. Measured on the page the printer received.
void DriverlessTest::colourWheneverTheQueuePrintsIt() {
  QFETCH(QString, startQueue);
  QFETCH(QString, dialogQueue);
  QFETCH(bool, greyChosen);
  QFETCH(bool, colour);
  QVERIFY(PrivateScheduler()->Tool(u"lpadmin"_s, {u"-d"_s, startQueue}));
  QtPrinter printer;
  QCOMPARE(printer.Device().printerName(), startQueue);
  Sheet sheet(&printer);
  const QString queue = dialogQueue.isEmpty() ? startQueue : dialogQueue;
  if (!dialogQueue.isEmpty()) {
    ScriptedPrinterDialog dialog;
    dialog.accept = true;
    dialog.printerName = dialogQueue;
    dialog.paper = QPageSize::A4;
    if (greyChosen) dialog.colour = QPrinter::GrayScale;
    QVERIFY(SetUpPrinter(printer, dialog, sheet));
  }
  sheet.ApplyPaper(PaperKind::A4);
  for (int i = 0; i < kSlots; ++i) {
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(kSlotColours[size_t(i)]);
    sheet.SetSlotPicture(i, picture);
  }
  m_printers.ForgetJobs(queue);
  ProgressWindow progress;
  PrinterTarget target(printer);
  QCOMPARE(PrintSheetPage(sheet, target, progress).outcome, PrintOutcome::Printed);
  const QString job = PrintedJob(queue);
  QVERIFY(!job.isEmpty());
  const QImage page = Rasterise(job);
  QVERIFY(!page.isNull());
  const PrintGeometry g = *PrintLayout(sheet);
  const QPointF corner = *printer.PrintableCornerMm(QPageSize::windowsId(QPageSize::A4));
  const double topMm = pm::PxToMm(page.height() - pm::MmToPx(297, kDpi), kDpi);
  double worst = 0;
  for (int i = 0; i < kSlots; ++i) {
    if (!g.inLayout[size_t(i)]) continue;
    const Rect16& r = g.rects[size_t(i)];
    const QRectF slot(corner.x() + pm::TwipsToMm(r.x), topMm + corner.y() + pm::TwipsToMm(r.y),
                      pm::TwipsToMm(r.width), pm::TwipsToMm(r.height));
    const QRect inner(
        qRound(pm::MmToPx(slot.left() + 3, kDpi)), qRound(pm::MmToPx(slot.top() + 3, kDpi)),
        qRound(pm::MmToPx(slot.width() - 6, kDpi)), qRound(pm::MmToPx(slot.height() - 6, kDpi)));
    const colour_measure::Rgb got =
        colour_measure::Average(page, QRectF(inner), QRectF(0, 0, 1, 1));
    const QColor want = kSlotColours[size_t(i)];
    const double deltaE = colour_measure::DeltaE00(
        got, {double(want.red()), double(want.green()), double(want.blue())});
    worst = std::max(worst, deltaE);
  }
  qInfo("worst slot colour CIEDE2000 %.2f", worst);
  if (colour) {
    QVERIFY(worst <= 2);
  } else {
    QVERIFY(worst > 10);  // grey patches of coloured slots
  }
}

void DriverlessTest::calibratedPrinterLandsEveryEdge_data() {
  QTest::addColumn<PaperKind>("paper");
  QTest::addColumn<QPointF>("moveMm");  // where the printer puts the page, + right, + down
  QTest::addColumn<QPointF>("scale");   // and how it scales it about the paper's corner
  // Read to a tenth, a span is known to 0.05 mm: the rows' marks do not fall on a
  // reading's rounding boundary, where a ruler would be read either way.
  QTest::newRow("A4 +0.2 %, 0.7 mm left, 0.6 mm high")
      << PaperKind::A4 << QPointF(-0.7, -0.6) << QPointF(1.002, 1.002);
  QTest::newRow("はがき +0.2 % down, 0.3 mm right, 1.2 mm high")
      << PaperKind::Hagaki << QPointF(0.3, -1.2) << QPointF(1, 1.002);
}

// A printer that moves and scales its page: the calibration sheet is measured off the
// paper to a tenth of a millimetre, as with a ruler, and applied; the sheet then lands
// where it belongs to every edge, the printer's scale undone.
void DriverlessTest::calibratedPrinterLandsEveryEdge() {
  QFETCH(PaperKind, paper);
  QFETCH(QPointF, moveMm);
  QFETCH(QPointF, scale);
  const QString queue = u"zunela-inkjet"_s;
  QVERIFY(PrivateScheduler()->Tool(u"lpadmin"_s, {u"-d"_s, queue}));
  QtPrinter printer;
  Sheet sheet(&printer);
  ScriptedPrinterDialog setUp;
  setUp.accept = true;
  setUp.paper = PageSizeOf(paper);
  QVERIFY(SetUpPrinter(printer, setUp, sheet));
  sheet.ApplyPaper(paper);
  for (int i = 0; i < kSlots; ++i) {
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(kSlotColours[size_t(i)]);
    sheet.SetSlotPicture(i, picture);
  }
  const double paperHeightPt = pm::MmToPt(PaperSizeMm(paper).height());
  const auto printed = [&] {
    const QString job = PrintedJob(queue);
    return job.isEmpty()
               ? QImage()
               : pm::Rasterise(job, kDpi, u"gs"_s, PrivateScheduler()->Folder() + u"/out"_s, moveMm,
                               scale, paperHeightPt);
  };
  QTemporaryDir folder;
  ScriptedMessenger messenger;
  const CalibrationMarks m = CalibrationMarksFor(paper);
  CalibrationProposal proposal;
  PrintCommands commands(
      sheet, messenger, nullptr, [&] { return folder.path(); },
      [&](QDialog& d) {
        const QImage page = printed();
        if (page.isNull()) return int(QDialog::Rejected);
        const double topMm = pm::PxToMm(page.height() - pm::MmToPx(m.paperHeight, kDpi), kDpi);
        const QPointF c = m.crosses[0];
        const double rowY = topMm + m.spanXMiddle - 6;
        const double columnX = m.spanYMiddle + 6;
        const double values[4] = {
            pm::LineCentreOnRow(page, kDpi, topMm + c.y() - 3, c.x() - 3, c.x() + 3),
            pm::LineCentreOnColumn(page, kDpi, c.x() - 3, topMm + c.y() - 3, topMm + c.y() + 3) -
                topMm,
            pm::LineCentreOnRow(page, kDpi, rowY, m.spanXLeft + m.spanX - 3,
                                m.spanXLeft + m.spanX + 3) -
                pm::LineCentreOnRow(page, kDpi, rowY, m.spanXLeft - 3, m.spanXLeft + 3),
            pm::LineCentreOnColumn(page, kDpi, columnX, topMm + m.spanYTop + m.spanY - 3,
                                   topMm + m.spanYTop + m.spanY + 3) -
                pm::LineCentreOnColumn(page, kDpi, columnX, topMm + m.spanYTop - 3,
                                       topMm + m.spanYTop + 3)};
        const char* names[4] = {"TextLeft", "TextTop", "TextSpanX", "TextSpanY"};
        for (int i = 0; i < 4; ++i) {
          // A ruler is read to its nearest tenth.
          d.findChild<QLineEdit*>(QString::fromLatin1(names[i]))
              ->setText(QString::number(std::round(values[i] * 10) / 10, 'f', 1));
        }
        proposal = qobject_cast<CalibrationDialog*>(&d)->Proposal();
        d.findChild<QPushButton*>(u"Command1"_s)->click();
        return d.result();
      });
  commands.SetSessionPrinter(&printer);
  m_printers.ForgetJobs(queue);
  messenger.answers = {Messenger::Answer::Yes};
  commands.Calibrate();
  QVERIFY2(proposal.CanApply(), qPrintable(proposal.message));
  qInfo("proposal: shift %d/%d mm, fine %d/%d tenths, scale %.4f/%.4f", proposal.shiftX,
        proposal.shiftY, proposal.fineX, proposal.fineY, proposal.correctedScaleX,
        proposal.correctedScaleY);
  if (scale.x() != 1 || scale.y() != 1)
    QVERIFY2(proposal.message.contains(u"倍率のずれ"_s), qPrintable(proposal.message));

  m_printers.ForgetJobs(queue);
  messenger.answers = {Messenger::Answer::Ok};
  commands.Print();
  const QImage page = printed();
  QVERIFY(!page.isNull());
  // Where the pictures belong: the sheet's rectangles, unshifted, from the print's corner.
  sheet.SetShiftText(0, u"0"_s);
  sheet.SetShiftText(1, u"0"_s);
  const PrintGeometry g = *PrintLayout(sheet);
  const QPointF corner = *printer.PrintableCornerMm(QPageSize::windowsId(PageSizeOf(paper)));
  const double topMm =
      pm::PxToMm(page.height() - pm::MmToPx(PaperSizeMm(paper).height(), kDpi), kDpi);
  double worst = 0;
  for (int i = 0; i < kSlots; ++i) {
    if (!g.inLayout[size_t(i)]) continue;
    const Rect16& r = g.rects[size_t(i)];
    const QRectF want(corner.x() + pm::TwipsToMm(r.x), corner.y() + pm::TwipsToMm(r.y),
                      pm::TwipsToMm(r.width), pm::TwipsToMm(r.height));
    const pm::Box box =
        pm::Find(page, kDpi, want.adjusted(-1, -1, 1, 1).translated(0, topMm),
                 [&](QRgb p) { return pm::Distance(p, kSlotColours[size_t(i)]) < 60; });
    QVERIFY2(!box.Empty(), qPrintable(u"slot %1 missing"_s.arg(i)));
    const QRectF found = box.Mm(kDpi).translated(0, -topMm);
    for (double edge : {found.left() - want.left(), found.top() - want.top(),
                        found.right() - want.right(), found.bottom() - want.bottom()})
      worst = std::max(worst, std::abs(edge));
  }
  qInfo("worst edge after one round: %.3f mm", worst);
  QVERIFY(worst <= 0.05);
}

void DriverlessTest::loadedPaperIsAsked_data() {
  QTest::addColumn<QString>("loaded");  // the printer's tray, as its page sets it
  QTest::addColumn<bool>("asked");
  QTest::newRow("A4 sheet, A4 loaded") << u"iso_a4_210x297mm"_s << false;
  QTest::newRow("A4 sheet, はがき loaded") << u"jpn_hagaki_100x148mm"_s << true;
}

// The paper the printer says it holds is checked against the sheet's, whatever the
// queue is set to; a paper it does not hold is asked about, naming what it holds.
void DriverlessTest::loadedPaperIsAsked() {
  QFETCH(QString, loaded);
  QFETCH(bool, asked);
  const QDeadlineTimer idle(10000);
  while (PrivateScheduler()->JobsPending() && !idle.hasExpired()) QTest::qWait(50);
  QVERIFY(
      m_printers.Get(kFaultPrinter, u"/media?size0=%1&type0=stationery&level0=250"_s.arg(loaded)));
  QtPrinter printer;
  printer.Device().setPrinterName(kFaultPrinter);
  QVERIFY(printer.Device().setPageSize(QPageSize(QPageSize::A4)));
  Sheet sheet(&printer);
  sheet.ApplyPaper(PaperKind::A4);
  sheet.SetPrinterPaperText(u"A4"_s);
  QTemporaryDir folder;
  ScriptedMessenger messenger;
  PrintCommands commands(
      sheet, messenger, nullptr, [&] { return folder.path(); },
      [](QDialog&) { return int(QDialog::Rejected); });
  commands.SetSessionPrinter(&printer);
  m_printers.ForgetJobs(kFaultPrinter);
  // No to the paper, OK to the print.
  messenger.answers = {asked ? Messenger::Answer::No : Messenger::Answer::Ok};
  commands.Print();
  m_printers.Get(kFaultPrinter, kFullTray);
  const QString question = LoadedPaperQuestion(kFaultPrinter, u"はがき"_s, u"A4"_s);
  QCOMPARE(messenger.shown.contains(question), asked);
  QCOMPARE(PrintedJob(kFaultPrinter).isEmpty(), asked);
}

void DriverlessTest::setUpKeptBetweenSessions_data() {
  QTest::addColumn<QString>("chosen");  // in the set-up dialog; else written as gone
  QTest::addColumn<QString>("queueNextSession");
  QTest::addColumn<QString>("paperNextSession");
  QTest::newRow("inkjet on はがき") << u"zunela-inkjet"_s << u"zunela-inkjet"_s << u"はがき"_s;
  QTest::newRow("a queue that is gone since") << u"zunela-gone"_s << u"zunela-laser"_s << u"A4"_s;
}

// The printer and its paper chosen in the set-up are the next session's, per queue,
// in a file beside the settings; a queue that is gone leaves the default printer.
void DriverlessTest::setUpKeptBetweenSessions() {
  QFETCH(QString, chosen);
  QFETCH(QString, queueNextSession);
  QFETCH(QString, paperNextSession);
  QVERIFY(PrivateScheduler()->Tool(u"lpadmin"_s, {u"-d"_s, u"zunela-laser"_s}));
  QTemporaryDir folder;
  ScriptedMessenger messenger;
  const auto noDialog = [](QDialog&) { return int(QDialog::Rejected); };
  {
    QtPrinter printer;
    Sheet sheet(&printer);
    PrintCommands commands(
        sheet, messenger, nullptr, [&] { return folder.path(); }, noDialog);
    commands.SetSessionPrinter(&printer);
    if (chosen == u"zunela-gone") {
      QVERIFY(PrinterChoice(folder.filePath(PrinterChoice::FileName())).Set(chosen, u"A4"_s));
    } else {
      auto dialog = std::make_unique<ScriptedPrinterDialog>();
      dialog->accept = true;
      dialog->printerName = chosen;
      dialog->paper = QPageSize::Postcard;
      commands.SetPrinterDialog(std::move(dialog));
      commands.SetUpPrinter();
      QCOMPARE(printer.Device().printerName(), chosen);
    }
  }
  QVERIFY(QFile::exists(folder.filePath(PrinterChoice::FileName())));
  QVERIFY(!QFile::exists(folder.filePath(u"zunela.set"_s)));
  // The next session starts on the default queue.
  QtPrinter printer;
  QCOMPARE(printer.Device().printerName(), u"zunela-laser"_s);
  Sheet sheet(&printer);
  PrintCommands commands(
      sheet, messenger, nullptr, [&] { return folder.path(); }, noDialog);
  commands.SetSessionPrinter(&printer);
  commands.RestorePrinterChoice();
  QCOMPARE(printer.Device().printerName(), queueNextSession);
  QCOMPARE(DetectPaper(&printer).value_or(QString()), paperNextSession);
  QVERIFY(messenger.shown.isEmpty());
}

void DriverlessTest::rasterOnlyQueue_data() {
  QTest::addColumn<PaperKind>("paper");
  for (PaperKind paper : kAllPapers) QTest::newRow(qPrintable(PaperText(paper))) << paper;
}

// A raster-only queue, whose scheduler rasterises a page of whole points for the
// printer: the pictures land where they belong on the raster it receives, as on a
// queue that takes the PDF.
void DriverlessTest::rasterOnlyQueue() {
  QFETCH(PaperKind, paper);
  QtPrinter printer;
  printer.Device().setPrinterName(kRasterPrinter);
  QVERIFY(printer.Device().setPageSize(QPageSize(PageSizeOf(paper))));
  Sheet sheet(&printer);
  sheet.ApplyPaper(paper);
  for (int i = 0; i < kSlots; ++i) {
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(kSlotColours[size_t(i)]);
    sheet.SetSlotPicture(i, picture);
  }
  m_printers.ForgetJobs(kRasterPrinter);
  ProgressWindow progress;
  PrinterTarget target(printer);
  QCOMPARE(PrintSheetPage(sheet, target, progress).outcome, PrintOutcome::Printed);
  const QString job = PrintedJob(kRasterPrinter);
  QVERIFY(job.endsWith(u".pwg"_s));
  int dpi = 0;
  const QImage page = pm::ReadPwgRaster(job, &dpi);
  QVERIFY(!page.isNull());
  const PrintGeometry g = *PrintLayout(sheet);
  const QPointF corner = *printer.PrintableCornerMm(QPageSize::windowsId(PageSizeOf(paper)));
  double worst = 0;
  for (int i = 0; i < kSlots; ++i) {
    if (!g.inLayout[size_t(i)]) continue;
    const Rect16& r = g.rects[size_t(i)];
    const QRectF want(corner.x() + pm::TwipsToMm(r.x), corner.y() + pm::TwipsToMm(r.y),
                      pm::TwipsToMm(r.width), pm::TwipsToMm(r.height));
    const pm::Box box = pm::Find(page, dpi, want.adjusted(-1, -1, 1, 1), [&](QRgb p) {
      return pm::Distance(p, kSlotColours[size_t(i)]) < 60;
    });
    QVERIFY2(!box.Empty(), qPrintable(u"slot %1 missing"_s.arg(i)));
    const QRectF found = box.Mm(dpi);
    for (double edge : {found.left() - want.left(), found.top() - want.top(),
                        found.right() - want.right(), found.bottom() - want.bottom()})
      worst = std::max(worst, std::abs(edge));
  }
  qInfo("raster %d x %d at %d dpi; worst edge %.3f mm", page.width(), page.height(), dpi, worst);
  QVERIFY(worst <= 0.05);
}

void DriverlessTest::faultsAreTold_data() {
  QTest::addColumn<QString>("queue");
  QTest::addColumn<PaperKind>("paper");
  QTest::addColumn<QString>("cause");  // the printer's page asked first, "end" or "pause"
  QTest::addColumn<bool>("printed");
  QTest::addColumn<QStringList>("told");
  QTest::newRow("toner low, printed")
      << kFaultPrinter << PaperKind::A4 << u"/supplies?supply0=10&supply1=5"_s << true
      << QStringList{u"消耗品が残り少なくなっています"_s};
  QTest::newRow("a paper it lacks")
      << kNoHagakiPrinter << PaperKind::Hagaki << QString() << false
      << QStringList{u"ジョブはプリンタで取り消されました。"_s,
                     u"Printer cannot print with supplied options."_s};
  QTest::newRow("printer switched off")
      << kEndedPrinter << PaperKind::A4 << u"end"_s << false
      << QStringList{u"プリンタに接続できません。"_s, u"cancel zunela-ended-"_s};
  QTest::newRow("out of paper") << kFaultPrinter << PaperKind::A4
                                << u"/media?size0=iso_a4_210x297mm&type0=stationery&level0=0"_s
                                << false
                                << QStringList{u"用紙がありません。"_s, u"cancel zunela-fault-"_s};
  QTest::newRow("paused at the printer")
      << kPausedPrinter << PaperKind::A4 << u"pause"_s << false
      << QStringList{u"プリンタが一時停止しています。"_s, u"cancel zunela-paused-"_s};
}

// A printer that cannot print the job is told, in words and with the printer's own
// message, within seconds of the print, which itself returns once the scheduler has
// the job; a job it keeps is named with how to remove it; a supply running low is
// one line under the form after a print that went through, never a box.
void DriverlessTest::faultsAreTold() {
  QFETCH(QString, queue);
  QFETCH(PaperKind, paper);
  QFETCH(QString, cause);
  QFETCH(bool, printed);
  QFETCH(QStringList, told);
  // The job of an earlier row is gone first.
  const QDeadlineTimer idle(10000);
  while (PrivateScheduler()->JobsPending() && !idle.hasExpired()) QTest::qWait(50);
  if (cause == u"end") {
    m_printers.End(queue);
  } else if (cause == u"pause") {
    QFile flag(PauseFlag());
    QVERIFY(flag.open(QIODevice::WriteOnly));
  } else if (!cause.isEmpty()) {
    QVERIFY(m_printers.Get(queue, cause));
  }
  // Put right for the next row whatever fails.
  const auto putRight = qScopeGuard([&] {
    QFile::remove(PauseFlag());
    m_printers.Get(queue, kFullTray);
    m_printers.Get(queue, kFullToner);
    PrivateScheduler()->Tool(u"cancel"_s, {u"-a"_s, queue});
  });
  QtPrinter printer;
  printer.Device().setPrinterName(queue);
  QVERIFY(printer.Device().setPageSize(QPageSize(PageSizeOf(paper))));
  Sheet sheet(&printer);
  sheet.ApplyPaper(paper);
  QTemporaryDir folder;
  FollowedMessenger messenger;
  QElapsedTimer clock;
  QStringList lines;
  qint64 lineMs = -1;
  {
    PrintCommands commands(
        sheet, messenger, nullptr, [&] { return folder.path(); },
        [](QDialog&) { return int(QDialog::Rejected); });
    commands.SetSessionPrinter(&printer);
    commands.SetDoneLine([&](const QString& line) {
      lines << line;
      lineMs = clock.elapsed();
    });
    messenger.clock = &clock;
    clock.start();
    commands.Print();
    const qint64 returned = clock.elapsed();
    qInfo("print returned after %lld ms", returned);
    // The print itself went through, as the scheduler took it.
    QCOMPARE(lines, QStringList{u"プリンタ「%1」に印刷を送りました。"_s.arg(queue)});
    if (printed) {
      QTRY_VERIFY_WITH_TIMEOUT(lines.size() > 1, kJobFollowMs + 5000);
    } else {
      QTRY_VERIFY_WITH_TIMEOUT(!messenger.informed.isEmpty(), kJobFollowMs + 5000);
    }
  }
  const QString text = printed ? lines.last() : messenger.informed.first();
  const qint64 ms = printed ? lineMs : messenger.firstInformMs;
  qInfo("told after %lld ms: %s", ms, qPrintable(text));
  for (const QString& part : told) QVERIFY2(text.contains(part), qPrintable(text));
  if (printed) {
    QVERIFY2(messenger.informed.isEmpty(), qPrintable(messenger.informed.join(u'\n')));
    QVERIFY(text.startsWith(lines.first()));
  } else {
    QCOMPARE(messenger.informed.size(), 1);
    QVERIFY(ms < 5000);
  }
}

// A printer that takes its time over a job holds neither the print nor the window: the
// print returns with its usual line while the job is still printing, nothing is told
// of a job that is well, a second print is followed beside the first, and the
// commands end at once with jobs still followed.
void DriverlessTest::busyPrinterDoesNotHoldThePrint() {
  const QDeadlineTimer idle(10000);
  while (PrivateScheduler()->JobsPending() && !idle.hasExpired()) QTest::qWait(50);
  const auto putRight = qScopeGuard([] {
    PrivateScheduler()->Tool(u"cancel"_s, {u"-a"_s, kBusyPrinter});
  });
  QtPrinter printer;
  printer.Device().setPrinterName(kBusyPrinter);
  QVERIFY(printer.Device().setPageSize(QPageSize(QPageSize::A4)));
  Sheet sheet(&printer);
  sheet.ApplyPaper(PaperKind::A4);
  QTemporaryDir folder;
  FollowedMessenger messenger;
  QStringList lines;
  const QString sent = u"プリンタ「%1」に印刷を送りました。"_s.arg(kBusyPrinter);
  QElapsedTimer clock;
  {
    PrintCommands commands(
        sheet, messenger, nullptr, [&] { return folder.path(); },
        [](QDialog&) { return int(QDialog::Rejected); });
    commands.SetSessionPrinter(&printer);
    commands.SetDoneLine([&](const QString& line) { lines << line; });
    for (int print = 1; print <= 2; ++print) {
      clock.start();
      commands.Print();
      const qint64 ms = clock.elapsed();
      qInfo("print %d returned after %lld ms", print, ms);
      QVERIFY(ms < kJobFollowMs / 4);
      QCOMPARE(commands.FollowedJobs(), print);
    }
    QVERIFY(PrivateScheduler()->JobsPending());
    // Followed to the end of its time, the busy job says nothing more.
    QTRY_COMPARE_WITH_TIMEOUT(commands.FollowedJobs(), 0, kJobFollowMs + 5000);
    QCOMPARE(lines, QStringList({sent, sent}));
    QVERIFY2(messenger.informed.isEmpty(), qPrintable(messenger.informed.join(u'\n')));

    commands.Print();
    QCOMPARE(commands.FollowedJobs(), 1);
    clock.start();
  }
  const qint64 closed = clock.elapsed();
  qInfo("commands ended after %lld ms with a job followed", closed);
  QVERIFY(closed < 1000);
  QVERIFY(messenger.informed.isEmpty());
}

PRIVATE_SCHEDULER_TEST_MAIN(DriverlessTest)
#include "driverless_test.moc"
