// SPDX-License-Identifier: GPL-3.0-or-later

#include "answered_print.h"
#include "recording_print_target.h"
#include "recording_progress.h"
#include "scripted_messenger.h"

#include "core/photo.h"
#include "intake/picture_loader.h"
#include "layout/sheet.h"
#include "page/sheet_geometry.h"
#include "print/print_job.h"
#include "print/print_resolution.h"
#include "print/printer_target.h"
#include "print/progress_window.h"
#include "print/qt_printer.h"

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

using Ints = QList<int>;

const std::array<QColor, 8> kPictureColours{
    QColor(200, 0, 0),   QColor(0, 150, 0),   QColor(0, 0, 200),  QColor(0, 160, 160),
    QColor(160, 0, 160), QColor(160, 160, 0), QColor(90, 90, 90), QColor(230, 120, 0)};

QImage Solid(const QColor& colour, int w = 30, int h = 20) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(colour);
  return img;
}

// Every slot holds its own colour, so a log line names the slot it came from.
void FillSlots(Sheet& sheet) {
  // The colour table has eight entries, so kSlots must not grow beyond it without more colours.
  for (int i = 0; i < kSlots; ++i) sheet.SetSlotPicture(i, Solid(kPictureColours[size_t(i)]));
}

// Builds the line expected from the recording target for slot i. The picture is identified by its
// top-left pixel, which is enough because the test pictures are of one colour; the format has to
// stay the same as the recorder's.
QString DrawLine(const Sheet& sheet, const PrintGeometry& g, int i) {
  const Rect16& r = g.rects[size_t(i)];
  return QStringLiteral("draw %1 %2,%3 %4x%5")
      .arg(sheet.SlotAt(i).picture.pixelColor(0, 0).name())
      .arg(r.x)
      .arg(r.y)
      .arg(r.width)
      .arg(r.height);
}

QString StepLine(int i) { return QStringLiteral("step ") + kProgressColours[size_t(i)].name(); }

// A target that looks at the real progress window while the job draws.
class WindowWatchingTarget : public PrintTarget {
 public:
  explicit WindowWatchingTarget(const ProgressWindow& window) : m_window(window) {}
  // Drawing happens while PrintSheet is still running, so these lists keep what the window was
  // like at that moment, one entry per picture. Afterwards the window is hidden and could no
  // longer tell.
  QList<bool> visibleAtDraw;
  QStringList colourAtDraw;

  Result Begin() override { return Result::Ok; }
  void DrawPicture(const QImage&, const Rect16&) override {
    visibleAtDraw << m_window.isVisible();
    colourAtDraw << m_window.LabelColour().name();
  }
  void SetFont(const QFont&, const QColor&) override {}
  void PrintText(const QString&, const Point16&) override {}
  Result End() override { return Result::Ok; }

 private:
  const ProgressWindow& m_window;
};

// A target that looks, at each picture, at what the progress window shows on the screen:
// whether it is exposed, and the colour that fills most of its label there.
class ScreenWatchingTarget : public PrintTarget {
 public:
  explicit ScreenWatchingTarget(const ProgressWindow& window) : m_window(window) {}
  // A window can count as visible before the window system has given it any area to paint.
  // Exposure and the pixels read back show that the user could really see it.
  QList<bool> exposedAtDraw;
  QStringList screenColourAtDraw;

  Result Begin() override { return Result::Ok; }
  void DrawPicture(const QImage&, const Rect16&) override {
    QWindow* handle = m_window.windowHandle();
    exposedAtDraw << (handle && handle->isExposed());
    screenColourAtDraw << (handle ? LabelColourOnScreen(*handle) : QString());
  }
  void SetFont(const QFont&, const QColor&) override {}
  void PrintText(const QString&, const Point16&) override {}
  Result End() override { return Result::Ok; }

 private:
  // Returns the name of the colour covering more than half of the label, or an empty string if
  // there is none. The label's text may cover some pixels, so a majority is asked for and not a
  // uniform area. The label is found by its object name, which must stay "Label1".
  QString LabelColourOnScreen(QWindow& handle) const {
    const QImage shot = handle.screen()->grabWindow(handle.winId()).toImage();
    const QLabel* label = m_window.findChild<QLabel*>(QStringLiteral("Label1"));
    // Cutting the area to the screenshot keeps the pixel reads in range. If nothing overlaps, no
    // pixel is counted and the result is the empty string, since 0 > 0 is false.
    const QRect area = label->geometry() & shot.rect();
    // Forcing the alpha bits to one makes pixels that differ in alpha alone count as the same
    // colour.
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) ++counts[shot.pixel(x, y) | 0xff000000];
    QRgb most = 0;
    int best = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
      if (it.value() > best) best = it.value(), most = it.key();
    // For a label of 100 x 20 pixels, 1001 of one colour are enough and 1000 are not. Two colours
    // therefore cannot both qualify, and the hash's random order does not affect the result.
    return best * 2 > area.width() * area.height() ? QColor(most).name() : QString();
  }

  const ProgressWindow& m_window;
};

// Runs the job on recording doubles, answering OK to the question.
PrintOutcome PrintConfirmed(const Sheet& sheet, QStringList& log, QStringList* shown = nullptr) {
  // Target and progress share one log, so it also shows how window steps fall between drawing
  // calls.
  RecordingPrintTarget target(log);
  RecordingProgress progress(log);
  ScriptedMessenger messenger;
  messenger.answers = {Messenger::Answer::Ok};
  const PrintOutcome outcome = PrintSheet(sheet, messenger, target, progress);
  if (shown) *shown = messenger.shown;
  return outcome;
}

// A sheet of eight slots, every picture and size recorded, to show it is untouched.
QString SheetState(const Sheet& sheet) {
  QStringList parts;
  // The cache key of a QImage changes when its pixels are modified or another image takes its
  // place. Equal keys before and after a job thus show the same picture without comparing pixels.
  for (int i = 0; i < kSlots; ++i) parts << QString::number(sheet.SlotAt(i).picture.cacheKey());
  for (int b = 0; b < kSizeBoxes; ++b) parts << sheet.SizeText(b);
  return parts.join(u',');
}

// Prints a sheet to a PDF file through the real printer target.
PrintOutcome PrintToPdf(Sheet& sheet, QtPrinter& printer, const QString& path, QStringList& shown) {
  // Sets up the device before the job starts, then runs it with scripted answers. The list in
  // shown is replaced, not extended, by the messages of this run.
  printer.Device().setOutputFormat(QPrinter::PdfFormat);
  printer.Device().setOutputFileName(path);
  AnsweredPrint<> job(printer);
  const PrintOutcome outcome = job.Run(sheet);
  shown = job.messenger.shown;
  return outcome;
}

// The variable does two things: its presence makes main take the child's path, and its value says
// which picture the child prints.
constexpr const char* kLowMemoryChild = "ZUNELA_LOW_MEMORY_CHILD";

// Parent and child both call this, so they build sheets with pictures of equal size. The large one
// takes 2000 x 3 x 3000 = 18,000,000 bytes, so a full copy of it cannot fit into the 8 MiB that
// the child leaves itself. The other is tiny, and it is enlarging it that needs the memory.
QImage LowMemoryPicture(const QString& kind) {
  return kind == u"turned large picture" ? QImage(2000, 3000, QImage::Format_RGB888)
                                         : Solid(QColor(200, 0, 0), 300, 100);
}

// Run in a child process: prints under an address-space limit a little above what
// the process holds, so the job's large allocations fail. Prints what it was told.
int LowMemoryChild(int argc, char** argv) {
  // The application, printer, sheet and pictures are all created before the limit is set. Their
  // memory is then part of what the process already holds, and the failing allocations fall within
  // the job itself.
  QApplication app(argc, argv);
  const QString kind = qEnvironmentVariable(kLowMemoryChild);
  QTemporaryDir dir;
  QtPrinter printer;
  Sheet sheet(&printer);
  sheet.ApplyLayout(LayoutKind::Large2);
  const QImage picture = LowMemoryPicture(kind);
  // A deep copy gives every slot its own pixels, all allocated ahead of the limit.
  for (int i = 0; i < kSlots; ++i) sheet.SetSlotPicture(i, picture.copy());
  const QString before = SheetState(sheet);

  long pages = 0;
  // The first number in statm is the size of the process's address space in pages, the same
  // quantity that RLIMIT_AS restricts. It stays 0 if the file cannot be opened or read.
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  const rlim_t held = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE));
  // 8u << 20 is 8,388,608 bytes of headroom above what is held now.
  const rlimit limit{held + (8u << 20), held + (8u << 20)};
  // Without a working limit the job would simply succeed and prove nothing. Exit code 3 makes the
  // parent's check fail in that case.
  if (pages == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) return 3;

  QStringList shown;
  const PrintOutcome outcome = PrintToPdf(sheet, printer, dir.filePath(u"sheet.pdf"_s), shown);
  // The parent compares this output character by character, so the separators and the second line
  // must change in both places together.
  std::printf("%s\n", shown.join(u'|').toUtf8().constData());
  std::printf("outcome %d intact %d leftover %d\n", int(outcome), int(SheetState(sheet) == before),
              int(QFile::exists(dir.filePath(u"sheet.pdf"_s))));
  // Zero means only that the child got to the end; whether the outcome was right is for the parent
  // to judge from the text.
  return 0;
}

}  // namespace

// These declarations must be at global scope, so the unnamed namespace is closed before them and
// opened again further down.
Q_DECLARE_METATYPE(PaperKind)
Q_DECLARE_METATYPE(LayoutKind)
Q_DECLARE_METATYPE(PrintTarget::Result)

class PrintJobTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Qt Test calls the private slots in the order written here and fills the rows from the slot of
  // the same name ending in _data.
  void undecodablePhotoIsNamed_data();
  void undecodablePhotoIsNamed();
  void drawingOrder_data();
  void drawingOrder();
  void commentLinesSetTheirWholeFont();
  void cancelPrintsNothing();
  void printerFailures_data();
  void printerFailures();
  void progressWindowDuringTheJob();
  void progressWindowOnTheScreen_data();
  void progressWindowOnTheScreen();
  void pdfOnFullDisk_data();
  void pdfOnFullDisk();
  void pdfThroughLink_data();
  void pdfThroughLink();
  void killedWritesAreCleanedUp_data();
  void killedWritesAreCleanedUp();
  void lowMemoryEndsTheJob_data();
  void lowMemoryEndsTheJob();
  void slotPrintDpi_data();
  void slotPrintDpi();
  void softSlotsNamedInTheQuestion_data();
  void softSlotsNamedInTheQuestion();
};

void PrintJobTest::drawingOrder_data() {
  QTest::addColumn<PaperKind>("paper");
  QTest::addColumn<LayoutKind>("layout");
  QTest::addColumn<Ints>("drawn");
  QTest::newRow("A4 small8 draws all eight")
      << PaperKind::A4 << LayoutKind::Small8 << Ints{0, 1, 2, 3, 4, 5, 6, 7};
  // Slots 0 and 4 are shown. The expected log is a draw, the steps of slots 0 to 3, the second
  // draw, then the steps of slots 4 to 6: two draws but still seven steps.
  QTest::newRow("A4 large2 skips hidden slots")
      << PaperKind::A4 << LayoutKind::Large2 << Ints{0, 4};
  QTest::newRow("B5 s4m2") << PaperKind::B5 << LayoutKind::S4m2 << Ints{0, 1, 2, 3, 4, 5};
  QTest::newRow("hagaki middle4") << PaperKind::Hagaki << LayoutKind::Middle4 << Ints{0, 1, 4, 5};
  QTest::newRow("A4 l1m1s2") << PaperKind::A4 << LayoutKind::L1m1s2 << Ints{0, 1, 2, 4};
  QTest::newRow("A4 comment layout stops after slot 5")
      << PaperKind::A4 << LayoutKind::Small6t << Ints{0, 1, 2, 3, 4, 5};
}

// Compares the complete log, so an extra, missing or misplaced call fails the test, not just a
// wrong picture.
void PrintJobTest::drawingOrder() {
  QFETCH(PaperKind, paper);
  QFETCH(LayoutKind, layout);
  QFETCH(Ints, drawn);
  Sheet sheet;
  sheet.ApplyPaper(paper);
  sheet.ApplyLayout(layout);
  FillSlots(sheet);
  // The expected rectangles come from PrintLayout itself. This test therefore checks the order and
  // which picture goes into which rectangle, not the geometry.
  const PrintGeometry g = *PrintLayout(sheet);

  QStringList log;
  QStringList shown;
  QCOMPARE(PrintConfirmed(sheet, log, &shown), PrintOutcome::Printed);
  QCOMPARE(shown, QStringList{PrintQuestion(sheet)});

  // The colour steps past hidden slots too; never after slot 7, and not after 6 in
  // the comment layout.
  const bool comment = layout == LayoutKind::Small6t;
  QStringList expected{QStringLiteral("show"), QStringLiteral("begin")};
  // The comment layout gives six draws and six steps; a layout showing all eight slots gives eight
  // draws and seven steps.
  for (int i = 0; i < (comment ? 6 : 8); ++i) {
    if (drawn.contains(i)) expected << DrawLine(sheet, g, i);
    if (i < 7) expected << StepLine(i);
  }
  if (comment) {
    // Six comments make a font line and a text line each, hence twelve. Their contents are checked
    // in commentLinesSetTheirWholeFont, so here they are counted and taken out.
    const QStringList lines =
        log.filter(QStringLiteral("font ")) + log.filter(QStringLiteral("text "));
    QCOMPARE(lines.size(), 12);
    // removeOne drops one match at a time. Comments with the same font give identical lines, and
    // each of these has its own entry in the list, so none is left behind.
    for (const QString& line : lines) log.removeOne(line);
  }
  expected << QStringLiteral("end") << QStringLiteral("close");
  QCOMPARE(log, expected);
}

void PrintJobTest::commentLinesSetTheirWholeFont() {
  Sheet sheet;
  sheet.ApplyPaper(PaperKind::A4);
  sheet.ApplyLayout(LayoutKind::Small6t);
  // Every attribute differs from the default, so one that is not reset for the next comment
  // becomes visible there.
  CommentStyle loud;
  loud.fontName = QStringLiteral("IPAGothic");
  loud.size = 20;
  loud.bold = loud.italic = loud.underline = loud.strikeout = true;
  loud.color = QColor(200, 0, 0);
  const CommentStyle plain;  // follows the loud one: nothing may carry over
  sheet.SetComment(0, QStringLiteral("海辺にて"), loud);
  sheet.SetComment(1, QStringLiteral("plain"), plain);
  sheet.SetComment(3, QString(), loud);  // empty comments are still printed
  const PrintGeometry g = *PrintLayout(sheet);

  QStringList log;
  QCOMPARE(PrintConfirmed(sheet, log), PrintOutcome::Printed);

  int firstFont = 0;
  while (firstFont < log.size() && !log[firstFont].startsWith(QStringLiteral("font "))) ++firstFont;
  // If no font line exists, the index ends at the log's size; the comparison below then fails
  // against an empty tail.
  QVERIFY(firstFont > 0);
  QVERIFY2(log.mid(0, firstFont).filter(QStringLiteral("draw ")).size() == 6,
           "comments come after every picture");
  QStringList expected;
  for (int k = 0; k < kCommentSlots; ++k) {
    // The expected lines are made by playing the calls into a second recorder, which saves
    // repeating its format here. Each comment adds two lines, so comment k starts at index 2k.
    RecordingPrintTarget one(expected);
    const CommentStyle& style = sheet.SlotAt(k).commentStyle;
    one.SetFont(style.Font(), style.color);
    one.PrintText(sheet.SlotAt(k).comment, g.commentAnchors[size_t(k)]);
  }
  expected << QStringLiteral("end") << QStringLiteral("close");
  QCOMPARE(log.mid(firstFont), expected);
  // Both sides above come from the same recorder and the same Font(), so an attribute lost there
  // would go unnoticed. The fixed text settles it: 200 is c8 in hexadecimal, and index 2 is the
  // plain comment's font.
  QVERIFY(expected[0].contains(QStringLiteral("b1 i1 u1 s1 #c80000")));
  QVERIFY(expected[2].contains(QStringLiteral("b0 i0 u0 s0 #000000")));
}

void PrintJobTest::cancelPrintsNothing() {
  Sheet sheet;
  FillSlots(sheet);
  QStringList log;
  RecordingPrintTarget target(log);
  // The real window is used here and not the recorder, so that the check on top-level widgets
  // below has something to find if it was shown.
  ProgressWindow window;
  ScriptedMessenger messenger;
  messenger.answers = {Messenger::Answer::Cancel};
  QCOMPARE(PrintSheet(sheet, messenger, target, window), PrintOutcome::Cancelled);
  // One message only: cancelling is not followed by a report.
  QCOMPARE(messenger.shown, QStringList{PrintQuestion(sheet)});
  QVERIFY(log.isEmpty());
  for (QWidget* w : QApplication::topLevelWidgets()) QVERIFY(!w->isVisible());
}

void PrintJobTest::printerFailures_data() {
  // Begin and End fail in separate rows because they leave different traces: a failing Begin must
  // come before any drawing, a failing End after it.
  QTest::addColumn<PrintTarget::Result>("beginResult");
  QTest::addColumn<PrintTarget::Result>("endResult");
  QTest::addColumn<PrintOutcome>("outcome");
  QTest::addColumn<QString>("message");
  QTest::addColumn<bool>("drew");
  QTest::newRow("no printer") << PrintTarget::Result::NoPrinter << PrintTarget::Result::Ok
                              << PrintOutcome::NoPrinter << kNoPrinterMessage << false;
  QTest::newRow("device refuses to start") << PrintTarget::Result::Failed << PrintTarget::Result::Ok
                                           << PrintOutcome::Failed << kPrintFailedMessage << false;
  QTest::newRow("spooler fails at the end")
      << PrintTarget::Result::Ok << PrintTarget::Result::Failed << PrintOutcome::Failed
      << kPrintFailedMessage << true;
}

void PrintJobTest::printerFailures() {
  QFETCH(PrintTarget::Result, beginResult);
  QFETCH(PrintTarget::Result, endResult);
  QFETCH(PrintOutcome, outcome);
  QFETCH(QString, message);
  QFETCH(bool, drew);
  // No slot is filled, and the last row still expects draw lines. Drawing does not wait for a
  // picture to have been set by the user.
  Sheet sheet;
  QStringList log;
  RecordingPrintTarget target(log);
  target.beginResult = beginResult;
  target.endResult = endResult;
  RecordingProgress progress(log);
  ScriptedMessenger messenger;
  messenger.answers = {Messenger::Answer::Ok};
  QCOMPARE(PrintSheet(sheet, messenger, target, progress), outcome);
  // The plain question constant is enough here, as a sheet without pictures set has no soft photo
  // to mention.
  QCOMPARE(messenger.shown, (QStringList{kPrintQuestion, message}));
  QCOMPARE(log.filter(QStringLiteral("draw ")).isEmpty(), !drew);
  // Exactly one close in every row, also when Begin has already failed, so an early way out must
  // neither skip the window's closing nor repeat it.
  QCOMPARE(log.count(QStringLiteral("close")), 1);
  QCOMPARE(log.last(), QStringLiteral("close"));  // closed before the message is shown
}

void PrintJobTest::progressWindowDuringTheJob() {
  Sheet sheet;
  sheet.ApplyLayout(LayoutKind::Large2);
  ProgressWindow window;
  QCOMPARE(window.objectName(), QStringLiteral("Formprogres"));
  QCOMPARE(window.windowTitle(), QStringLiteral("印刷処理中・・・"));
  QCOMPARE(window.size(), QSize(338, 80));
  WindowWatchingTarget target(window);
  ScriptedMessenger messenger;
  messenger.answers = {Messenger::Answer::Ok};
  QCOMPARE(PrintSheet(sheet, messenger, target, window), PrintOutcome::Printed);
  // Large2 shows two slots, so there are two entries; index 1 below is slot 4.
  QCOMPARE(target.visibleAtDraw, (QList<bool>{true, true}));
  // Slot 4 is drawn after the steps of slots 0..3 (yellow last).
  QCOMPARE(target.colourAtDraw[1], QColor(255, 255, 0).name());
  QVERIFY(!window.isVisible());
}

void PrintJobTest::progressWindowOnTheScreen_data() {
  QTest::addColumn<int>("jobsBefore");
  // The same window object serves all jobs of a row, so a colour left over from an earlier job
  // would show at slot 0 of the next.
  QTest::newRow("first job") << 0;
  QTest::newRow("second job starts from the first colour again") << 1;
  QTest::newRow("third job") << 2;
}

void PrintJobTest::progressWindowOnTheScreen() {
  QFETCH(int, jobsBefore);
  Sheet sheet;
  sheet.ApplyLayout(LayoutKind::Small8);
  ProgressWindow window;
  ScriptedMessenger messenger;
  for (int job = 0; job < jobsBefore; ++job) {
    // Each job has its own watcher, so the lists compared below hold the draws of the last job
    // alone.
    ScreenWatchingTarget earlier(window);
    messenger.answers = {Messenger::Answer::Ok};
    QCOMPARE(PrintSheet(sheet, messenger, earlier, window), PrintOutcome::Printed);
  }
  ScreenWatchingTarget target(window);
  messenger.answers = {Messenger::Answer::Ok};
  QCOMPARE(PrintSheet(sheet, messenger, target, window), PrintOutcome::Printed);

  // Slot i is drawn after the steps of the slots before it; slot 0 before any step.
  QStringList expected{QColor(192, 192, 192).name()};
  // One starting colour and kSlots - 1 steps give one entry per slot. The last slot is drawn after
  // the step of the slot before it and has none of its own.
  for (int i = 0; i < kSlots - 1; ++i) expected << kProgressColours[size_t(i)].name();
  QCOMPARE(target.exposedAtDraw, QList<bool>(kSlots, true));
  QCOMPARE(target.screenColourAtDraw, expected);
  QVERIFY(!window.isVisible());
}

void PrintJobTest::pdfOnFullDisk_data() {
  // Either "tmpfs" or "limit " followed by a number of bytes; the test reads the number from the
  // seventh character on.
  QTest::addColumn<QString>("fault");
  QTest::addColumn<bool>("old");  // a sheet.pdf from before is there
  QTest::newRow("file size limit of nothing") << u"limit 0"_s << false;
  // The engine writes the page with stand-ins; the pictures' data follows it.
  QTest::newRow("file size limit inside the engine's page") << u"limit 1000"_s << false;
  QTest::newRow("file size limit inside the pictures' data") << u"limit 6000"_s << false;
  // This row needs root and a working mount, and is skipped otherwise. The limit rows run for any
  // user.
  QTest::newRow("small tmpfs") << u"tmpfs"_s << false;
  QTest::newRow("over an old file, limit inside the engine's page") << u"limit 1000"_s << true;
  QTest::newRow("over an old file, limit inside the pictures' data") << u"limit 6000"_s << true;
}

// A PDF that could not be written whole is told and removed, a file from before
// kept as it was; the sheet stays.
void PrintJobTest::pdfOnFullDisk() {
  QFETCH(QString, fault);
  QFETCH(bool, old);
  QTemporaryDir dir;
  QString folder = dir.path();
  bool mounted = false;
  if (fault == u"tmpfs") {
    folder = dir.filePath(u"small"_s);
    QVERIFY(QDir().mkpath(folder));
    if (::geteuid() != 0) QSKIP("mounting a small tmpfs needs root");
    // execute returns the exit code, and a negative number if the program could not be started, so
    // 0 alone means mounted.
    mounted = QProcess::execute(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=8k"_s,
                                             u"zunela-full"_s, folder}) == 0;
    if (!mounted) QSKIP("tmpfs cannot be mounted here");
  }
  const QString path = QDir(folder).filePath(u"sheet.pdf"_s);
  const QByteArray oldBytes = "%PDF-1.4 the sheet printed yesterday\n%%EOF\n";
  if (old) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(oldBytes) == oldBytes.size());
  }

  QtPrinter printer;
  Sheet sheet(&printer);
  sheet.ApplyLayout(LayoutKind::Large2);
  FillSlots(sheet);
  const QString before = SheetState(sheet);

  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  // Going over the file size limit raises SIGXFSZ, which ends the process by default. When
  // ignored, the write fails with an error instead, much as on a full disk.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  if (fault.startsWith(u"limit"_s)) {
    rlimit small = saved;
    // "limit 6000" gives 6000. Only the soft limit is lowered; the hard one stays, so the old
    // value can be set again without privileges.
    small.rlim_cur = rlim_t(fault.mid(6).toInt());
    setrlimit(RLIMIT_FSIZE, &small);
  }
  QStringList shown;
  const PrintOutcome outcome = PrintToPdf(sheet, printer, path, shown);
  // Limit and handler are restored before the first comparison. A failing QCOMPARE returns from
  // the function at once and would leave the rest of the program under the tiny limit.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  // The folder is read before the unmount below, which takes its contents away, and the results
  // are compared after it, so a failed check cannot leave the tmpfs mounted.
  const bool leftover = QFile::exists(path);
  QFile kept(path);
  const QByteArray after = kept.open(QIODevice::ReadOnly) ? kept.readAll() : QByteArray();
  // Hidden entries are listed too, so that a temporary file whose name starts with a dot does not
  // escape the check.
  const QStringList entries =
      QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  if (mounted) QProcess::execute(u"umount"_s, {folder});

  QCOMPARE(outcome, PrintOutcome::Failed);
  QCOMPARE(shown,
           (QStringList{PrintQuestion(sheet),
                        u"印刷できませんでした。\nPDFファイル「sheet.pdf」を書き込めませんでした。"
                        u"ディスクの空きを確かめてください。"_s}));
  if (old) {
    QCOMPARE(after, oldBytes);
  } else {
    QVERIFY(!leftover);
  }
  QCOMPARE(entries, old ? QStringList{u"sheet.pdf"_s} : QStringList());
  QCOMPARE(SheetState(sheet), before);
}

void PrintJobTest::pdfThroughLink_data() {
  QTest::addColumn<QString>("node");  // what sheet.pdf links to
  QTest::addColumn<bool>("printed");
  QTest::newRow("link to a regular file") << u"file"_s << true;
  QTest::newRow("link to a FIFO") << u"fifo"_s << false;
  QTest::newRow("link to a folder") << u"folder"_s << false;
}

// The print dialog's file output follows a link to a regular file, keeping the
// link, and refuses a link to anything else by its name, before anything is drawn.
void PrintJobTest::pdfThroughLink() {
  QFETCH(QString, node);
  QFETCH(bool, printed);
  QTemporaryDir dir;
  const QString path = dir.filePath(u"sheet.pdf"_s);
  const QString pointed = dir.filePath(u"target"_s);
  if (node == u"file") {
    QFile file(pointed);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("old") == 3);
  } else if (node == u"fifo") {
    // Nothing reads from this FIFO, so simply opening it for writing would block for good. The
    // refusal has to come before any such open.
    QVERIFY(::mkfifo(QFile::encodeName(pointed).constData(), 0600) == 0);
  } else {
    QVERIFY(QDir().mkpath(pointed));
  }
  // The first argument is what the link points to, the second the link's own name.
  QVERIFY(QFile::link(pointed, path));

  QtPrinter printer;
  Sheet sheet(&printer);
  sheet.ApplyLayout(LayoutKind::Large2);
  FillSlots(sheet);
  QStringList shown;
  const PrintOutcome outcome = PrintToPdf(sheet, printer, path, shown);

  // Replacing the path itself by a finished file would turn the link into a regular file.
  QVERIFY(QFileInfo(path).isSymLink());
  // QDir lists a FIFO only when System is given. Exactly two names also means that no temporary
  // file stayed behind.
  QCOMPARE(QDir(dir.path())
               .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
           (QStringList{u"sheet.pdf"_s, u"target"_s}));
  // The device must still hold the name the user chose, not the link's target or a temporary name.
  QCOMPARE(printer.Device().outputFileName(), path);
  if (printed) {
    QCOMPARE(outcome, PrintOutcome::Printed);
    QCOMPARE(shown, QStringList{PrintQuestion(sheet)});
    QFile file(pointed);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The bytes are read from the target, so they show that the output went through the link.
    // Header and end mark together show a document written to its end in place of "old".
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF"));
    return;
  }
  QCOMPARE(outcome, PrintOutcome::Failed);
  QCOMPARE(shown, (QStringList{PrintQuestion(sheet),
                               u"印刷できませんでした。\n「"_s + QDir::toNativeSeparators(path) +
                                   u"」は普通のファイルではないため、書き込みません。"_s}));
  // Refusing is not enough: the FIFO or folder must still be there and of the same kind.
  struct stat info {};
  QVERIFY(::stat(QFile::encodeName(pointed).constData(), &info) == 0);
  QVERIFY(node == u"fifo" ? S_ISFIFO(info.st_mode) : S_ISDIR(info.st_mode));
}

void PrintJobTest::killedWritesAreCleanedUp_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("ageSeconds");
  QTest::addColumn<bool>("removed");
  // Name and age both count for removal. This is the row where both fit: the rows below change the
  // name, the age or both.
  QTest::newRow("ours, two minutes old") << u".zunela-Ab12Cd.tmp"_s << 120 << true;
  // Six letters after the name may be the user's own copy (sheet.pdf.orig01).
  QTest::newRow("the file's name and six letters, an hour old")
      << u"sheet.pdf.Ab12Cd"_s << 3600 << false;
  // The same name with an age of zero could belong to a write going on in another process, so it
  // has to stay.
  QTest::newRow("ours, still being written") << u".zunela-Ab12Cd.tmp"_s << 0 << false;
  // The prefix and suffix match, but "notes" has five characters where the name above has six.
  QTest::newRow("not ours") << u".zunela-notes.tmp"_s << 120 << false;
  QTest::newRow("another file's") << u"other.pdf.Ab12Cd"_s << 120 << false;
}

// What a write killed mid-way left beside the file goes at the next write there.
void PrintJobTest::killedWritesAreCleanedUp() {
  QFETCH(QString, name);
  QFETCH(int, ageSeconds);
  QFETCH(bool, removed);
  QTemporaryDir dir;
  const QString left = dir.filePath(name);
  {
    // The flush comes before the time is set, as buffered data written later would move the
    // modification time back to now. The braces close the file before the job runs.
    QFile file(left);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("half a page") == 11 && file.flush());
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                             QFileDevice::FileModificationTime));
  }
  QtPrinter printer;
  Sheet sheet(&printer);
  sheet.ApplyLayout(LayoutKind::Large2);
  FillSlots(sheet);
  QStringList shown;
  // The job has to succeed as well: finding or keeping such a file must not disturb the print.
  QCOMPARE(PrintToPdf(sheet, printer, dir.filePath(u"sheet.pdf"_s), shown), PrintOutcome::Printed);
  QCOMPARE(QFileInfo::exists(left), !removed);
}

void PrintJobTest::lowMemoryEndsTheJob_data() {
  QTest::addColumn<QString>("kind");
  QTest::newRow("small picture scaled to a large slot") << u"small picture"_s;
  QTest::newRow("turned large picture") << u"turned large picture"_s;
}

// The job meets a failed allocation in a child process with little address space:
// it ends with a message instead of aborting or hanging, and the sheet stays.
void PrintJobTest::lowMemoryEndsTheJob() {
#if defined(__SANITIZE_ADDRESS__)
  // The limit could not be set up meaningfully in such a build, so the test is skipped before a
  // child is started.
  QSKIP("AddressSanitizer reserves more address space than any limit allows");
#endif
  QFETCH(QString, kind);
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(kLowMemoryChild), kind);
  // The offscreen platform lets the child run without a display.
  env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
  child.setProcessEnvironment(env);
  // Starts this same program without arguments; the variable set above is what sends it into
  // LowMemoryChild.
  child.start(QCoreApplication::applicationFilePath(), {});
  QVERIFY(child.waitForStarted(10000));
  const bool finished = child.waitForFinished(60000);
  // The child is killed before the check, because a failing QVERIFY2 returns at once and would
  // leave a hung process to the destructor.
  if (!finished) child.kill();
  QVERIFY2(finished, "the job hung under low memory");
  const QString out = QString::fromUtf8(child.readAllStandardOutput());
  // A crash and the child's exit code 3 both end here, with its output and error text shown.
  QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
           qPrintable(out + QString::fromLocal8Bit(child.readAllStandardError())));
  // The child's sheet again, for the question it was asked.
  Sheet sheet;
  sheet.ApplyLayout(LayoutKind::Large2);
  // The question depends on layout and picture sizes, so the pictures must be the same as in the
  // child.
  for (int i = 0; i < kSlots; ++i) sheet.SetSlotPicture(i, LowMemoryPicture(kind));
  // The messages are joined by a bar: the question, then the failure text with its reason on a new
  // line. The final line demands a failed outcome, an unchanged sheet and no PDF on disk.
  QCOMPARE(out, PrintQuestion(sheet) + u'|' + kPrintFailedMessage + u'\n' + kOutOfMemoryReason +
                    u"\noutcome %1 intact 1 leftover 0\n"_s.arg(int(PrintOutcome::Failed)));
}

namespace {

// A4 large2 with both large slots typed to the size and the pictures given (an empty
// size leaves a slot empty).
struct LargeSlots {
  Sheet sheet;
  LargeSlots(const QString& widthMm, const QString& heightMm, QSize first, QSize second) {
    sheet.ApplyPaper(PaperKind::A4);
    sheet.ApplyLayout(LayoutKind::Large2);
    // Size boxes 4 and 5 hold the width and height of the large slots. Both slots share them, so
    // two pictures on this sheet differ in sharpness by their pixels alone.
    sheet.SetSizeText(4, widthMm);
    sheet.SetSizeText(5, heightMm);
    if (!first.isEmpty()) Fill(0, u"beach.jpg"_s, first);
    if (!second.isEmpty()) Fill(4, u"garden.jpg"_s, second);
  }
  void Fill(int slot, const QString& name, QSize size) {
    sheet.SetSlotPicture(slot, Solid(QColor(90, 90, 90), size.width(), size.height()));
    // Keeps the caption's first character and adds a dot and the file name. The name thus starts
    // at index 2, where softSlotsNamedInTheQuestion looks for it.
    sheet.SetSlotCaption(slot, sheet.SlotAt(slot).caption.left(1) + u'.' + name);
  }
};

// Pixels over millimetres typed, the softer axis.
double ExpectedDpi(QSize picture, double widthMm, double heightMm) {
  // An inch is 25.4 mm. For 1200 x 800 pixels on 160 x 110 mm the axes give 190.5 and 184.7 dpi,
  // and the lower one, 184.7, counts.
  return std::min(picture.width() * 25.4 / widthMm, picture.height() * 25.4 / heightMm);
}

}  // namespace

void PrintJobTest::slotPrintDpi_data() {
  QTest::addColumn<QString>("widthMm");
  QTest::addColumn<QString>("heightMm");
  QTest::addColumn<QSize>("picture");  // empty: the slot stays empty
  QTest::addColumn<bool>("crop");
  QTest::newRow("1200x800 stretched to 160x110 mm")
      << u"160"_s << u"110"_s << QSize(1200, 800) << false;
  QTest::newRow("640x480 in the same slot") << u"160"_s << u"110"_s << QSize(640, 480) << false;
  QTest::newRow("camera photo in a small large slot")
      << u"101"_s << u"70"_s << QSize(4000, 3000) << false;
  QTest::newRow("portrait photo stretched wide")
      << u"150"_s << u"100"_s << QSize(600, 900) << false;
  // Cut to fill, the side the slot takes whole prints at the stretched figure's lower axis.
  QTest::newRow("portrait photo cut to fill") << u"150"_s << u"100"_s << QSize(600, 900) << true;
  // Cut to 70 x 101 mm, the photo keeps its full height: 3000 pixels over 101 mm is 754.5 dpi.
  // Across, 4000 pixels over 70 mm would be 1451.4, so the lower axis gives the right figure here
  // too.
  QTest::newRow("landscape photo cut to a tall slot")
      << u"70"_s << u"101"_s << QSize(4000, 3000) << true;
  QTest::newRow("empty slot") << u"160"_s << u"110"_s << QSize() << false;
}

// The figure is the picture's pixels over the size typed for its slot. The rows keep
// clear of whole figures, where rounding could tip the note by one.
void PrintJobTest::slotPrintDpi() {
  QFETCH(QString, widthMm);
  QFETCH(QString, heightMm);
  QFETCH(QSize, picture);
  QFETCH(bool, crop);
  LargeSlots f(widthMm, heightMm, picture, QSize());
  f.sheet.SetSlotCrop(0, crop);
  // Makes sure the setting was taken; otherwise the crop rows would quietly repeat the stretched
  // case.
  QCOMPARE(f.sheet.SlotAt(0).cropToFill, crop);
  const std::optional<double> dpi = SlotPrintDpi(f.sheet, 0);
  QCOMPARE(dpi.has_value(), !picture.isEmpty());
  // An empty slot has no figure at all, not a figure of zero, and there is nothing more to
  // compare.
  if (!dpi) return;
  const double expected = ExpectedDpi(picture, widthMm.toDouble(), heightMm.toDouble());
  // The print rectangle is whole twips: within a thousandth.
  QVERIFY2(std::abs(*dpi - expected) < expected / 1000,
           qPrintable(u"%1 %2"_s.arg(*dpi).arg(expected)));
  // The cast drops the fraction, so 184.7 has to appear as 184 and not as 185.
  QCOMPARE(PrintDpiNote(*dpi), u"約 %1 dpi で印刷されます"_s.arg(int(expected)));
}

void PrintJobTest::softSlotsNamedInTheQuestion_data() {
  QTest::addColumn<QString>("widthMm");  // both slots', 110 mm high
  QTest::addColumn<QSize>("first");
  QTest::addColumn<QSize>("second");
  QTest::addColumn<QStringList>("soft");  // file names the line names, in slot order
  QTest::newRow("both sharp") << u"160"_s << QSize(1200, 800) << QSize(1800, 1200) << QStringList();
  QTest::newRow("second soft") << u"160"_s << QSize(1200, 800) << QSize(640, 480)
                               << QStringList{u"garden.jpg"_s};
  QTest::newRow("both soft") << u"160"_s << QSize(820, 600) << QSize(640, 480)
                             << QStringList{u"beach.jpg"_s, u"garden.jpg"_s};
  // Here the height decides: 944 pixels over 160 mm is 149.9 dpi, but 640 over 110 mm is 147.8, so
  // 147 is shown.
  QTest::newRow("just under the line")
      << u"160"_s << QSize(944, 640) << QSize(1200, 800) << QStringList{u"beach.jpg"_s};
  // 909 pixels over 154 mm: 149.90 dpi; 945 over 160 mm: 150 dpi to the last bit.
  QTest::newRow("a tenth under the line")
      << u"154"_s << QSize(909, 700) << QSize(1200, 800) << QStringList{u"beach.jpg"_s};
  // The limit itself counts as sharp, so the comparison has to be strict. The height, at 161.6
  // dpi, plays no part.
  QTest::newRow("on the line") << u"160"_s << QSize(945, 700) << QSize(1200, 800) << QStringList();
  QTest::newRow("empty slots say nothing") << u"160"_s << QSize() << QSize() << QStringList();
}

// The question gains one line naming every slot under 150 dpi with its figure; a
// sheet without one is asked as before.
void PrintJobTest::softSlotsNamedInTheQuestion() {
  QFETCH(QSize, first);
  QFETCH(QSize, second);
  QFETCH(QString, widthMm);
  QFETCH(QStringList, soft);
  LargeSlots f(widthMm, u"110"_s, first, second);
  QStringList named;
  // These are the two slots Large2 shows, in the order in which the question has to name them.
  for (int slot : {0, 4}) {
    const QString caption = f.sheet.SlotAt(slot).caption;
    const QSize size = slot == 0 ? first : second;
    if (soft.contains(caption.mid(2)))
      named << u"%1（約 %2 dpi）"_s.arg(caption).arg(
          int(ExpectedDpi(size, widthMm.toDouble(), 110)));
  }
  // The question's own words, not the program's copy of them.
  const QString question = u"印刷を開始します。よろしいですか？"_s;
  const QString expected =
      soft.isEmpty() ? question
                     : question + u"\n150 dpi 未満で印刷され、ぼやけて見える写真があります: "_s +
                           named.join(u"、"_s);
  QStringList log;
  RecordingPrintTarget target(log);
  ProgressWindow window;
  ScriptedMessenger messenger;
  // Cancelling is enough, since the question is all that is tested; nothing needs to be drawn.
  messenger.answers = {Messenger::Answer::Cancel};
  QCOMPARE(PrintSheet(f.sheet, messenger, target, window), PrintOutcome::Cancelled);
  QCOMPARE(messenger.shown, QStringList{expected});
  // Catches a caption whose file name no longer starts at index 2: the loop would then match
  // nothing and name too few slots.
  QCOMPARE(int(named.size()), int(soft.size()));
}

void PrintJobTest::undecodablePhotoIsNamed_data() {
  QTest::addColumn<QList<int>>("bad");  // slots whose photo's data does not decode
  QTest::addColumn<bool>("printTheRest");
  QTest::newRow("one bad photo, the rest printed") << QList<int>{2} << true;
  QTest::newRow("one bad photo, stopped") << QList<int>{2} << false;
  QTest::newRow("two bad photos, the rest printed") << QList<int>{0, 5} << true;
}

// A slot whose photo cannot be decoded for printing is told by its slot and file name,
// never as memory; the user prints the other photos or stops.
void PrintJobTest::undecodablePhotoIsNamed() {
  QFETCH(QList<int>, bad);
  QFETCH(bool, printTheRest);
  QTemporaryDir dir;
  const QString path = dir.filePath(u"sheet.pdf"_s);
  QtPrinter printer;
  Sheet sheet(&printer);
  sheet.ApplyLayout(LayoutKind::Small8);
  // Every slot starts with a good picture, so after the bad photos are put in, there are others
  // left to print.
  FillSlots(sheet);
  // A progressive header claiming 10000 x 10000 and nothing after it: the program's own
  // decoder is handed these bytes, as it would be for a file damaged after its click.
  QByteArray header;
  {
    QImage tiny(8, 8, QImage::Format_RGB32);
    tiny.fill(Qt::gray);
    QBuffer buffer(&header);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.write(tiny);
    // FF DA starts the compressed image data of a JPEG. Cutting there leaves the headers and not
    // one pixel.
    header.truncate(header.indexOf("\xFF\xDA"));
    // FF C2 marks the progressive frame header. After the marker come two bytes of length and one
    // of precision, so the height is at offsets 5 and 6 and the width at 7 and 8, high byte first.
    // 10000 is 0x2710, stored as 27 10.
    const qsizetype frame = header.indexOf("\xFF\xC2");
    header[frame + 5] = header[frame + 7] = char(10000 >> 8);
    header[frame + 6] = header[frame + 8] = char(10000 & 0xFF);
  }
  for (const int slot : bad) {
    // The photo is given its size up front and its decoder as a function, so the damage comes to
    // light when the job asks for pixels. The function holds its own copy of the bytes.
    sheet.SetSlotPhoto(slot, Photo(
                                 QSize(10000, 10000),
                                 [header](QSize atLeast, QSize exact, QImage* small) {
                                   return PictureLoader::DecodePicture("jpeg", header, atLeast, {},
                                                                       exact, small);
                                 },
                                 header.size()));
    // The file name carries the zero-based slot number, so a message that names the wrong photo is
    // noticed.
    sheet.SetSlotCaption(slot, sheet.SlotAt(slot).caption.left(1) + u".壊れた%1.jpg"_s.arg(slot));
  }
  printer.Device().setOutputFormat(QPrinter::PdfFormat);
  printer.Device().setOutputFileName(path);
  AnsweredPrint<> job(printer);
  // The first answer starts the job; the second is for the question about printing the other
  // photos.
  job.messenger.answers = {Messenger::Answer::Ok,
                           printTheRest ? Messenger::Answer::Ok : Messenger::Answer::Cancel};
  const PrintOutcome outcome = job.Run(sheet);

  QStringList question;
  // Slots are counted from 1 for the user: slot 2 gives "スロット 3" with the file "壊れた2.jpg".
  for (const int slot : bad)
    question << u"スロット %1 の写真「壊れた%2.jpg」は読み込めないため印刷できません。"_s
                    .arg(slot + 1)
                    .arg(slot);
  question << u"ほかの写真だけ印刷しますか？"_s;
  // Two messages in every row, so two bad photos are named together in a single question and not
  // asked about one by one.
  QCOMPARE(job.messenger.shown, (QStringList{PrintQuestion(sheet), question.join(u'\n')}));
  QCOMPARE(outcome, printTheRest ? PrintOutcome::Printed : PrintOutcome::Cancelled);
  // The size of a file that does not exist is 0, so the one comparison covers both the printed and
  // the stopped job.
  QCOMPARE(QFileInfo(path).size() > 0, printTheRest);
}

int main(int argc, char** argv) {
  // Has to come first: the child creates its own QApplication, and a process can have just one. It
  // also keeps the child from running the tests and starting children of its own.
  if (qEnvironmentVariableIsSet(kLowMemoryChild)) return LowMemoryChild(argc, argv);
  QApplication app(argc, argv);
  PrintJobTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}
#include "print_job_test.moc"
