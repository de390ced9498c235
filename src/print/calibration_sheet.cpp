// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/calibration_sheet.h"
#include "core/translated.h"

#include "layout/numbers.h"
#include "layout/printer_offset.h"
#include "print/plain_paper_marks.h"
#include "print/print_job.h"
#include "print/print_progress.h"
#include "print/print_target.h"
#include "print/printer_scales.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// Long spans in whole millimetres that fit inside every common printable area.
QSizeF SpansMm(PaperKind paper) {
  switch (paper) {
    case PaperKind::A4:
      return {150, 250};
    case PaperKind::B5:
      return {130, 210};
    case PaperKind::Hagaki:
      return {60, 100};
  }
  // Reached only for a value outside the listed papers, which then gets the A4 spans.
  return {150, 250};
}

QString Mm(double v) { return QString::number(v, 'f', 1); }

QString Percent(double scale) { return QString::number(scale * 100, 'f', 1); }

// How far off 100 %, to the hundredth of a percent: "+0.20", "−0.15", "0.00".
QString SignedPercent(double scale) {
  // The sign is decided after rounding. A scale of 1.00004 is 0.004 % off, which prints as 0.00
  // and must not carry a plus.
  const double off = (scale - 1) * 100;
  const QString digits = QString::number(std::abs(off), 'f', 2);
  if (digits == u"0.00") return digits;
  return (off > 0 ? QStringLiteral("+") : QStringLiteral("−")) + digits;
}

}  // namespace

// Works on whole tenths, so zero can be tested exactly: -15 becomes 1.5 with a minus sign, and 0
// stays 0.0 without a sign.
QString FineMm(int tenths) {
  const QString digits = QString::number(std::abs(tenths) / 10.0, 'f', 1);
  if (tenths == 0) return digits;
  return (tenths > 0 ? QStringLiteral("+") : Translated("zunela", "−")) + digits;
}

// The index counts from zero; one outside 0 to 3 is clamped to the nearest name instead of reading
// past the array.
QString BoxName(int box) {
  static const char* const kNames[4] = {"①", "②", "③", "④"};
  return QString::fromUtf8(kNames[std::clamp(box, 0, 3)]);
}

// Both the printing and the evaluation of the readings rest on these positions. Changing them
// makes sheets that are already printed give wrong results.
CalibrationMarks CalibrationMarksFor(PaperKind paper) {
  const QSizeF paperMm = PaperSizeMm(paper);
  const double w = paperMm.width();
  const double h = paperMm.height();
  const QSizeF spans = SpansMm(paper);
  CalibrationMarks m;
  m.paper = paper;
  m.paperWidth = w;
  m.paperHeight = h;
  const double in = CalibrationMarks::kInset;
  // The order matters: index 0 is the cross the user measures, and the printing code derives
  // column and row from the index. On A4 the crosses stand at (20, 20), (190, 20), (20, 277) and
  // (190, 277).
  m.crosses = {QPointF(in, in), QPointF(w - in, in), QPointF(in, h - in), QPointF(w - in, h - in)};
  m.spanX = spans.width();
  // Centres the pair on the paper: on A4, (210 - 150) / 2 puts the vertical marks at x = 30 and
  // 180. The horizontal pair likewise lands at y = 23.5 and 273.5.
  m.spanXLeft = (w - m.spanX) / 2;
  m.spanXMiddle = h / 2;
  m.spanY = spans.height();
  m.spanYTop = (h - m.spanY) / 2;
  m.spanYMiddle = w / 2;
  return m;
}

// Checks all four readings first and returns with only a message if one is refused; otherwise it
// derives scale, offset, shift and remainder in that order, each from the one before.
CalibrationProposal ProposeCalibration(const CalibrationMarks& marks,
                                       const CalibrationMeasurement& measured) {
  CalibrationProposal r;
  // Both arrays follow the box numbering, so indexes 0 and 1 are cross distances, judged in
  // millimetres, and 2 and 3 are spans, judged as a ratio.
  const double read[4] = {measured.left, measured.top, measured.spanX, measured.spanY};
  const double labelled[4] = {marks.crosses[0].x(), marks.crosses[0].y(), marks.spanX, marks.spanY};
  QStringList refused;
  bool empty = false;
  for (int i = 0; i < 4; ++i) {
    const QString box = BoxName(i);
    // Zero stands for a missing reading. Refusing it here also keeps the scales above zero for the
    // divisions further down.
    if (read[i] <= 0) {
      empty = true;
      refused << Translated("zunela", "%1 が入力されていません。").arg(box);
    } else if (i < 2 && std::abs(read[i] - labelled[i]) > kCrossReadingLimitMm) {
      refused << Translated("zunela",
                            "%1 の %2 mm は、十字の位置 %3 mm から 10 mm 以上離れています。"
                            "測り直してください。")
                     .arg(box, Mm(read[i]), Mm(labelled[i]));
    } else if (i >= 2 && std::abs(read[i] / labelled[i] - 1) > kSpanReadingLimit) {
      // For a labelled 150 mm, a reading of 154 is 2.7 % off and passes, while 155 is 3.3 % off
      // and is refused.
      refused << Translated("zunela",
                            "%1 の %2 mm は、線の間隔 %3 mm から 3 % 以上違います。"
                            "測り直してください。")
                     .arg(box, Mm(read[i]), Mm(labelled[i]));
    }
  }
  // All refusals are gathered before returning, so the user sees every box to correct at once. The
  // result keeps valid false and its neutral defaults.
  if (!refused.isEmpty()) {
    if (empty) refused.prepend(Translated("zunela", "測った値をすべて入力してください。"));
    r.message = refused.join(u'\n');
    return r;
  }
  r.valid = true;
  r.scaleX = measured.spanX / marks.spanX;
  r.scaleY = measured.spanY / marks.spanY;
  // Decides only whether the advice about printer settings appears below; the correction has its
  // own, finer threshold.
  r.scaled = std::abs(r.scaleX - 1) > kScaleTolerance || std::abs(r.scaleY - 1) > kScaleTolerance;
  // Returns exactly 1.0 for a negligible error, which the comparison with 1 further down relies
  // on. A span of 150.1 for 150 is 0.07 % off and is corrected; 250.1 for 250 is 0.04 % off and is
  // not.
  const auto corrected = [](double s) {
    return std::abs(s - 1) >= PrinterScales::kNegligible ? s : 1.0;
  };
  r.correctedScaleX = corrected(r.scaleX);
  r.correctedScaleY = corrected(r.scaleY);
  // The printer puts the cross at s·20 + e.
  const double offsetX = measured.left - marks.crosses[0].x() * r.scaleX;
  const double offsetY = measured.top - marks.crosses[0].y() * r.scaleY;
  // With scale 1 and a cross read at 16.6 mm, the offset is -3.4 and the needed correction +3.4,
  // which splits into a shift of 3 and a fine part of 4 tenths.
  r.neededX = -offsetX / r.scaleX;
  r.neededY = -offsetY / r.scaleY;
  // The shift cannot be negative. A cross read at 21.2 mm with scale 1 needs -1.2, so the shift
  // stays 0 and the fine part carries all -12 tenths.
  r.shiftX = int(std::clamp(numbers::RoundEven(r.neededX), 0.0, 99.0));
  r.shiftY = int(std::clamp(numbers::RoundEven(r.neededY), 0.0, 99.0));
  // Taken after the clamp, so shift and fine part together still give the needed correction to a
  // tenth. With the crosses at 20 mm, the reading limits keep this below the 200 tenths that
  // FineOffsets accepts.
  r.fineX = int(std::lround((r.neededX - r.shiftX) * 10));
  r.fineY = int(std::lround((r.neededY - r.shiftY) * 10));

  QStringList lines;
  lines << Translated("zunela", "右へ %1 mm、下へ %2 mm シフトすると、正しい位置に印刷されます。")
               .arg(r.shiftX)
               .arg(r.shiftY);
  if (r.fineX != 0 || r.fineY != 0) {
    lines << Translated("zunela",
                        "残りの 横 %1 mm、縦 %2 mm は、このプリンタの微調整として記録します。")
                 .arg(FineMm(r.fineX), FineMm(r.fineY));
  }
  lines << Translated("zunela", "倍率：横 %1 %、縦 %2 %").arg(Percent(r.scaleX), Percent(r.scaleY));
  if (r.scaled) {
    lines << Translated(
        "zunela",
        "プリンタまたはドライバが印刷を拡大・縮小しています。プリンタの設定で"
        "「用紙に合わせる」「フチなし」などの拡大・縮小を切り、倍率を 100 % にしてください。");
  }
  // Each axis is decided alone, but the line names both; an axis left uncorrected shows 0.00.
  if (r.correctedScaleX != 1 || r.correctedScaleY != 1) {
    lines << Translated("zunela",
                        "このプリンタの倍率のずれ（横 %1 %、縦 %2 "
                        "%）は、印刷・試し印刷・PDF保存で補正します。")
                 .arg(SignedPercent(r.correctedScaleX), SignedPercent(r.correctedScaleY));
  }
  r.message = lines.join(u'\n');
  return r;
}

PrintResult PrintCalibrationSheet(PaperKind paper, const PrinterCaps* printer, PrintTarget& target,
                                  PrintProgress& progress) {
  const CalibrationMarks m = CalibrationMarksFor(paper);
  // Printer twips from the printable corner, which lies the printer's offsets in.
  const double ox = PrinterOffsetMmExact(printer, Axis::Horizontal);
  const double oy = PrinterOffsetMmExact(printer, Axis::Vertical);
  // Positions are measured from the paper's corner, so the printer's offset comes off first. With
  // an offset of 5 mm, the cross at 20 is drawn 15 mm, about 850 twips, from the printable corner.
  const auto tx = [ox](double mm) { return int(std::lround((mm - ox) * kTwipsPerMm)); };
  const auto ty = [oy](double mm) { return int(std::lround((mm - oy) * kTwipsPerMm)); };
  const auto at = [&](double xMm, double yMm) {
    return Point16{int16_t(tx(xMm)), int16_t(ty(yMm))};
  };

  return PrintPage(target, progress, [&] {
    // A length, not a position, so it is converted without subtracting an offset.
    const int arm = int(std::lround(CalibrationMarks::kCrossArm * kTwipsPerMm));
    const QString inset = Mm(CalibrationMarks::kInset);
    const QString labels[4] = {Translated("zunela", "左・上 %1 mm").arg(inset),
                               Translated("zunela", "右・上 %1 mm").arg(inset),
                               Translated("zunela", "左・下 %1 mm").arg(inset),
                               Translated("zunela", "右・下 %1 mm").arg(inset)};
    for (int k = 0; k < 4; ++k) {
      const QPointF c = m.crosses[size_t(k)];
      plain_paper::DrawCross(target, at(c.x(), c.y()), arm);
      // Labels stand clear of the arms, towards the middle of the sheet.
      const double lx = k % 2 == 0 ? c.x() - CalibrationMarks::kCrossArm : c.x() - 26;
      // Even indexes are the left column and indexes below 2 the top row. On A4 the first label
      // starts at (14, 28) and the last at (164, 265).
      const double ly = k < 2 ? c.y() + CalibrationMarks::kCrossArm + 2 : c.y() - 12;
      plain_paper::DrawLabel(target, labels[k], at(lx, ly));
    }

    const double half = CalibrationMarks::kMarkHalfLength;
    // These marks are vertical because their distance is read across the page; each reaches 10 mm
    // above and below the middle.
    for (double x : {m.spanXLeft, m.spanXLeft + m.spanX}) {
      plain_paper::DrawVerticalLine(target, tx(x), ty(m.spanXMiddle - half),
                                    ty(m.spanXMiddle + half));
    }
    plain_paper::DrawLabel(target, Translated("zunela", "← 横 %1 mm →").arg(Mm(m.spanX)),
                           at(m.spanYMiddle - 14, m.spanXMiddle + 2));
    for (double y : {m.spanYTop, m.spanYTop + m.spanY}) {
      plain_paper::DrawHorizontalLine(target, ty(y), tx(m.spanYMiddle - half),
                                      tx(m.spanYMiddle + half));
    }
    plain_paper::DrawLabel(target, Translated("zunela", "↑ 縦 %1 mm ↓").arg(Mm(m.spanY)),
                           at(m.spanYMiddle - 8, m.spanYTop + 12));

    const QStringList help{Translated("zunela", "印刷位置の調整シート（%1）").arg(PaperText(paper)),
                           Translated("zunela", "① 用紙の左端から左上の十字の縦線まで"),
                           Translated("zunela", "② 用紙の上端から左上の十字の横線まで"),
                           Translated("zunela", "③ 長い線どうしの間隔（横・縦）"),
                           Translated("zunela", "を 0.1 mm 単位で測って入力します。")};
    const double helpLeft = m.spanXLeft + 5;
    // Counts back from the top of the long marks so that the text ends 6 mm above them. Five lines
    // at 3.6 mm start at 114.5 on A4, and an added line moves the block up instead of into the
    // marks.
    const double helpTop = m.spanXMiddle - half - 6 - 3.6 * double(help.size());
    for (int i = 0; i < int(help.size()); ++i)
      plain_paper::DrawLabel(target, help[i], at(helpLeft, helpTop + 3.6 * i));
    progress.Step(QColor(255, 255, 255));
  });
}
