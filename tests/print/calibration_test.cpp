// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/calibration_sheet.h"
#include "print/printer_scales.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Registers PaperKind with Qt's meta-type system, through which addColumn and QFETCH carry the
// values of the paper column.
Q_DECLARE_METATYPE(PaperKind)

class CalibrationTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void marks_data();
  void marks();
  void proposal_data();
  void proposal();
  void refusedReadings_data();
  void refusedReadings();
  void printerScale_data();
  void printerScale();
  void scalesKeptPerQueue();
};

void CalibrationTest::marks_data() {
  QTest::addColumn<PaperKind>("paper");
  QTest::addColumn<QSizeF>("paperMm");
  QTest::addColumn<double>("spanX");
  QTest::addColumn<double>("spanY");
  QTest::newRow("A4") << PaperKind::A4 << QSizeF(210, 297) << 150.0 << 250.0;
  QTest::newRow("B5") << PaperKind::B5 << QSizeF(182, 257) << 130.0 << 210.0;
  QTest::newRow("はがき") << PaperKind::Hagaki << QSizeF(100, 148) << 60.0 << 100.0;
}

// Crosses 20 mm in from the nearest edges, spans centred on the paper.
void CalibrationTest::marks() {
  QFETCH(PaperKind, paper);
  QFETCH(QSizeF, paperMm);
  QFETCH(double, spanX);
  QFETCH(double, spanY);
  const CalibrationMarks m = CalibrationMarksFor(paper);
  QCOMPARE(QSizeF(m.paperWidth, m.paperHeight), paperMm);
  QCOMPARE(m.crosses[0], QPointF(20, 20));
  // The diagonally opposite cross is measured from the far edges, so on A4 it stands at (190,
  // 277).
  QCOMPARE(m.crosses[3], QPointF(paperMm.width() - 20, paperMm.height() - 20));
  QCOMPARE(m.spanX, spanX);
  QCOMPARE(m.spanY, spanY);
  // Equal margins on both sides prove the centring: on A4, 30 * 2 + 150 = 210 across and 23.5 * 2
  // + 250 = 297 down.
  QCOMPARE(m.spanXLeft * 2 + m.spanX, paperMm.width());
  QCOMPARE(m.spanYTop * 2 + m.spanY, paperMm.height());
}

void CalibrationTest::proposal_data() {
  QTest::addColumn<PaperKind>("paper");
  QTest::addColumn<double>("left");
  QTest::addColumn<double>("top");
  QTest::addColumn<double>("spanX");
  QTest::addColumn<double>("spanY");
  QTest::addColumn<bool>("canApply");
  QTest::addColumn<int>("shiftX");
  QTest::addColumn<int>("shiftY");
  QTest::addColumn<bool>("scaled");
  QTest::addColumn<QString>("says");  // a line the message holds

  QTest::newRow("A4 printed where it belongs")
      << PaperKind::A4 << 20.0 << 20.0 << 150.0 << 250.0 << true << 0 << 0 << false
      << u"右へ 0 mm、下へ 0 mm シフトすると、正しい位置に印刷されます。"_s;
  // A correction is the cross's nominal 20 mm less the reading: 20 - 17.6 = 2.4 rounds to 2, and
  // 20 - 19.4 = 0.6 rounds to 1.
  QTest::newRow("A4 lands 2.4 mm left and 0.6 mm high")
      << PaperKind::A4 << 17.6 << 19.4 << 150.0 << 250.0 << true << 2 << 1 << false
      << u"右へ 2 mm、下へ 1 mm シフトすると、正しい位置に印刷されます。"_s;
  // The corrections are 2.5 and 3.5 mm. Rounding halves away from zero would also give 4 for the
  // second, so it is the 2 that pins the rule.
  QTest::newRow("half millimetres round to even")
      << PaperKind::A4 << 17.5 << 16.5 << 150.0 << 250.0 << true << 2 << 4 << false
      << u"倍率：横 100.0 %、縦 100.0 %"_s;
  // The correction of -0.4 must read as a plain 0 in the message, without a minus sign.
  QTest::newRow("0.4 mm too far right rounds to no shift")
      << PaperKind::A4 << 20.4 << 20.0 << 150.0 << 250.0 << true << 0 << 0 << false
      << u"右へ 0 mm、下へ 0 mm シフトすると、正しい位置に印刷されます。"_s;
  // The shift moves only right and down: the rest, either way, is the printer's fine offset.
  QTest::newRow("a correction to the left is kept as the fine offset")
      << PaperKind::A4 << 21.6 << 18.0 << 150.0 << 250.0 << true << 0 << 2 << false
      << u"残りの 横 −1.6 mm、縦 0.0 mm は、このプリンタの微調整として記録します。"_s;
  QTest::newRow("a correction upwards is kept as the fine offset")
      << PaperKind::B5 << 19.0 << 23.0 << 130.0 << 210.0 << true << 1 << 0 << false
      << u"残りの 横 0.0 mm、縦 −3.0 mm は、このプリンタの微調整として記録します。"_s;
  // The remainder is the correction less the whole-millimetre shift: 0.7 - 1 = -0.3 across and 0.3
  // - 0 = +0.3 down.
  QTest::newRow("0.7 mm left and 0.3 mm high: the shift leaves 0.3 and 0.3 mm")
      << PaperKind::A4 << 19.3 << 19.7 << 150.0 << 250.0 << true << 1 << 0 << false
      << u"残りの 横 −0.3 mm、縦 +0.3 mm は、このプリンタの微調整として記録します。"_s;
  // The cross's expected place is scaled before the reading is compared with it. Across, 151.5 /
  // 150 = 1.01 puts it at 20.2, leaving 0; down, 247.5 / 250 = 0.99 puts it at 19.8, leaving +0.2.
  // Unscaled, the remainders would be -0.2 and +0.4.
  QTest::newRow("offsets at the measured scale")
      << PaperKind::A4 << 20.2 << 19.6 << 151.5 << 247.5 << true << 0 << 0 << true
      << u"残りの 横 0.0 mm、縦 +0.2 mm は、このプリンタの微調整として記録します。"_s;
  QTest::newRow("A4 printer scaling to 99.2 %")
      << PaperKind::A4 << 19.8 << 19.8 << 148.8 << 248.0 << true << 0 << 0 << true
      << u"倍率：横 99.2 %、縦 99.2 %"_s;
  // Scaling only warns: 61 / 60 is about 1.7 % too large, yet the shift can still be applied.
  QTest::newRow("scaled printer is warned")
      << PaperKind::Hagaki << 18.0 << 20.0 << 61.0 << 100.0 << true << 2 << 0 << true
      << u"プリンタまたはドライバが印刷を拡大・縮小しています。プリンタの設定で「用紙に合わせる」「フチなし」などの拡大・縮小を切り、倍率を 100 % にしてください。"_s;
  // With the next row this brackets the tolerance: 150.4 / 150 passes although it displays as
  // 100.3 %, while 251 / 250 counts as scaled.
  QTest::newRow("0.27 % off is within the tolerance")
      << PaperKind::A4 << 20.0 << 20.0 << 150.4 << 250.0 << true << 0 << 0 << false
      << u"倍率：横 100.3 %、縦 100.0 %"_s;
  QTest::newRow("0.4 % off on the long axis is not")
      << PaperKind::A4 << 20.0 << 20.0 << 150.0 << 251.0 << true << 0 << 0 << true
      << u"倍率：横 100.0 %、縦 100.4 %"_s;
  // Zero stands for a box left empty. Nothing is derived from the other readings, so the shifts
  // stay 0 and scaled stays false.
  QTest::newRow("a missing measurement")
      << PaperKind::A4 << 20.0 << 20.0 << 150.0 << 0.0 << false << 0 << 0 << false
      << u"測った値をすべて入力してください。"_s;
}

void CalibrationTest::proposal() {
  QFETCH(PaperKind, paper);
  QFETCH(double, left);
  QFETCH(double, top);
  QFETCH(double, spanX);
  QFETCH(double, spanY);
  QFETCH(bool, canApply);
  QFETCH(int, shiftX);
  QFETCH(int, shiftY);
  QFETCH(bool, scaled);
  QFETCH(QString, says);
  const CalibrationProposal p =
      ProposeCalibration(CalibrationMarksFor(paper), {left, top, spanX, spanY});
  QCOMPARE(p.CanApply(), canApply);
  QCOMPARE(QPair(p.shiftX, p.shiftY), QPair(shiftX, shiftY));
  QCOMPARE(p.scaled, scaled);
  // The expected text must equal one whole line of the message, not just part of it. Other lines
  // may vary freely, and a failure prints the full message.
  QVERIFY2(p.message.split(u'\n').contains(says), qPrintable(p.message));
}

void CalibrationTest::refusedReadings_data() {
  QTest::addColumn<double>("left");
  QTest::addColumn<double>("top");
  QTest::addColumn<double>("spanX");
  QTest::addColumn<double>("spanY");
  QTest::addColumn<QString>("message");
  // Small but not zero, so it is refused for its distance from the cross (19.9 mm) and not
  // reported as missing.
  QTest::newRow("a left reading of 0.1 mm")
      << 0.1 << 20.0 << 150.0 << 250.0
      << u"① の 0.1 mm は、十字の位置 20.0 mm から 10 mm 以上離れています。測り直してください。"_s;
  QTest::newRow("a top reading of 999.9 mm")
      << 20.0 << 999.9 << 150.0 << 250.0
      << u"② の 999.9 mm は、十字の位置 20.0 mm から 10 mm 以上離れています。測り直してください。"_s;
  QTest::newRow("a span of 1 mm")
      << 20.0 << 20.0 << 1.0 << 250.0
      << u"③ の 1.0 mm は、線の間隔 150.0 mm から 3 % 以上違います。測り直してください。"_s;
  // Just past the limit: 258 / 250 = 1.032, where 3 % would end at 257.5.
  QTest::newRow("a span 3.2 % long")
      << 20.0 << 20.0 << 150.0 << 258.0
      << u"④ の 258.0 mm は、線の間隔 250.0 mm から 3 % 以上違います。測り直してください。"_s;
  QTest::newRow("an empty box")
      << 20.0 << 0.0 << 150.0 << 250.0
      << u"測った値をすべて入力してください。\n② が入力されていません。"_s;
}

// Readings the sheet cannot produce are refused, the box named; nothing can be applied.
void CalibrationTest::refusedReadings() {
  QFETCH(double, left);
  QFETCH(double, top);
  QFETCH(double, spanX);
  QFETCH(double, spanY);
  QFETCH(QString, message);
  // The paper is fixed because the expected messages quote A4's nominal 20, 150 and 250 mm.
  const CalibrationProposal p =
      ProposeCalibration(CalibrationMarksFor(PaperKind::A4), {left, top, spanX, spanY});
  QVERIFY(!p.CanApply());
  // Compared whole, unlike in proposal(), so a refusal that also carried scale or shift lines
  // would fail.
  QCOMPARE(p.message, message);
}

void CalibrationTest::printerScale_data() {
  QTest::addColumn<PaperKind>("paper");
  QTest::addColumn<double>("left");
  QTest::addColumn<double>("spanX");
  QTest::addColumn<double>("spanY");
  QTest::addColumn<QPointF>("corrected");
  QTest::addColumn<int>("fineX");
  QTest::addColumn<QString>("says");  // a line the message holds; empty: none about the scale
  QTest::newRow("0.2 % on both axes is corrected")
      << PaperKind::A4 << 20.0 << 150.3 << 250.5 << QPointF(1.002, 1.002) << 0
      << u"このプリンタの倍率のずれ（横 +0.20 %、縦 +0.20 %）は、印刷・試し印刷・PDF保存で補正します。"_s;
  QTest::newRow("0.03 % is the readings' own error")
      << PaperKind::A4 << 20.0 << 150.05 << 250.0 << QPointF(1, 1) << 0 << QString();
  QTest::newRow("one axis only, shrinking")
      << PaperKind::B5 << 20.0 << 129.4 << 210.0 << QPointF(129.4 / 130, 1) << -1
      << u"このプリンタの倍率のずれ（横 −0.46 %、縦 0.00 %）は、印刷・試し印刷・PDF保存で補正します。"_s;
  // The cross at 20 mm reads 28 at a scale of 102.5 %: the printer's offset is 7.5 mm,
  // and the page it scales again needs 7.5 / 1.025 of it.
  QTest::newRow("the offset of a scaled printer is divided by its scale")
      << PaperKind::Hagaki << 28.0 << 61.5 << 100.0 << QPointF(1.025, 1) << -73
      << u"このプリンタの倍率のずれ（横 +2.50 %、縦 0.00 %）は、印刷・試し印刷・PDF保存で補正します。"_s;
}

// The readings give the printer's scale and offset per axis; a scale off by 0.05 % or
// more is corrected, the offset at that scale, and the message says what was.
void CalibrationTest::printerScale() {
  QFETCH(PaperKind, paper);
  QFETCH(double, left);
  QFETCH(double, spanX);
  QFETCH(double, spanY);
  QFETCH(QPointF, corrected);
  QFETCH(int, fineX);
  QFETCH(QString, says);
  const CalibrationMarks marks = CalibrationMarksFor(paper);
  const CalibrationProposal p = ProposeCalibration(marks, {left, 20.0, spanX, spanY});
  QVERIFY(p.CanApply());
  QCOMPARE(QPointF(p.correctedScaleX, p.correctedScaleY), corrected);
  QCOMPARE(p.fineX + p.shiftX * 10, fineX);
  const QStringList lines = p.message.split(u'\n');
  if (says.isEmpty()) {
    for (const QString& line : lines) QVERIFY2(!line.contains(u"倍率のずれ"_s), qPrintable(line));
  } else {
    QVERIFY2(lines.contains(says), qPrintable(p.message));
  }
}

// Kept per queue beside the fine offsets; a printer within the readings' error, or a
// cleared one, leaves no line.
void CalibrationTest::scalesKeptPerQueue() {
  QTemporaryDir dir;
  const QString path = dir.filePath(PrinterScales::FileName());
  PrinterScales scales(path);
  QCOMPARE(scales.Scale(u"laser"_s), QPointF(1, 1));
  QVERIFY(scales.Set(u"laser"_s, {1.002, 0.9985}));
  QVERIFY(scales.Set(u"inkjet"_s, {1, 1.0004}));
  QCOMPARE(PrinterScales(path).Scale(u"laser"_s), QPointF(1.002, 0.9985));
  QCOMPARE(PrinterScales(path).Scale(u"inkjet"_s), QPointF(1, 1));
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadOnly));
  QCOMPARE(file.readAll(), QByteArray("laser\t2000\t-1500\n"));
  file.close();
  QVERIFY(scales.Set(u"laser"_s, {1, 1}));
  QCOMPARE(PrinterScales(path).Scale(u"laser"_s), QPointF(1, 1));
}

// No application object is created, so the code under test here must not depend on one.
QTEST_APPLESS_MAIN(CalibrationTest)
#include "calibration_test.moc"
