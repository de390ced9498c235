#include "recording_print_target.h"
#include "recording_progress.h"
#include "scripted_messenger.h"

#include "layout/sheet.h"
#include "print/print_job.h"
#include "print/progress_window.h"
#include "print/sheet_geometry.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QWindow>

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
  for (int i = 0; i < kSlots; ++i) sheet.SetSlotPicture(i, Solid(kPictureColours[size_t(i)]));
}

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
  QString LabelColourOnScreen(QWindow& handle) const {
    const QImage shot = handle.screen()->grabWindow(handle.winId()).toImage();
    const QLabel* label = m_window.findChild<QLabel*>(QStringLiteral("Label1"));
    const QRect area = label->geometry() & shot.rect();
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) ++counts[shot.pixel(x, y) | 0xff000000];
    QRgb most = 0;
    int best = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
      if (it.value() > best) best = it.value(), most = it.key();
    return best * 2 > area.width() * area.height() ? QColor(most).name() : QString();
  }

  const ProgressWindow& m_window;
};

// Runs the job on recording doubles, answering OK to the question.
PrintOutcome PrintConfirmed(const Sheet& sheet, QStringList& log, QStringList* shown = nullptr) {
  RecordingPrintTarget target(log);
  RecordingProgress progress(log);
  ScriptedMessenger messenger;
  messenger.answers = {Messenger::Answer::Ok};
  const PrintOutcome outcome = PrintSheet(sheet, messenger, target, progress);
  if (shown) *shown = messenger.shown;
  return outcome;
}

}  // namespace

Q_DECLARE_METATYPE(PaperKind)
Q_DECLARE_METATYPE(LayoutKind)
Q_DECLARE_METATYPE(PrintTarget::Result)

class PrintJobTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void drawingOrder_data();
  void drawingOrder();
  void commentLinesSetTheirWholeFont();
  void cancelPrintsNothing();
  void printerFailures_data();
  void printerFailures();
  void progressWindowDuringTheJob();
  void progressWindowOnTheScreen_data();
  void progressWindowOnTheScreen();
};

void PrintJobTest::drawingOrder_data() {
  QTest::addColumn<PaperKind>("paper");
  QTest::addColumn<LayoutKind>("layout");
  QTest::addColumn<Ints>("drawn");
  QTest::newRow("A4 small8 draws all eight")
      << PaperKind::A4 << LayoutKind::Small8 << Ints{0, 1, 2, 3, 4, 5, 6, 7};
  QTest::newRow("A4 large2 skips hidden slots")
      << PaperKind::A4 << LayoutKind::Large2 << Ints{0, 4};
  QTest::newRow("B5 s4m2") << PaperKind::B5 << LayoutKind::S4m2 << Ints{0, 1, 2, 3, 4, 5};
  QTest::newRow("hagaki middle4") << PaperKind::Hagaki << LayoutKind::Middle4 << Ints{0, 1, 4, 5};
  QTest::newRow("A4 l1m1s2") << PaperKind::A4 << LayoutKind::L1m1s2 << Ints{0, 1, 2, 4};
  QTest::newRow("A4 comment layout stops after slot 5")
      << PaperKind::A4 << LayoutKind::Small6t << Ints{0, 1, 2, 3, 4, 5};
}

void PrintJobTest::drawingOrder() {
  QFETCH(PaperKind, paper);
  QFETCH(LayoutKind, layout);
  QFETCH(Ints, drawn);
  Sheet sheet;
  sheet.ApplyPaper(paper);
  sheet.ApplyLayout(layout);
  FillSlots(sheet);
  const PrintGeometry g = *PrintLayout(sheet);

  QStringList log;
  QStringList shown;
  QCOMPARE(PrintConfirmed(sheet, log, &shown), PrintOutcome::Printed);
  QCOMPARE(shown, QStringList{kPrintQuestion});

  // The colour steps past hidden slots too; never after slot 7, and not after 6 in
  // the comment layout.
  const bool comment = layout == LayoutKind::Small6t;
  QStringList expected{QStringLiteral("show"), QStringLiteral("begin")};
  for (int i = 0; i < (comment ? 6 : 8); ++i) {
    if (drawn.contains(i)) expected << DrawLine(sheet, g, i);
    if (i < 7) expected << StepLine(i);
  }
  if (comment) {
    const QStringList lines =
        log.filter(QStringLiteral("font ")) + log.filter(QStringLiteral("text "));
    QCOMPARE(lines.size(), 12);
    for (const QString& line : lines) log.removeOne(line);
  }
  expected << QStringLiteral("end") << QStringLiteral("close");
  QCOMPARE(log, expected);
}

void PrintJobTest::commentLinesSetTheirWholeFont() {
  Sheet sheet;
  sheet.ApplyPaper(PaperKind::A4);
  sheet.ApplyLayout(LayoutKind::Small6t);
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
  QVERIFY(firstFont > 0);
  QVERIFY2(log.mid(0, firstFont).filter(QStringLiteral("draw ")).size() == 6,
           "comments come after every picture");
  QStringList expected;
  for (int k = 0; k < kCommentSlots; ++k) {
    RecordingPrintTarget one(expected);
    const CommentStyle& style = sheet.SlotAt(k).commentStyle;
    one.SetFont(style.Font(), style.color);
    one.PrintText(sheet.SlotAt(k).comment, g.commentAnchors[size_t(k)]);
  }
  expected << QStringLiteral("end") << QStringLiteral("close");
  QCOMPARE(log.mid(firstFont), expected);
  QVERIFY(expected[0].contains(QStringLiteral("b1 i1 u1 s1 #c80000")));
  QVERIFY(expected[2].contains(QStringLiteral("b0 i0 u0 s0 #000000")));
}

void PrintJobTest::cancelPrintsNothing() {
  Sheet sheet;
  FillSlots(sheet);
  QStringList log;
  RecordingPrintTarget target(log);
  ProgressWindow window;
  ScriptedMessenger messenger;
  messenger.answers = {Messenger::Answer::Cancel};
  QCOMPARE(PrintSheet(sheet, messenger, target, window), PrintOutcome::Cancelled);
  QCOMPARE(messenger.shown, QStringList{kPrintQuestion});
  QVERIFY(log.isEmpty());
  for (QWidget* w : QApplication::topLevelWidgets()) QVERIFY(!w->isVisible());
}

void PrintJobTest::printerFailures_data() {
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
  Sheet sheet;
  QStringList log;
  RecordingPrintTarget target(log);
  target.beginResult = beginResult;
  target.endResult = endResult;
  RecordingProgress progress(log);
  ScriptedMessenger messenger;
  messenger.answers = {Messenger::Answer::Ok};
  QCOMPARE(PrintSheet(sheet, messenger, target, progress), outcome);
  QCOMPARE(messenger.shown, (QStringList{kPrintQuestion, message}));
  QCOMPARE(log.filter(QStringLiteral("draw ")).isEmpty(), !drew);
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
  QCOMPARE(target.visibleAtDraw, (QList<bool>{true, true}));
  // Slot 4 is drawn after the steps of slots 0..3 (yellow last).
  QCOMPARE(target.colourAtDraw[1], QColor(255, 255, 0).name());
  QVERIFY(!window.isVisible());
}

void PrintJobTest::progressWindowOnTheScreen_data() {
  QTest::addColumn<int>("jobsBefore");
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
    ScreenWatchingTarget earlier(window);
    messenger.answers = {Messenger::Answer::Ok};
    QCOMPARE(PrintSheet(sheet, messenger, earlier, window), PrintOutcome::Printed);
  }
  ScreenWatchingTarget target(window);
  messenger.answers = {Messenger::Answer::Ok};
  QCOMPARE(PrintSheet(sheet, messenger, target, window), PrintOutcome::Printed);

  // Slot i is drawn after the steps of the slots before it; slot 0 before any step.
  QStringList expected{QColor(192, 192, 192).name()};
  for (int i = 0; i < kSlots - 1; ++i) expected << kProgressColours[size_t(i)].name();
  QCOMPARE(target.exposedAtDraw, QList<bool>(kSlots, true));
  QCOMPARE(target.screenColourAtDraw, expected);
  QVERIFY(!window.isVisible());
}

QTEST_MAIN(PrintJobTest)
#include "print_job_test.moc"
