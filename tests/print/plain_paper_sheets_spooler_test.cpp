// SPDX-License-Identifier: GPL-3.0-or-later

#include "main_window_fixture.h"
#include "page_measure.h"
#include "private_scheduler_main.h"
#include "window_driving.h"

#include "app/fonts.h"
#include "app/main_window.h"
#include "intake/file_browser.h"
#include "layout/sheet.h"
#include "page/sheet_geometry.h"
#include "print/calibration_dialog.h"
#include "print/calibration_sheet.h"
#include "print/fine_offsets.h"
#include "print/print_job.h"
#include "print/qt_printer.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPageSize>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;
namespace pm = page_measure;
using pm::Distance;

namespace {

// The queue's unprintable border in points, different on every side.
constexpr double kLeftPt = 17, kBottomPt = 20, kRightPt = 15, kTopPt = 24;
// At this resolution one pixel is 25.4 / 600 = 0.042 mm, the finest step in which an edge can be
// measured here.
constexpr int kDpi = 600;
// About three and a half pixels at 600 dpi: room for the rounding of an edge and for the thickness
// of an outline.
constexpr double kToleranceMm = 0.15;
// A calibrated print: readings to a tenth of a millimetre and the device's pixel grid.
constexpr double kCalibratedToleranceMm = 0.05;

// A pixel counts as coloured when its strongest and weakest channels lie more than 60 apart. A
// grey of 128, 128, 128 has a spread of 0 and passes as black ink, while 200, 120, 120 has 80 and
// counts.
bool Coloured(QRgb p) {
  return std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)}) > 60;
}

// Ties a paper to the menu item that selects it on the form and to the page size set on the
// printer, so that a test can set both to the same paper.
struct PaperRow {
  PaperKind paper;
  const char* item;
  QPageSize::PageSizeId pageSize;
};

// B5 is the JIS size of 182 x 257 mm; QPageSize::B5 would be the smaller ISO sheet and would not
// match the form's paper.
PaperRow RowFor(PaperKind paper) {
  switch (paper) {
    case PaperKind::A4:
      return {paper, "IDA4", QPageSize::A4};
    case PaperKind::B5:
      return {paper, "IDB5", QPageSize::JisB5};
    case PaperKind::Hagaki:
      return {paper, "IDHagaki", QPageSize::Postcard};
  }
  // Reached only by a value outside the three cases; item is then null, so a new paper needs its
  // own case before OpenWindow() can use it.
  return {};
}

// The printer's fine offset in millimetres from tenths.
QPointF Mm(QPoint tenths) { return QPointF(tenths) / 10.0; }

// Pictures of the pages for the documentation, when asked for: ZUNELA_DOCS_RASTER
// names the folder; the page is kept at a quarter of the test's resolution.
void KeepForDocs(const QImage& page, const QString& name) {
  // An unset variable and an empty one both give an empty string, so an ordinary run writes no
  // pictures.
  const QString folder = qEnvironmentVariable("ZUNELA_DOCS_RASTER");
  if (folder.isEmpty()) return;
  // A quarter of 600 dpi is 150 dpi: an A4 page 4961 pixels wide is kept 1240 wide.
  page.scaled(page.size() / 4, Qt::KeepAspectRatio, Qt::SmoothTransformation)
      .save(QDir(folder).filePath(name));
}

}  // namespace

// The test tables hold their cells by meta type, so a type used in addColumn() and QFETCH has to
// be declared to Qt first.
Q_DECLARE_METATYPE(PaperKind)
Q_DECLARE_METATYPE(LayoutKind)
Q_DECLARE_METATYPE(QPoint)

class PlainPaperSheetsSpoolerTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase();
  void init();
  void dryRunOverThePrint_data();
  void dryRunOverThePrint();
  void calibrationSheet_data();
  void calibrationSheet();
  void everyPrintChecksThePaper_data();
  void everyPrintChecksThePaper();
  void calibratedPrintLandsWhereItBelongs_data();
  void calibratedPrintLandsWhereItBelongs();

 private:
  // Waits for the queue to write the job, then rasterises it with Ghostscript, the
  // page image moved on the paper as a printer moves it.
  QImage SpooledPage(QPointF printerMoveMm = {});
  void OpenWindow(PaperKind paper, const QString& queue = {});
  void FillSlots();
  // The fine offsets the window keeps beside its settings.
  FineOffsets HeldOffsets() const;
  // Each queue's own offset, and the file output's, all different.
  QMap<QString, QPoint> OffsetsOfEveryQueue() const;
  // Stores them; false when one could not be written.
  bool HoldOffsets(const QMap<QString, QPoint>& offsets) const;
  // Every job the scheduler has held, done or not.
  int JobsEverQueued() const;

  // Both queues write to this one path. A file left from an earlier job would pass for the next
  // one, so the tests remove it before printing and SpooledPage() removes it after reading.
  QString m_output;
  QString m_queue = u"zunela-measure"_s;
  // The same printer under a second name, writing the same file.
  QString m_secondQueue = u"zunela-measure-2"_s;
  // Replaced by init() before every test row, so the window and the scripted answers of one row do
  // not reach the next.
  std::unique_ptr<MainWindowFixture> m_main;
};

// Runs once before the tests. A missing scheduler or Ghostscript skips the whole class, since
// QSKIP here leaves out the test functions as well, while a queue that cannot be added is a
// failure. The scheduler is started before the queues are added, and m_output is set by then
// because AddQueue() takes it.
void PlainPaperSheetsSpoolerTest::initTestCase() {
  // Sends Qt's standard locations to test folders, so that the run keeps off the user's own
  // settings.
  QStandardPaths::setTestModeEnabled(true);
  InstallFontSubstitutions();
  if (PrivateScheduler() == nullptr) QSKIP("no private scheduler");
  if (QStandardPaths::findExecutable(u"gs"_s).isEmpty()) QSKIP("ghostscript not installed");
  QString why;
  if (!PrivateScheduler()->Start(&why)) QSKIP(qPrintable(u"scheduler cannot run: "_s + why));
  m_output = PrivateScheduler()->Folder() + u"/out/job.pdf"_s;
  // Both queues get the same borders and the same output file and differ only in name, so a
  // difference in where a page lands can only come from the offset held under that name.
  for (const QString& queue : {m_secondQueue, m_queue}) {
    QVERIFY2(PrivateScheduler()->AddQueue(
                 queue, pm::MarginQueuePpd(kLeftPt, kBottomPt, kRightPt, kTopPt), m_output, &why),
             qPrintable(why));
  }
}

// Qt calls this before each row, and a failure here keeps that row from running. The new fixture
// is built before the assignment destroys the old one, so for a moment both exist.
void PlainPaperSheetsSpoolerTest::init() {
  m_main = std::make_unique<MainWindowFixture>();
  QVERIFY(m_main->settingsWritten);
}

// Sets up the printer first, then builds the window on it, and last picks the paper on the form.
// An empty queue name stands for m_queue. After this the printer and the sheet are on the same
// paper, which is why the tests that print at once expect no question about the paper.
void PlainPaperSheetsSpoolerTest::OpenWindow(PaperKind paper, const QString& queue) {
  const PaperRow row = RowFor(paper);
  QtPrinter& printer = m_main->RealPrinter();
  printer.Device().setPrinterName(queue.isEmpty() ? m_queue : queue);
  // Sets the printer's paper only. everyPrintChecksThePaper() depends on that: it later changes
  // the sheet's paper through the menu and leaves this one as it is.
  QVERIFY(printer.Device().setPageSize(QPageSize(row.pageSize)));
  m_main->Build(&printer);
  m_main->window->SetSessionPrinter(&printer);
  m_main->window->SetBeep([] {});
  m_main->Show();
  m_main->window->Form_Load();
  m_main->window->Item(QString::fromLatin1(row.item))->trigger();
}

// Has to run before a sheet is printed: the searches on the page tell the slots apart by
// kSlotColours.
void PlainPaperSheetsSpoolerTest::FillSlots() {
  FillSlotsWithColours(*m_main->window, m_main->program.path());
}

// Builds a new FineOffsets on the file in the settings folder at each call, so a check made after
// the dialog does not lean on an object from before it.
FineOffsets PlainPaperSheetsSpoolerTest::HeldOffsets() const {
  return FineOffsets(QFileInfo(m_main->SettingsPath()).dir().filePath(FineOffsets::FileName()));
}

// In tenths of a millimetre, plus being right and down: -7, 4 is 0.7 mm left and 0.4 mm down. On
// either axis two entries differ by at least 0.8 mm and none is nearer to zero than 0.4 mm, so
// both a wrong queue's offset and a missing one show up well beyond kToleranceMm.
QMap<QString, QPoint> PlainPaperSheetsSpoolerTest::OffsetsOfEveryQueue() const {
  return {{m_queue, QPoint(-7, 4)}, {m_secondQueue, QPoint(6, -9)}, {u"PDF"_s, QPoint(-15, 12)}};
}

bool PlainPaperSheetsSpoolerTest::HoldOffsets(const QMap<QString, QPoint>& offsets) const {
  FineOffsets held = HeldOffsets();
  // Stops at the first offset that cannot be written; those stored before it stay stored.
  for (auto it = offsets.cbegin(); it != offsets.cend(); ++it)
    if (!held.Set(it.key(), *it)) return false;
  return true;
}

QImage PlainPaperSheetsSpoolerTest::SpooledPage(QPointF printerMoveMm) {
  // Needs both signs: no job pending, and a file that is not empty. An idle queue alone could mean
  // that nothing was printed, and a file alone could still be growing. The wait keeps the event
  // loop running and gives up after 60 seconds.
  const bool done = QTest::qWaitFor(
      [this] { return !PrivateScheduler()->JobsPending() && QFileInfo(m_output).size() > 0; },
      60000);
  // A null image tells the caller that no page came; each caller checks for it before measuring.
  if (!done) return {};
  const QImage page = pm::Rasterise(m_output, kDpi, u"gs"_s,
                                    PrivateScheduler()->Folder() + u"/out"_s, printerMoveMm);
  // Without this a second call in the same test, as for the dry run after the print, would find
  // the old file and return the first page again.
  QFile::remove(m_output);
  return page;
}

// The shift column holds the texts of two boxes with a space between: "3 2" puts 3 into Text7, to
// the right, and 2 into Text8, downwards, in millimetres.
void PlainPaperSheetsSpoolerTest::dryRunOverThePrint_data() {
  QTest::addColumn<PaperKind>("paper");
  QTest::addColumn<QString>("layoutItem");
  QTest::addColumn<QString>("shift");
  QTest::addColumn<QString>("queue");
  // Every queue and the file output hold fine offsets of their own.
  QTest::addColumn<bool>("offsetsHeld");
  QTest::newRow("A4 small8 shifted 3 right 2 down")
      << PaperKind::A4 << u"IDSmall8"_s << u"3 2"_s << m_queue << false;
  QTest::newRow("A4 large2") << PaperKind::A4 << u"IDLarge2"_s << u"0 0"_s << m_queue << false;
  QTest::newRow("B5 s4m2") << PaperKind::B5 << u"IDs4m2"_s << u"0 0"_s << m_queue << false;
  QTest::newRow("はがき middle4 shifted 2 right 1 down")
      << PaperKind::Hagaki << u"IDMiddle4"_s << u"2 1"_s << m_queue << false;
  QTest::newRow("A4 comment layout")
      << PaperKind::A4 << u"IDSmall6t"_s << u"0 0"_s << m_queue << false;
  // The first row again with offsets held, so its pictures are expected 0.7 mm further left and
  // 0.4 mm lower than there.
  QTest::newRow("A4 small8 shifted 3 right 2 down, queue holding 0.7 mm left 0.4 mm down")
      << PaperKind::A4 << u"IDSmall8"_s << u"3 2"_s << m_queue << true;
  QTest::newRow("はがき middle4 on a second queue holding 0.6 mm right 0.9 mm up")
      << PaperKind::Hagaki << u"IDMiddle4"_s << u"0 0"_s << m_secondQueue << true;
}

// The same sheet printed, then dry-run: every outline's edges lie on the printed
// picture's edges, both moved by the fine offset of the queue printed to, and the dry
// run carries no picture pixels.
void PlainPaperSheetsSpoolerTest::dryRunOverThePrint() {
  QFETCH(PaperKind, paper);
  QFETCH(QString, layoutItem);
  QFETCH(QString, shift);
  QFETCH(QString, queue);
  QFETCH(bool, offsetsHeld);
  OpenWindow(paper, queue);
  // The expected offset comes from the same map that is stored, looked up by the queue of this
  // row; the rows without offsets expect none.
  const QPointF fine = offsetsHeld ? Mm(OffsetsOfEveryQueue().value(queue)) : QPointF();
  // Stored while the window is already open, so the row passes only if printing takes up offsets
  // written since it was opened.
  if (offsetsHeld) QVERIFY(HoldOffsets(OffsetsOfEveryQueue()));
  m_main->window->Item(layoutItem)->trigger();
  FillSlots();
  m_main->window->findChild<QLineEdit*>(u"Text7"_s)->setText(shift.section(u' ', 0, 0));
  m_main->window->findChild<QLineEdit*>(u"Text8"_s)->setText(shift.section(u' ', 1, 1));
  // Read after the shift has been typed, so the rectangles already contain it. The fine offset is
  // not part of them and is added to the corner further down.
  const PrintGeometry g = *PrintLayout(m_main->window->Page());
  QFile::remove(m_output);

  m_main->messenger.answers = {Messenger::Answer::Ok};
  QTest::mouseClick(m_main->window->findChild<QPushButton*>(u"Command1"_s), Qt::LeftButton);
  // Exactly one question: the printer and the sheet have the same paper, so a question about the
  // paper here would be an error.
  QCOMPARE(m_main->messenger.shown, QStringList{PrintQuestion(m_main->window->Page())});
  const QImage printed = SpooledPage();
  QVERIFY(!printed.isNull());

  // Cleared so that the comparison below sees the dry run's question alone.
  m_main->messenger.shown.clear();
  m_main->messenger.answers = {Messenger::Answer::Ok};
  m_main->window->Item(u"ID_DryRun"_s)->trigger();
  QVERIFY2(m_main->messenger.shown == QStringList{kDryRunQuestion},
           qPrintable(m_main->messenger.shown.join(u" | ")));
  const QImage dry = SpooledPage();
  QVERIFY(!dry.isNull());
  if (paper == PaperKind::A4 && layoutItem == u"IDSmall6t")
    KeepForDocs(dry, u"dry_run_sheet.png"_s);

  // The rectangles count from the printable corner, not from the paper's. 17 pt and 24 pt are
  // 5.997 and 8.467 mm; with a fine offset of 0.7 mm left and 0.4 mm down the corner is expected
  // at 5.297 and 8.867 mm.
  const double cornerX = pm::PtToMm(kLeftPt) + fine.x(), cornerY = pm::PtToMm(kTopPt) + fine.y();
  const auto mmRect = [&](const Rect16& r) {
    return QRectF(cornerX + pm::TwipsToMm(r.x), cornerY + pm::TwipsToMm(r.y),
                  pm::TwipsToMm(r.width), pm::TwipsToMm(r.height));
  };
  double maxError = 0;
  for (int i = 0; i < kSlots; ++i) {
    // In the comment layout only the first kCommentSlots slots carry pictures, even where a later
    // one is marked as in the layout.
    if (!g.inLayout[size_t(i)] || (g.commentMode && i >= kCommentSlots)) continue;
    // Half a millimetre wider than expected on every side, so that an edge off by 0.3 mm is still
    // found and reported with its size. A larger miss is cut off at the window and fails as well.
    const QRectF window = mmRect(g.rects[size_t(i)]).adjusted(-0.5, -0.5, 0.5, 0.5);
    const QColor colour = kSlotColours[size_t(i)];
    // A pixel belongs to the picture once it is nearer the slot's colour than white, which sets
    // the edge about halfway through a blended pixel.
    const QRectF picture = pm::Find(printed, kDpi, window, [&](QRgb p) {
                             return Distance(p, colour) < Distance(p, Qt::white);
                           }).Mm(kDpi);
    const pm::Box outlineBox = pm::Find(dry, kDpi, window, pm::Ink);
    // Checked before the box is turned into millimetres, as an empty box has no edges to compare.
    QVERIFY2(!outlineBox.Empty(), qPrintable(u"slot %1 has no outline"_s.arg(i)));
    const QRectF outline = outlineBox.Mm(kDpi);
    const QRectF want = mmRect(g.rects[size_t(i)]);
    // The printed picture is first held against the geometry. Comparing only the two prints with
    // each other would miss an error that moves both alike.
    const double landed[4] = {picture.left() - want.left(), picture.top() - want.top(),
                              picture.right() - want.right(), picture.bottom() - want.bottom()};
    for (double e : landed) {
      QVERIFY2(std::abs(e) <= kToleranceMm,
               qPrintable(u"slot %1 printed off by %2 %3 %4 %5 mm"_s.arg(i)
                              .arg(landed[0], 0, 'f', 3)
                              .arg(landed[1], 0, 'f', 3)
                              .arg(landed[2], 0, 'f', 3)
                              .arg(landed[3], 0, 'f', 3)));
    }
    // Measured from the picture, not from the geometry: a picture 0.1 mm to the left and an
    // outline 0.1 mm to the right would each pass against the geometry, yet lie 0.2 mm apart.
    const double errors[4] = {outline.left() - picture.left(), outline.top() - picture.top(),
                              outline.right() - picture.right(),
                              outline.bottom() - picture.bottom()};
    for (double e : errors) {
      maxError = std::max(maxError, std::abs(e));
      QVERIFY2(std::abs(e) <= kToleranceMm,
               qPrintable(u"slot %1 outline off by %2 %3 %4 %5 mm"_s.arg(i)
                              .arg(errors[0], 0, 'f', 3)
                              .arg(errors[1], 0, 'f', 3)
                              .arg(errors[2], 0, 'f', 3)
                              .arg(errors[3], 0, 'f', 3)));
    }
    // A thin outline: a line inside the edge is white again 0.5 mm in.
    const QRectF inner = outline.adjusted(0.5, 0.5, -0.5, -0.5);
    // Looks along a row 1.5 mm below the outline's top, from 0.5 to 1.5 mm inside its left edge. A
    // negative result means that no line was found there.
    QVERIFY(pm::LineCentreOnRow(dry, kDpi, inner.top() + 1, inner.left(), inner.left() + 1) < 0);
    // The centre cross.
    const QPointF centre = mmRect(g.rects[size_t(i)]).center();
    // The row lies 2 mm above the centre, where only the upright arm of the cross is met; on the
    // centre's own row the level arm would fill the search. If the arm is missing, the negative
    // result is far from the centre and fails too.
    QVERIFY(
        std::abs(pm::LineCentreOnRow(dry, kDpi, centre.y() - 2, centre.x() - 1, centre.x() + 1) -
                 centre.x()) <= kToleranceMm);
  }
  qInfo("dry run outlines within %.3f mm of the printed pictures", maxError);

  // Two counts, because a picture printed in grey would escape the colour count but still show as
  // a large area of ink.
  qint64 coloured = 0, ink = 0;
  for (int y = 0; y < dry.height(); ++y) {
    // Reading a scan line this way needs an image with 32 bits to the pixel.
    const QRgb* row = reinterpret_cast<const QRgb*>(dry.constScanLine(y));
    for (int x = 0; x < dry.width(); ++x) {
      coloured += Coloured(row[x]);
      ink += pm::Ink(row[x]);
    }
  }
  QCOMPARE(coloured, qint64(0));
  qInfo("ink on %.2f %% of the dry-run page",
        100.0 * double(ink) / (double(dry.width()) * dry.height()));
  // Less than a fiftieth, or 2 %, of the page: on an A4 raster of 4961 x 7016 pixels that is fewer
  // than 696,127 pixels of ink.
  QVERIFY(ink < qint64(dry.width()) * dry.height() / 50);

  if (g.commentMode) {
    // Each comment's cell outlined where its line is printed.
    for (int k = 0; k < kCommentSlots; ++k) {
      const double ax = cornerX + pm::TwipsToMm(g.commentAnchors[size_t(k)].x);
      const double ay = cornerY + pm::TwipsToMm(g.commentAnchors[size_t(k)].y);
      // Starts half a millimetre outside the anchor, so that the cell's left and top lines fall
      // inside the search and not on its border.
      const QRectF window(ax - 0.5, ay - 0.5, 80, 15);
      const QRectF cell = pm::Find(dry, kDpi, window, pm::Ink).Mm(kDpi);
      QVERIFY2(
          std::abs(cell.left() - ax) <= kToleranceMm && std::abs(cell.top() - ay) <= kToleranceMm,
          qPrintable(u"comment %1 cell at %2, %3"_s.arg(k).arg(cell.left()).arg(cell.top())));
      QVERIFY(cell.width() > 10 && cell.height() > 5);  // "写真k.jpg" at 28 points
    }
  }
}

void PlainPaperSheetsSpoolerTest::calibrationSheet_data() {
  QTest::addColumn<PaperKind>("paper");
  QTest::newRow("A4") << PaperKind::A4;
  QTest::newRow("B5") << PaperKind::B5;
  QTest::newRow("はがき") << PaperKind::Hagaki;
}

// The marks land at their labelled distances from the paper's edges; measured off the
// page and typed into the dialog, they propose no shift and a scale of 100 %.
void PlainPaperSheetsSpoolerTest::calibrationSheet() {
  QFETCH(PaperKind, paper);
  OpenWindow(paper);
  // A shift that the calibration has to do away with. The marks are looked for within 1.5 mm of
  // their labelled places, so a sheet printed with these 4 mm would not be found there, and the
  // box must read 0 at the end.
  m_main->window->findChild<QLineEdit*>(u"Text7"_s)->setText(u"4"_s);
  QFile::remove(m_output);
  const CalibrationMarks m = CalibrationMarksFor(paper);

  QImage page;
  QStringList measured;
  QString shown;
  // Stands in for running the dialog, so the measuring happens at the point where a user would
  // have the sheet in hand. The sheet must already have been sent by then, since SpooledPage()
  // waits for it.
  m_main->window->SetDialogRunner([&](QDialog& d) {
    page = SpooledPage();
    // The lambda returns an int, so QVERIFY, which returns nothing, cannot be used in it. The
    // missing page is reported after the command has come back.
    if (page.isNull()) return int(QDialog::Rejected);
    d.show();
    const QPointF c = m.crosses[0];
    // The upright arm is read 3 mm above the cross's centre and the level arm 3 mm to its left,
    // each away from the other arm, which would otherwise fill the search.
    const double left = pm::LineCentreOnRow(page, kDpi, c.y() - 3, c.x() - 1.5, c.x() + 1.5);
    const double top = pm::LineCentreOnColumn(page, kDpi, c.x() - 3, c.y() - 1.5, c.y() + 1.5);
    // The row passes 6 mm above the middle of the level span. The span is the distance between its
    // two end marks, so a page that is merely moved gives the same length; only scaling changes
    // it.
    const double rowY = m.spanXMiddle - 6;
    const double spanX =
        pm::LineCentreOnRow(page, kDpi, rowY, m.spanXLeft + m.spanX - 1.5,
                            m.spanXLeft + m.spanX + 1.5) -
        pm::LineCentreOnRow(page, kDpi, rowY, m.spanXLeft - 1.5, m.spanXLeft + 1.5);
    const double columnX = m.spanYMiddle + 6;
    const double spanY =
        pm::LineCentreOnColumn(page, kDpi, columnX, m.spanYTop + m.spanY - 1.5,
                               m.spanYTop + m.spanY + 1.5) -
        pm::LineCentreOnColumn(page, kDpi, columnX, m.spanYTop - 1.5, m.spanYTop + 1.5);
    const double values[4] = {left, top, spanX, spanY};
    // In the order of values, and of labelled further down; the three arrays are matched by index.
    const char* names[4] = {"TextLeft", "TextTop", "TextSpanX", "TextSpanY"};
    for (int i = 0; i < 4; ++i) {
      measured << QString::number(values[i], 'f', 3);
      auto* box = d.findChild<QLineEdit*>(QString::fromLatin1(names[i]));
      box->setFocus();
      // The dialog gets one decimal, as read from a ruler, while measured keeps three for the
      // comparison with the labels: 20.034 is typed as 20.0.
      QTest::keyClicks(box, QString::number(values[i], 'f', 1));
    }
    // Read once all four values are typed and before the button is clicked, so that it holds the
    // advice for these readings.
    shown = d.findChild<QLabel*>(u"Label5"_s)->text();
    QTest::mouseClick(d.findChild<QPushButton*>(u"Command1"_s), Qt::LeftButton);
    return d.result();
  });
  m_main->messenger.answers = {Messenger::Answer::Yes};
  m_main->window->Item(u"ID_Calibrate"_s)->trigger();
  QVERIFY2(m_main->messenger.shown == QStringList{kCalibrationQuestion},
           qPrintable(m_main->messenger.shown.join(u" | ")));
  // Has to come before measured is indexed: without a page the runner returns early and the list
  // is empty.
  QVERIFY(!page.isNull());
  if (paper == PaperKind::A4) KeepForDocs(page, u"calibration_sheet.png"_s);
  // A4 is 210 mm or 4960.6 pixels wide, so 4961 are expected. A page scaled to another size would
  // make every distance below meaningless.
  QCOMPARE(page.width(), qRound(pm::MmToPx(m.paperWidth, kDpi)));
  qInfo("measured left %s top %s spans %s x %s mm", qPrintable(measured[0]),
        qPrintable(measured[1]), qPrintable(measured[2]), qPrintable(measured[3]));
  const double labelled[4] = {m.crosses[0].x(), m.crosses[0].y(), m.spanX, m.spanY};
  for (int i = 0; i < 4; ++i)
    QVERIFY2(std::abs(measured[i].toDouble() - labelled[i]) <= kToleranceMm,
             qPrintable(measured.join(u' ')));

  // Every cross, not only the one the dialog asks for.
  for (const QPointF c : m.crosses) {
    const double x = pm::LineCentreOnRow(page, kDpi, c.y() - 3, c.x() - 1.5, c.x() + 1.5);
    const double y = pm::LineCentreOnColumn(page, kDpi, c.x() - 3, c.y() - 1.5, c.y() + 1.5);
    QVERIFY2(
        std::abs(x - c.x()) <= kToleranceMm && std::abs(y - c.y()) <= kToleranceMm,
        qPrintable(u"cross at %1, %2 mm found at %3, %4"_s.arg(c.x()).arg(c.y()).arg(x).arg(y)));
  }

  // Both directions must propose 0, and the sentence about enlarging or reducing must be absent,
  // which stands for a scale of 100 %.
  QVERIFY2(shown.contains(u"右へ 0 mm、下へ 0 mm シフトすると、正しい位置に印刷されます。"_s),
           qPrintable(shown));
  QVERIFY2(!shown.contains(u"拡大・縮小しています"_s), qPrintable(shown));
  // The 4 typed at the start has been replaced, which shows that the proposal was applied and not
  // merely displayed.
  QCOMPARE(m_main->window->findChild<QLineEdit*>(u"Text7"_s)->text(), u"0"_s);
  QCOMPARE(m_main->window->findChild<QLineEdit*>(u"Text8"_s)->text(), u"0"_s);
}

int PlainPaperSheetsSpoolerTest::JobsEverQueued() const {
  QString out;
  // With "-W all" lpstat lists finished jobs along with waiting ones, one to a line, so the count
  // does not drop when a job is done. A failed call gives -1, which no real count can equal.
  if (!PrivateScheduler()->Tool(u"lpstat"_s, {u"-W"_s, u"all"_s, u"-o"_s}, &out)) return -1;
  return int(out.split(u'\n', Qt::SkipEmptyParts).size());
}

void PlainPaperSheetsSpoolerTest::everyPrintChecksThePaper_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<bool>("printAnyway");
  for (const char* command :
       {"印刷", "印刷開始 in the preview", "Ctrl+P", "試し印刷", "印刷位置の調整"}) {
    QTest::addRow("%s, No", command) << QString::fromUtf8(command) << false;
    QTest::addRow("%s, Yes", command) << QString::fromUtf8(command) << true;
  }
}

// A はがき sheet with the printer on A4: every command that prints asks, naming both
// papers; No sends nothing to the queue, Yes prints.
void PlainPaperSheetsSpoolerTest::everyPrintChecksThePaper() {
  QFETCH(QString, command);
  QFETCH(bool, printAnyway);
  OpenWindow(PaperKind::A4);
  MainWindow& window = *m_main->window;
  // Changes the sheet's paper alone; the printer stays on the A4 set by OpenWindow(), which makes
  // the mismatch.
  window.Item(u"IDHagaki"_s)->trigger();
  // Turns away any dialog at once, so that the calibration command does not wait for readings.
  window.SetDialogRunner([](QDialog&) { return int(QDialog::Rejected); });
  QFile::remove(m_output);
  // Jobs from earlier rows must be finished first: one still running could write m_output after it
  // was removed and look like this row's print.
  QTRY_VERIFY_WITH_TIMEOUT(!PrivateScheduler()->JobsPending(), 60000);
  const int before = JobsEverQueued();
  QVERIFY(before >= 0);

  const Messenger::Answer paperAnswer =
      printAnyway ? Messenger::Answer::Yes : Messenger::Answer::No;
  ScriptedMessenger& messenger = m_main->messenger;
  messenger.shown.clear();
  if (command == u"印刷") {
    // The question about the paper comes first, the usual one before printing second. After a No
    // the second answer is left unused.
    messenger.answers = {paperAnswer, Messenger::Answer::Ok};
    QTest::mouseClick(window.findChild<QPushButton*>(u"Command1"_s), Qt::LeftButton);
  } else if (command == u"Ctrl+P") {
    messenger.answers = {paperAnswer, Messenger::Answer::Ok};
    QCOMPARE(window.Item(u"ID_Printstart"_s)->shortcut(), QKeySequence(QKeySequence::Print));
    window.activateWindow();
    // A shortcut works only in the active window, so the key must wait for the activation.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The focus is put in a text box on purpose: Ctrl+P has to reach the window's command from
    // there too.
    window.SizeBox(0)->setFocus();
    QTest::keyClick(window.SizeBox(0), Qt::Key_P, Qt::ControlModifier);
  } else if (command == u"試し印刷") {
    messenger.answers = {paperAnswer, Messenger::Answer::Ok};
    window.Item(u"ID_DryRun"_s)->trigger();
  } else if (command == u"印刷位置の調整") {
    // The other way round here: the calibration asks its own question before the one about the
    // paper.
    messenger.answers = {Messenger::Answer::Yes, paperAnswer};
    window.Item(u"ID_Calibrate"_s)->trigger();
  } else {
    // The preview asks first whether to set the printer up: not now.
    messenger.answers = {Messenger::Answer::No};
    window.Item(u"ID_Preview"_s)->trigger();
    QPushButton* start = nullptr;
    // The preview is a window of its own and not a child of the main one, so it is looked for
    // among the visible top-level windows by its object name.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->objectName() == u"Form3")
        start = w->findChild<QPushButton*>(u"Command1"_s);
    QVERIFY(start);
    messenger.answers = {paperAnswer, Messenger::Answer::Ok};
    QTest::mouseClick(start, Qt::LeftButton);
    start->window()->close();
  }
  // Looks for the one message among those shown, as the commands differ in what else they ask.
  QVERIFY2(
      messenger.shown.contains(
          u"プリンタの用紙は「A4」ですが、シートの用紙は「はがき」です。\nこのまま印刷しますか？"_s),
      qPrintable(messenger.shown.join(u" | ")));
  if (printAnyway) {
    // Exactly one job more, so a command that printed twice fails as well. The count is polled
    // because the scheduler may take a moment to list the job.
    QTRY_COMPARE_WITH_TIMEOUT(JobsEverQueued(), before + 1, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!PrivateScheduler()->JobsPending() && QFileInfo(m_output).size() > 0,
                             60000);
  } else {
    // Three signs that nothing was sent: no job waiting, none added to the count, and no output
    // file.
    QVERIFY(!PrivateScheduler()->JobsPending());
    QCOMPARE(JobsEverQueued(), before);
    QVERIFY(!QFileInfo::exists(m_output));
  }
}

namespace {

// The slot whose colour a pixel is nearest, or -1 for the paper.
int NearestSlot(QRgb p) {
  int nearest = -1;
  // White sets the distance to beat, and only a smaller one replaces it. A pixel as near to white
  // as to a colour therefore stays paper, and between two equally near slots the lower one wins.
  int best = Distance(p, Qt::white);
  for (int i = 0; i < kSlots; ++i) {
    const int d = Distance(p, kSlotColours[size_t(i)]);
    if (d < best) {
      best = d;
      nearest = i;
    }
  }
  return nearest;
}

}  // namespace

void PlainPaperSheetsSpoolerTest::calibratedPrintLandsWhereItBelongs_data() {
  QTest::addColumn<PaperKind>("paper");
  QTest::addColumn<QString>("layoutItem");
  QTest::addColumn<QPointF>("printerMoveMm");  // where the printer puts the page, + right, + down
  // The fine offset the queue holds from an earlier calibration, in tenths, with every
  // other queue holding its own; and how the dialog shows it.
  QTest::addColumn<QPoint>("held");
  QTest::addColumn<QString>("heldShown");
  // The label expected while no offset is held: zeros without a sign. Held offsets are shown with
  // a plus or the typographic minus, so the expected texts must use that same character.
  const QString none = u"微調整：横 0.0 mm、縦 0.0 mm"_s;
  QTest::newRow("A4 printer 0.7 mm left, 0.4 mm low")
      << PaperKind::A4 << u"IDSmall8"_s << QPointF(-0.7, 0.4) << QPoint() << none;
  QTest::newRow("A4 printer 1.45 mm right, 0.55 mm high")
      << PaperKind::A4 << u"IDSmall8"_s << QPointF(1.45, -0.55) << QPoint() << none;
  QTest::newRow("はがき printer 0.3 mm right, 1.2 mm high")
      << PaperKind::Hagaki << u"IDMiddle4"_s << QPointF(0.3, -1.2) << QPoint() << none;
  QTest::newRow("A4 printer 0.7 mm left, 0.4 mm low, calibrated again over 1.2 mm left 0.8 down")
      << PaperKind::A4 << u"IDSmall8"_s << QPointF(-0.7, 0.4) << QPoint(-12, 8)
      << u"微調整：横 −1.2 mm、縦 +0.8 mm"_s;
  // With 9.9 mm held, a calibration sheet that used the offset would have its marks well outside
  // the 3 mm searched around each place, so such a row cannot pass by chance.
  QTest::newRow(
      "A4 printer 1.45 mm right, 0.55 mm high, calibrated again over 9.9 mm left 9.9 down")
      << PaperKind::A4 << u"IDSmall8"_s << QPointF(1.45, -0.55) << QPoint(-99, 99)
      << u"微調整：横 −9.9 mm、縦 +9.9 mm"_s;
  QTest::newRow(
      "はがき printer 0.3 mm right, 1.2 mm high, calibrated again over 9.9 mm right 9.9 up")
      << PaperKind::Hagaki << u"IDMiddle4"_s << QPointF(0.3, -1.2) << QPoint(99, -99)
      << u"微調整：横 +9.9 mm、縦 −9.9 mm"_s;
}

// A printer that moves its page: the calibration sheet is measured off the paper to a
// tenth of a millimetre as with a ruler, the readings typed into the dialog and
// applied; the sheet then prints through the same printer where it belongs. The
// calibration sheet prints without the offset the queue holds, so that the new
// readings stand on their own; the other queues keep theirs.
void PlainPaperSheetsSpoolerTest::calibratedPrintLandsWhereItBelongs() {
  QFETCH(PaperKind, paper);
  QFETCH(QString, layoutItem);
  QFETCH(QPointF, printerMoveMm);
  QFETCH(QPoint, held);
  QFETCH(QString, heldShown);
  OpenWindow(paper);
  // The offsets of the other queues, kept as the record to compare with after the calibration. In
  // rows without a held offset nothing is stored for any queue.
  QMap<QString, QPoint> others = OffsetsOfEveryQueue();
  others.remove(m_queue);
  if (!held.isNull()) {
    QMap<QString, QPoint> offsets = others;
    offsets[m_queue] = held;
    QVERIFY(HoldOffsets(offsets));
  }
  MainWindow& window = *m_main->window;
  window.Item(layoutItem)->trigger();
  FillSlots();
  window.findChild<QLineEdit*>(u"Text7"_s)->setText(u"0"_s);
  window.findChild<QLineEdit*>(u"Text8"_s)->setText(u"0"_s);
  // Where the pictures belong: the sheet's own rectangles, unshifted.
  const PrintGeometry belong = *PrintLayout(window.Page());
  QFile::remove(m_output);
  const CalibrationMarks m = CalibrationMarksFor(paper);

  QImage sheet;
  QStringList readings;
  QPointF cross;
  CalibrationProposal proposal;
  QString shown;
  m_main->window->SetDialogRunner([&](QDialog& d) {
    // The same move is applied to this sheet and to the print further down, as one printer would
    // treat both.
    sheet = SpooledPage(printerMoveMm);
    if (sheet.isNull()) return int(QDialog::Rejected);
    d.show();
    shown = d.findChild<QLabel*>(u"Label6"_s)->text();
    // The raster counts its rows from the paper's bottom edge: a paper of fractional
    // pixel height has its top edge that far in.
    const double topMm = pm::PxToMm(sheet.height() - pm::MmToPx(m.paperHeight, kDpi), kDpi);
    const QPointF c = m.crosses[0];
    // The search reaches 3 mm to either side, double that of calibrationSheet(), because the
    // printer may have moved the mark by up to 1.45 mm.
    const double left = pm::LineCentreOnRow(sheet, kDpi, topMm + c.y() - 3, c.x() - 3, c.x() + 3);
    const double top =
        pm::LineCentreOnColumn(sheet, kDpi, c.x() - 3, topMm + c.y() - 3, topMm + c.y() + 3) -
        topMm;
    // Kept unrounded, to check the simulated move itself; the dialog gets only the rounded
    // readings.
    cross = QPointF(left, top);
    const double rowY = topMm + m.spanXMiddle - 6;
    const double spanX = pm::LineCentreOnRow(sheet, kDpi, rowY, m.spanXLeft + m.spanX - 3,
                                             m.spanXLeft + m.spanX + 3) -
                         pm::LineCentreOnRow(sheet, kDpi, rowY, m.spanXLeft - 3, m.spanXLeft + 3);
    const double columnX = m.spanYMiddle + 6;
    const double spanY =
        pm::LineCentreOnColumn(sheet, kDpi, columnX, topMm + m.spanYTop + m.spanY - 3,
                               topMm + m.spanYTop + m.spanY + 3) -
        pm::LineCentreOnColumn(sheet, kDpi, columnX, topMm + m.spanYTop - 3,
                               topMm + m.spanYTop + 3);
    const double values[4] = {left, top, spanX, spanY};
    const char* names[4] = {"TextLeft", "TextTop", "TextSpanX", "TextSpanY"};
    for (int i = 0; i < 4; ++i) {
      // A ruler is read to its nearest tenth.
      readings << QString::number(std::round(values[i] * 10) / 10, 'f', 1);
      auto* box = d.findChild<QLineEdit*>(QString::fromLatin1(names[i]));
      box->setFocus();
      QTest::keyClicks(box, readings.last());
    }
    // Taken before the click, so that what ends up in the form and in the store can be compared
    // with what was proposed.
    proposal = qobject_cast<CalibrationDialog*>(&d)->Proposal();
    QTest::mouseClick(d.findChild<QPushButton*>(u"Command1"_s), Qt::LeftButton);
    return d.result();
  });
  m_main->messenger.answers = {Messenger::Answer::Yes};
  window.Item(u"ID_Calibrate"_s)->trigger();
  QVERIFY2(m_main->messenger.shown == QStringList{kCalibrationQuestion},
           qPrintable(m_main->messenger.shown.join(u" | ")));
  QVERIFY(!sheet.isNull());
  QCOMPARE(shown, heldShown);
  // The printer moved the sheet as the row says, and nothing else did.
  const QPointF movedCross = m.crosses[0] + printerMoveMm;
  // The labelled place plus the printer's move and nothing more. A held offset of 1.2 mm that
  // slipped into the sheet would miss the 0.05 mm allowed here by far.
  QVERIFY2(
      std::abs(cross.x() - movedCross.x()) <= 0.05 && std::abs(cross.y() - movedCross.y()) <= 0.05,
      qPrintable(
          u"cross found at %1, %2 mm"_s.arg(cross.x(), 0, 'f', 3).arg(cross.y(), 0, 'f', 3)));
  const QString shiftX = window.findChild<QLineEdit*>(u"Text7"_s)->text();
  const QString shiftY = window.findChild<QLineEdit*>(u"Text8"_s)->text();
  QVERIFY(proposal.CanApply());
  // The correction is kept in two places: the shift in the form's boxes and the remainder, in
  // tenths, under the queue's name. Both must match the proposal, as the print below adds them
  // together.
  QCOMPARE(shiftX, QString::number(proposal.shiftX));
  QCOMPARE(shiftY, QString::number(proposal.shiftY));
  QCOMPARE(HeldOffsets().Tenths(m_queue), QPoint(proposal.fineX, proposal.fineY));
  if (!held.isNull()) {
    // Calibrating one queue must not rewrite the entries of the other queue or of the file output.
    for (auto it = others.cbegin(); it != others.cend(); ++it)
      QCOMPARE(HeldOffsets().Tenths(it.key()), *it);
  }
  qInfo("cross at %.3f, %.3f mm; read %s; shift %s/%s mm, fine %d/%d tenths", cross.x(), cross.y(),
        qPrintable(readings.join(u' ')), qPrintable(shiftX), qPrintable(shiftY), proposal.fineX,
        proposal.fineY);

  m_main->messenger.shown.clear();
  m_main->messenger.answers = {Messenger::Answer::Ok};
  QTest::mouseClick(window.findChild<QPushButton*>(u"Command1"_s), Qt::LeftButton);
  // The question is built from the page as it is now, with the shift the dialog has just applied.
  QVERIFY2(m_main->messenger.shown == QStringList{PrintQuestion(window.Page())},
           qPrintable(m_main->messenger.shown.join(u" | ")));
  const QImage page = SpooledPage(printerMoveMm);
  QVERIFY(!page.isNull());

  const double topMm = pm::PxToMm(page.height() - pm::MmToPx(m.paperHeight, kDpi), kDpi);
  // The bare printable corner, with neither shift nor fine offset: for a printer that moves its
  // page 0.7 mm left, the applied correction has to bring the pictures 0.7 mm back to the right.
  const double cornerX = pm::PtToMm(kLeftPt), cornerY = pm::PtToMm(kTopPt);
  double worst = 0;
  QString worstSlot;
  int measured = 0;
  for (int i = 0; i < kSlots; ++i) {
    // The rows here use only IDSmall8 and IDMiddle4. A row with the comment layout would also need
    // the kCommentSlots test made in dryRunOverThePrint().
    if (!belong.inLayout[size_t(i)]) continue;
    const Rect16& r = belong.rects[size_t(i)];
    const QRectF want(cornerX + pm::TwipsToMm(r.x), cornerY + pm::TwipsToMm(r.y),
                      pm::TwipsToMm(r.width), pm::TwipsToMm(r.height));
    // Moved down by topMm into the raster's own heights; the box found is moved back up by the
    // same amount before it is compared.
    const QRectF search = want.adjusted(-1, -1, 1, 1).translated(0, topMm);
    // A search 1 mm wider than the picture may reach into a neighbour. Taking only pixels nearest
    // this slot's colour keeps the neighbour's edge from being measured as this one's.
    const pm::Box box = pm::Find(page, kDpi, search, [i](QRgb p) { return NearestSlot(p) == i; });
    QVERIFY2(!box.Empty(), qPrintable(u"slot %1 missing"_s.arg(i)));
    const QRectF found = box.Mm(kDpi).translated(0, -topMm);
    const double errors[4] = {found.left() - want.left(), found.top() - want.top(),
                              found.right() - want.right(), found.bottom() - want.bottom()};
    for (double e : errors) {
      // Nothing fails inside the loop for a misplaced edge; the worst one is carried along, so
      // that the report names it for the whole sheet.
      if (std::abs(e) <= worst) continue;
      worst = std::abs(e);
      worstSlot = u"slot %1 off by %2 %3 %4 %5 mm (left top right bottom)"_s.arg(i)
                      .arg(errors[0], 0, 'f', 3)
                      .arg(errors[1], 0, 'f', 3)
                      .arg(errors[2], 0, 'f', 3)
                      .arg(errors[3], 0, 'f', 3);
    }
    ++measured;
  }
  // Without a measured slot worst would still be 0 and the final check would pass on nothing.
  QVERIFY(measured > 0);
  qInfo("after calibration the worst picture edge is %.3f mm from where it belongs: %s", worst,
        qPrintable(worstSlot));
  // Readings and the kept offset come in tenths: a printer that moves its page between two
  // tenths leaves up to that remainder uncorrected, whatever the program does.
  auto betweenTenths = [](double mm) { return std::abs(mm - std::round(mm * 10) / 10); };
  // For a move of 1.45 mm right and 0.55 mm up either axis lies 0.05 mm from the nearest tenth, so
  // 0.10 mm is allowed in all; for 0.7 and 0.4 mm nothing is added. The larger remainder serves
  // for all edges.
  const double leftover =
      std::max(betweenTenths(printerMoveMm.x()), betweenTenths(printerMoveMm.y()));
  QVERIFY2(worst <= kCalibratedToleranceMm + leftover, qPrintable(worstSlot));
}

PRIVATE_SCHEDULER_TEST_MAIN(PlainPaperSheetsSpoolerTest)

#include "plain_paper_sheets_spooler_test.moc"
