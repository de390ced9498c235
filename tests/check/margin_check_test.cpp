// SPDX-License-Identifier: GPL-3.0-or-later

#include "fake_printer.h"
#include "hooked_messenger.h"

#include "app/settings_file.h"
#include "app/settings_sheet_target.h"
#include "check/margin_check.h"
#include "layout/sheet.h"
#include "page/sheet_geometry.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Ints = QList<int>;

// Offsets of 100 pixels at 600 dpi (4.23 mm) with a printable area of 201 x 287 mm.
FakePrinter StandardPrinter(int horz = 201, int vert = 287) {
  // 100 pixels / 600 dpi x 25.4 = 4.23 mm, which the margin boxes show as 4. On A4 the limits the
  // check reports follow from it: 210 - 201 - 4 = 5 on the right and 297 - 287 - 4 = 6 at the
  // bottom.
  FakePrinter p;
  p.offsetX = p.offsetY = 100;
  p.dpiX = p.dpiY = 600;
  p.horzMm = horz;
  p.vertMm = vert;
  return p;
}

// top, left, bottom, right as the margin boxes show them
Ints Margins(const Sheet& s) {
  Ints m;
  // toInt() gives 0 for an empty box or one that is not a whole number, so an expected 0 does not
  // tell these apart from a real 0.
  for (int i = 0; i < 4; ++i) m << s.MarginText(i).toInt();
  return m;
}

}  // namespace

Q_DECLARE_METATYPE(PaperKind)
Q_DECLARE_METATYPE(LayoutKind)

class MarginCheckTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void verdict_data();
  void verdict();
  void recomputesEveryLayout_data();
  void recomputesEveryLayout();
  void rightColumnWidths_data();
  void rightColumnWidths();
  void captionFollowsTheClosedMessage();
  void shiftIsWhatPrints_data();
  void shiftIsWhatPrints();
  void negativeSizeFromAFilePrintsNothing_data();
  void negativeSizeFromAFilePrintsNothing();
};

// The horz column is the printable width in millimetres and thereby sets the right limit. Rows
// that expect the ok text have both margins at or above their limits and a printer paper that
// matches the sheet.
void MarginCheckTest::verdict_data() {
  QTest::addColumn<PaperKind>("paper");
  QTest::addColumn<LayoutKind>("layout");
  QTest::addColumn<QString>("sx");
  QTest::addColumn<QString>("sy");
  QTest::addColumn<QString>("text10");
  QTest::addColumn<bool>("hasPrinter");
  QTest::addColumn<int>("horz");
  QTest::addColumn<Ints>("margins");  // top, left, bottom, right
  QTest::addColumn<QString>("message");

  const QString ok = QStringLiteral("正常に印刷できます。");
  const QString a4 = QStringLiteral("A4");
  QTest::newRow("A4 small8 fits") << PaperKind::A4 << LayoutKind::Small8 << "0"
                                  << "0" << a4 << true << 201 << Ints{4, 4, 30, 26} << ok;
  // The shift moves 30 mm from one side to the other: left 4 + 30 = 34, right 26 - 30 = -4. That
  // is below the limit of 5, so the message names the right side.
  QTest::newRow("A4 small8 shifted right 30")
      << PaperKind::A4 << LayoutKind::Small8 << "30"
      << "0" << a4 << true << 201 << Ints{4, 34, 30, -4}
      << QStringLiteral("印刷が右にはみ出ます。右の余白を 5以上確保してください。");
  // The same on the other axis: top 4 + 30 = 34, bottom 30 - 30 = 0, below the limit of 6.
  QTest::newRow("A4 small8 shifted down 30")
      << PaperKind::A4 << LayoutKind::Small8 << "0"
      << "30" << a4 << true << 201 << Ints{34, 4, 0, 26}
      << QStringLiteral("印刷が下にはみ出ます。下の余白を 6以上確保してください。");
  QTest::newRow("A4 large2") << PaperKind::A4 << LayoutKind::Large2 << "0"
                             << "0" << a4 << true << 201 << Ints{4, 4, 33, 37} << ok;
  // The margins are those of the first row and fit. The differing paper name alone brings this
  // message, which starts with a space.
  QTest::newRow("printer set to B5 for an A4 sheet")
      << PaperKind::A4 << LayoutKind::Small8 << "0"
      << "0"
      << "B5" << true << 201 << Ints{4, 4, 30, 26}
      << QStringLiteral(" プリンタの設定が合っているか確認してください。");
  // A printable width of 210 gives the limit 210 - 210 - 4 = -4, and the margin 26 - 31 = -5 is
  // still below it. The minus sign stands where a positive limit has a space, as in " 5".
  QTest::newRow("negative limit keeps its minus sign")
      << PaperKind::A4 << LayoutKind::Small8 << "31"
      << "0" << a4 << true << 210 << Ints{4, 35, 30, -5}
      << QStringLiteral("印刷が右にはみ出ます。右の余白を-4以上確保してください。");
  // A printable width of 180 gives the limit 210 - 180 - 4 = 26, exactly the right margin. Only a
  // smaller margin counts as running over.
  QTest::newRow("margin equal to its limit passes")
      << PaperKind::A4 << LayoutKind::Small8 << "0"
      << "0" << a4 << true << 180 << Ints{4, 4, 30, 26} << ok;
  // Without offsets the 4 mm at the top and left go to the other sides: bottom 30 + 4 = 34, right
  // 26 + 4 = 30.
  QTest::newRow("no printer: offsets and limits 0")
      << PaperKind::A4 << LayoutKind::Small8 << "0"
      << "0" << a4 << false << 0 << Ints{0, 0, 34, 30} << ok;
  // An empty paper name does not match A4 either, so the warning comes although the margins pass.
  QTest::newRow("no printer, no paper detected")
      << PaperKind::A4 << LayoutKind::Small8 << "0"
      << "0"
      << "" << false << 0 << Ints{0, 0, 34, 30}
      << QStringLiteral(" プリンタの設定が合っているか確認してください。");
}

void MarginCheckTest::verdict() {
  QFETCH(PaperKind, paper);
  QFETCH(LayoutKind, layout);
  QFETCH(QString, sx);
  QFETCH(QString, sy);
  QFETCH(QString, text10);
  QFETCH(bool, hasPrinter);
  QFETCH(int, horz);
  QFETCH(Ints, margins);
  QFETCH(QString, message);
  // Must outlive the sheet, which is given its address. In the rows without a printer the sheet
  // gets a null pointer and this object is not used.
  const FakePrinter printer = StandardPrinter(horz);
  Sheet sheet(hasPrinter ? &printer : nullptr);
  sheet.ApplyPaper(paper);
  sheet.ApplyLayout(layout);
  sheet.SetShiftText(0, sx);
  sheet.SetShiftText(1, sy);
  sheet.SetPrinterPaperText(text10);
  ScriptedMessenger messenger;
  RunMarginCheck(sheet, messenger);
  // Comparing the whole list also asserts that the check shows exactly one message.
  QCOMPARE(messenger.shown, QStringList{message});
  QCOMPARE(Margins(sheet), margins);
  QVERIFY(sheet.MarginsEnabled());
}

void MarginCheckTest::recomputesEveryLayout_data() {
  QTest::addColumn<PaperKind>("paper");
  QTest::addColumn<LayoutKind>("layout");
  QTest::addColumn<Ints>("margins");  // top, left, bottom, right
  // 5-mm offsets, shifted 10 mm right after the layout command: the right margin
  // only moves if the check recognised the layout and recomputed it.
  const struct {
    // The numbers are the margins before the shift, right before bottom. The Ints built from them
    // below run bottom before right.
    LayoutKind layout;
    const char* name;
    int a4Right, a4Bottom, b5Right, b5Bottom;
  } rows[] = {
      {LayoutKind::Small8, "small8", 25, 29, 22, 17},
      {LayoutKind::S4m2, "s4m2", 20, 32, 18, 22},
      {LayoutKind::S4l1, "s4l1", 25, 32, 22, 22},
      {LayoutKind::L1m1s2, "l1m1s2", 20, 32, 18, 22},
      {LayoutKind::Middle4, "middle4", 20, 32, 18, 22},
      {LayoutKind::M2l1, "m2l1", 20, 32, 18, 22},
      {LayoutKind::Large2, "large2", 36, 32, 30, 22},
      {LayoutKind::Small6t, "small6t", 25, 40, 22, 22},
  };
  for (const auto& r : rows) {
    // For small8 on A4 this gives 5, 5 + 10 = 15, 29 and 25 - 10 = 15.
    QTest::addRow("A4 %s", r.name)
        << PaperKind::A4 << r.layout << Ints{5, 15, r.a4Bottom, r.a4Right - 10};
    QTest::addRow("B5 %s", r.name)
        << PaperKind::B5 << r.layout << Ints{5, 15, r.b5Bottom, r.b5Right - 10};
  }
  QTest::newRow("hagaki small8 checks 148 mm")
      << PaperKind::Hagaki << LayoutKind::Small8 << Ints{5, 15, 14, 1};
  // Left stays 5 and right 11, without the 10 mm of the shift: for this pair the check does not
  // recompute the margins.
  QTest::newRow("hagaki comment layout keeps its margins")
      << PaperKind::Hagaki << LayoutKind::Small6t << Ints{5, 5, 13, 11};
}

void MarginCheckTest::recomputesEveryLayout() {
  QFETCH(PaperKind, paper);
  QFETCH(LayoutKind, layout);
  QFETCH(Ints, margins);
  const FakePrinter printer = FakePrinter::WithOffsetsMm(5);
  Sheet sheet(&printer);
  sheet.ApplyPaper(paper);
  sheet.ApplyLayout(layout);
  // Set after the layout, so the margins can contain the shift only if the check works them out
  // again.
  sheet.SetShiftText(0, QStringLiteral("10"));
  sheet.SetPrinterPaperText(PaperText(paper));
  ScriptedMessenger messenger;
  RunMarginCheck(sheet, messenger);
  QCOMPARE(Margins(sheet), margins);
}

void MarginCheckTest::rightColumnWidths_data() {
  QTest::addColumn<PaperKind>("paper");
  QTest::addColumn<LayoutKind>("layout");
  QTest::addColumn<QString>("middleWidth");
  QTest::addColumn<QStringList>("measured");  // slots 0..5
  QTest::addColumn<int>("bottom");
  QTest::addColumn<int>("right");
  // Slots 1 and 3 stand in the right column, and the wider of their comments decides. 90.6 leaves
  // 20 mm; 80.3 alone would leave about 30, more than the 26 that the next row shows for the
  // pictures.
  QTest::newRow("A4 comments 80.3 and 90.6 on the right")
      << PaperKind::A4 << LayoutKind::Small6t << "90"
      << QStringList{u""_s, u"80.3"_s, u""_s, u"90.6"_s, u""_s, u""_s} << 41 << 20;
  QTest::newRow("A4 wide comment on the left does not count")
      << PaperKind::A4 << LayoutKind::Small6t << "90"
      << QStringList{u"120"_s, u""_s, u""_s, u""_s, u""_s, u""_s} << 41 << 26;
  // With the middle pictures narrowed to 60, the large one reaches furthest right. 31 agrees with
  // large2 on B5 in the table above: 30 with offsets of 5 mm, so 31 with 4.
  QTest::newRow("B5 m2l1 large width beats column plus middle 60")
      << PaperKind::B5 << LayoutKind::M2l1 << "60"
      << QStringList{u""_s, u""_s, u""_s, u""_s, u""_s, u""_s} << 23 << 31;
}

void MarginCheckTest::rightColumnWidths() {
  QFETCH(PaperKind, paper);
  QFETCH(LayoutKind, layout);
  QFETCH(QString, middleWidth);
  QFETCH(QStringList, measured);
  QFETCH(int, bottom);
  QFETCH(int, right);
  const FakePrinter printer = StandardPrinter();
  Sheet sheet(&printer);
  sheet.ApplyPaper(paper);
  sheet.ApplyLayout(layout);
  // Index 2 is the middle width, counted from 0, where a settings file writes it as "3:". It is
  // set after the layout, so the row's value is the one the check finds.
  sheet.SetSizeText(2, middleWidth);
  // Each row must list six widths, or the index runs past the end of the list.
  for (int i = 0; i < 6; ++i) sheet.SetMeasuredWidth(i, measured[i]);
  sheet.SetPrinterPaperText(PaperText(paper));
  ScriptedMessenger messenger;
  RunMarginCheck(sheet, messenger);
  QCOMPARE(messenger.shown, QStringList{u"正常に印刷できます。"_s});
  QCOMPARE(sheet.MarginText(2).toInt(), bottom);
  QCOMPARE(sheet.MarginText(3).toInt(), right);
}

void MarginCheckTest::captionFollowsTheClosedMessage() {
  const FakePrinter printer = StandardPrinter();
  Sheet sheet(&printer);
  sheet.ApplyPaper(PaperKind::A4);
  sheet.SetShiftText(0, QStringLiteral("3"));
  sheet.SetPrinterPaperText(QStringLiteral("A4"));
  HookedMessenger messenger;
  QString captionBehindTheBox;
  // Runs while the message is up, so it catches the caption the frame has behind the box. The new
  // caption may appear only after the message is closed.
  messenger.onShow = [&](const QString&) { captionBehindTheBox = sheet.MarginFrameCaption(); };
  RunMarginCheck(sheet, messenger);
  QCOMPARE(captionBehindTheBox, QStringLiteral("余白情報"));
  // Y was not set here and shows as 0.
  QCOMPARE(sheet.MarginFrameCaption(), QStringLiteral("+X:3、+Y:0"));
}

void MarginCheckTest::shiftIsWhatPrints_data() {
  QTest::addColumn<LayoutKind>("layout");
  QTest::addColumn<QByteArray>("lines");  // settings lines after the paper and layout
  QTest::addColumn<int>("right");         // the shift in whole millimetres that prints
  QTest::addColumn<int>("down");
  // Both layouts run through the same lines, one with comments and one without, so neither can
  // treat the shift in its own way.
  for (const auto& [layout, name] :
       {std::pair{LayoutKind::Small8, "small8"}, std::pair{LayoutKind::Small6t, "small6t"}}) {
    QTest::addRow("%s fraction .6 rounds up", name)
        << layout << QByteArray("X:.6\r\nY:.6") << 1 << 1;
    // .5 lies halfway between 0 and 1 and goes to the even 0. "1." with nothing after the point is
    // read as 1.
    QTest::addRow("%s fraction .5 ties to even", name)
        << layout << QByteArray("X:.5\r\nY:1.") << 0 << 1;
    // A negative number and a lone minus sign both count as 0, so the sheet does not move up or
    // left.
    QTest::addRow("%s minus sign moves nothing", name)
        << layout << QByteArray("X:-5\r\nY:-") << 0 << 0;
    QTest::addRow("%s whole numbers as they are", name)
        << layout << QByteArray("X:7\r\nY:12") << 7 << 12;
  }
}

// The check, the print and the preview move by the same whole millimetres, whatever
// text a settings line put into the shift boxes.
void MarginCheckTest::shiftIsWhatPrints() {
  QFETCH(LayoutKind, layout);
  QFETCH(QByteArray, lines);
  QFETCH(int, right);
  QFETCH(int, down);
  const FakePrinter printer = StandardPrinter();  // offsets 4 mm
  Sheet sheet(&printer);
  SettingsSheetTarget target(sheet);
  const QByteArray code = QByteArray(Spelling(layout).settingsCode);
  // The text is read like a real settings file: paper, layout, then the shift lines. The target
  // passes each value on to the sheet.
  SettingsFile::Parse("A4\r\n" + code + "\r\n" + lines + "\r\n", target);
  sheet.SetPrinterPaperText(u"A4"_s);
  ScriptedMessenger messenger;
  RunMarginCheck(sheet, messenger);
  // 4 is the printer offset in whole millimetres. A shift of 7 therefore shows a left margin of
  // 11.
  QCOMPARE(sheet.MarginText(1), QString::number(4 + right));
  QCOMPARE(sheet.MarginText(0), QString::number(4 + down));

  const auto print = PrintLayout(sheet);
  QVERIFY(print);
  // Printed positions are in twips, 56.7 to the millimetre, and leave out the printer offset: 7 mm
  // gives 396.9, rounded to 397, and no shift gives 0.
  QCOMPARE(int(print->rects[0].x), qRound(right * 56.7));
  QCOMPARE(int(print->rects[0].y), qRound(down * 56.7));
  // The preview puts slot 0 at the printer offset plus the same shift.
  const auto preview = PreviewLayout(sheet, &printer);
  QVERIFY(preview);
  // Serves as the expected result, so the preview's own scale need not be repeated here.
  Sheet whole(&printer);  // the same shift typed as whole numbers
  whole.ApplyPaper(PaperKind::A4);
  whole.ApplyLayout(layout);
  whole.SetShiftText(0, QString::number(right));
  whole.SetShiftText(1, QString::number(down));
  QCOMPARE(preview->rects[0], PreviewLayout(whole, &printer)->rects[0]);
}

void MarginCheckTest::negativeSizeFromAFilePrintsNothing_data() {
  QTest::addColumn<QByteArray>("line");
  QTest::addColumn<int>("slot");
  QTest::newRow("small width -5") << QByteArray("1:-5") << 0;
  QTest::newRow("small height -64") << QByteArray("2:-64") << 3;
  // The line brings its own layout line, because slot 1 takes the middle width only in a layout
  // that has middle pictures.
  QTest::newRow("middle width -1 in middle4") << QByteArray("m4\r\n3:-1") << 1;
}

// Typing and pasting bring digits only; a settings line can bring a minus sign,
// which must not turn a picture round on the paper.
void MarginCheckTest::negativeSizeFromAFilePrintsNothing() {
  QFETCH(QByteArray, line);
  QFETCH(int, slot);
  const FakePrinter printer = StandardPrinter();
  Sheet sheet(&printer);
  SettingsSheetTarget target(sheet);
  SettingsFile::Parse("A4\r\n" + line + "\r\n", target);
  const auto print = PrintLayout(sheet);
  QVERIFY(print);
  // Zero passes too; what must not come out is a negative extent. The slot on the sheet is held to
  // the same rule below, not only the printed rectangle.
  QVERIFY(print->rects[size_t(slot)].width >= 0);
  QVERIFY(print->rects[size_t(slot)].height >= 0);
  QVERIFY(sheet.SlotAt(slot).width >= 0 && sheet.SlotAt(slot).height >= 0);
}

QTEST_GUILESS_MAIN(MarginCheckTest)
#include "margin_check_test.moc"
