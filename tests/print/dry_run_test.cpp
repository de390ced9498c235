// SPDX-License-Identifier: GPL-3.0-or-later

#include "recording_print_target.h"
#include "recording_progress.h"
#include "scripted_messenger.h"

#include "layout/sheet.h"
#include "page/sheet_geometry.h"
#include "print/print_job.h"

#include <QGuiApplication>
#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(PaperKind)
Q_DECLARE_METATYPE(LayoutKind)

namespace {

QString Draw(const QString& colour, int x, int y, int w, int h) {
  return u"draw %1 %2,%3 %4x%5"_s.arg(colour).arg(x).arg(y).arg(w).arg(h);
}

}  // namespace

// The dry run on a recording target: the same geometry and progress as the print,
// with outlines, crosses and sizes where the pictures would be.
class DryRunTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void outlinesInsteadOfPictures_data();
  void outlinesInsteadOfPictures();
};

void DryRunTest::outlinesInsteadOfPictures_data() {
  QTest::addColumn<PaperKind>("paper");
  QTest::addColumn<LayoutKind>("layout");
  QTest::addColumn<int>("shift");
  QTest::addColumn<QString>("label0");  // the size written inside slot 0
  QTest::newRow("A4 small8") << PaperKind::A4 << LayoutKind::Small8 << 0 << u"小 85.0 × 64.0 mm"_s;
  QTest::newRow("B5 s4l1 shifted 4")
      << PaperKind::B5 << LayoutKind::S4l1 << 4 << u"小 74.0 × 56.0 mm"_s;
  QTest::newRow("はがき large2") << PaperKind::Hagaki << LayoutKind::Large2 << 0
                                 << u"大 80.2 × 60.1 mm"_s;
  QTest::newRow("A4 comment layout")
      << PaperKind::A4 << LayoutKind::Small6t << 0 << u"小 85.0 × 64.0 mm"_s;
}

void DryRunTest::outlinesInsteadOfPictures() {
  QFETCH(PaperKind, paper);
  QFETCH(LayoutKind, layout);
  QFETCH(int, shift);
  QFETCH(QString, label0);
  Sheet sheet;
  sheet.ApplyPaper(paper);
  sheet.ApplyLayout(layout);
  sheet.SetShiftText(0, QString::number(shift));
  sheet.SetShiftText(1, QString::number(shift));
  QImage red(40, 30, QImage::Format_RGB32);
  red.fill(QColor(200, 0, 0));
  for (int i = 0; i < kSlots; ++i) sheet.SetSlotPicture(i, red);
  if (sheet.CommentMode()) sheet.SetComment(1, u"海辺の写真"_s, CommentStyle());
  const PrintGeometry g = *PrintLayout(sheet);

  QStringList printed, dry;
  ScriptedMessenger messenger;
  messenger.answers = {Messenger::Answer::Ok, Messenger::Answer::Ok};
  {
    RecordingPrintTarget target(printed);
    RecordingProgress progress(printed);
    QCOMPARE(PrintSheet(sheet, messenger, target, progress), PrintOutcome::Printed);
  }
  {
    RecordingPrintTarget target(dry);
    RecordingProgress progress(dry);
    QCOMPARE(PrintSheet(sheet, messenger, target, progress, PrintMode::DryRun, kDryRunQuestion),
             PrintOutcome::Printed);
  }
  QCOMPARE(messenger.shown, (QStringList{PrintQuestion(sheet), kDryRunQuestion}));

  // No picture pixel at all, and the same progress as the print.
  QVERIFY(dry.filter(u"#c80000"_s).isEmpty());
  QCOMPARE(dry.filter(u"step"_s), printed.filter(u"step"_s));
  QCOMPARE(dry.first(), u"show"_s);
  QCOMPARE(dry.last(), u"close"_s);

  const QString ink = u"#000000"_s;
  for (int i = 0; i < kSlots; ++i) {
    const Rect16& r = g.rects[size_t(i)];
    const bool drawn = g.inLayout[size_t(i)] && !(g.commentMode && i >= kCommentSlots);
    const QString top = Draw(ink, r.x, r.y, r.width, 6);
    QCOMPARE(dry.contains(top), drawn);
    if (!drawn) continue;
    // Four strips inside the rectangle: the outline's outer edges are the picture's.
    QVERIFY(dry.contains(Draw(ink, r.x, r.y + r.height - 6, r.width, 6)));
    QVERIFY(dry.contains(Draw(ink, r.x, r.y, 6, r.height)));
    QVERIFY(dry.contains(Draw(ink, r.x + r.width - 6, r.y, 6, r.height)));
    QVERIFY(printed.contains(Draw(u"#c80000"_s, r.x, r.y, r.width, r.height)));
    // The cross through the centre.
    const int cx = r.x + r.width / 2, cy = r.y + r.height / 2;
    QVERIFY(dry.contains(Draw(ink, cx - 567, cy - 3, 2 * 567, 6)));
    QVERIFY(dry.contains(Draw(ink, cx - 3, cy - 567, 6, 2 * 567)));
  }
  const Rect16& r0 = g.rects[0];
  QVERIFY2(dry.contains(u"text '%1' %2,%3"_s.arg(label0).arg(r0.x + 113).arg(r0.y + 113)),
           qPrintable(dry.filter(u"text"_s).join(u'\n')));

  if (g.commentMode) {
    // The one comment's text cell, from its line's top-left corner; no text printed.
    const Point16 a = g.commentAnchors[1];
    const QStringList cell = dry.filter(u"draw #000000 %1,%2 "_s.arg(a.x).arg(a.y));
    QCOMPARE(cell.size(), 2);  // the top strip and the left strip start there
    QVERIFY(dry.filter(u"海辺"_s).isEmpty());
    QVERIFY(
        dry.filter(u"draw #000000 %1,%2 "_s.arg(g.commentAnchors[0].x).arg(g.commentAnchors[0].y))
            .isEmpty());
  }
}

QTEST_MAIN(DryRunTest)
#include "dry_run_test.moc"
