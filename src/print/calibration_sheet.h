// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "layout/sheet_types.h"
#include "print/print_job.h"

#include <QPointF>
#include <QString>

#include <array>

class PrinterCaps;
class PrintProgress;
class PrintTarget;

inline const QString kFineOffsetUnwritten =
    QStringLiteral(QT_TRANSLATE_NOOP("zunela", "プリンタの微調整を保存できませんでした。"));

inline const QString kCalibrationQuestion = QStringLiteral(
    QT_TRANSLATE_NOOP("zunela",
                      "印刷位置の調整シートを印刷しますか？\n"
                      "（印刷済みのシートを測るだけなら「いいえ」を選んでください。）"));

// Where the calibration sheet puts its marks, in millimetres from the paper's
// top-left corner. The crosses stand 20 mm in from the nearest edges; the two
// pairs of long marks are a known span apart, one pair on each axis.
struct CalibrationMarks {
  PaperKind paper = PaperKind::A4;
  double paperWidth = 0;
  double paperHeight = 0;
  std::array<QPointF, 4> crosses{};  // top left, top right, bottom left, bottom right
  double spanX = 0;                  // between two vertical marks ...
  double spanXLeft = 0;              // ... the left one at this x ...
  double spanXMiddle = 0;            // ... both centred on this y
  double spanY = 0;                  // between two horizontal marks ...
  double spanYTop = 0;               // ... the upper one at this y ...
  double spanYMiddle = 0;            // ... both centred on this x
  static constexpr double kInset = 20;
  static constexpr double kCrossArm = 6;
  static constexpr double kMarkHalfLength = 10;
};

CalibrationMarks CalibrationMarksFor(PaperKind paper);

// A fine offset of so many tenths of a millimetre as the dialog shows it: "+0.4", "−1.5".
QString FineMm(int tenths);
// The reading boxes as the dialog and the sheet number them: ① left, ② top, ③ and ④ the spans.
QString BoxName(int box);

// What the user measured with a ruler, in millimetres.
struct CalibrationMeasurement {
  double left = 0;   // paper's left edge to the top-left cross's vertical line
  double top = 0;    // paper's top edge to its horizontal line
  double spanX = 0;  // between the two vertical long marks
  double spanY = 0;  // between the two horizontal long marks
};

// The shift that puts the sheet where it belongs, what remains of the correction
// beyond whole millimetres, and the printer's scale.
struct CalibrationProposal {
  bool valid = false;  // every reading given and one the sheet can produce
  double neededX = 0;  // correction in mm, + right
  double neededY = 0;  // + down
  int shiftX = 0;      // whole millimetres within the shift's range
  int shiftY = 0;
  int fineX = 0;  // what the shift leaves, signed, in tenths of a millimetre
  int fineY = 0;
  double scaleX = 1;
  double scaleY = 1;
  bool scaled = false;  // off by more than 0.3 % on an axis
  // The scale the printer's jobs are corrected by from now: the measured one on an
  // axis off by 0.05 % or more, else 1.
  double correctedScaleX = 1;
  double correctedScaleY = 1;
  bool CanApply() const { return valid; }
  QString message;  // what the dialog shows
};

inline constexpr double kScaleTolerance = 0.003;
// Readings the sheet cannot produce: a cross this far from where it stands, a span
// this far from its label.
inline constexpr double kCrossReadingLimitMm = 10;
inline constexpr double kSpanReadingLimit = 0.03;

// The sheet is printed without shift, so the proposal is the whole shift, not a
// change of the current one. Each axis gives the printer's scale s (span over its
// label) and offset e (the cross's reading less where the scale alone puts it); the
// scale is corrected once off by 0.05 % or more, and the offset then corrects -e/s,
// since the corrected page is scaled by the printer again.
CalibrationProposal ProposeCalibration(const CalibrationMarks& marks,
                                       const CalibrationMeasurement& measured);

// Prints the calibration sheet of the paper through the target: the same origin and
// scale as the sheet's own print, the marks placed from the printer's offsets.
PrintResult PrintCalibrationSheet(PaperKind paper, const PrinterCaps* printer, PrintTarget& target,
                                  PrintProgress& progress);
