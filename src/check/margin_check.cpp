// SPDX-License-Identifier: GPL-3.0-or-later

#include "check/margin_check.h"
#include "core/translated.h"

#include "core/messenger.h"
#include "core/printer_caps.h"
#include "layout/layout_extents.h"
#include "layout/numbers.h"
#include "layout/printer_offset.h"
#include "layout/sheet.h"

#include <algorithm>
#include <array>

using numbers::DecimalText;
using numbers::LeadingNumber;
using numbers::RoundEven;

namespace {

// Which slots each layout shows, in the order they are tried.
struct VisibleSet {
  LayoutKind layout;
  std::array<bool, kSlots> visible;
};

// The six patterns all differ, so at most one row can match. Small8 and Small6t have no row
// because RecognizeLayout settles them before it reaches the table.
constexpr std::array<VisibleSet, 6> kVisibleSets{{
    {LayoutKind::S4m2, {true, true, true, true, true, true, false, false}},
    {LayoutKind::S4l1, {true, true, true, true, true, false, false, false}},
    {LayoutKind::L1m1s2, {true, true, true, false, true, false, false, false}},
    {LayoutKind::Middle4, {true, true, false, false, true, true, false, false}},
    {LayoutKind::M2l1, {true, true, false, false, true, false, false, false}},
    {LayoutKind::Large2, {true, false, false, false, true, false, false, false}},
}};

MarginPaper PaperValues(const Sheet& sheet) {
  const auto paper = sheet.Paper();
  return paper ? CheckMarginPaper(*paper) : MarginPaper{};
}

// Zero counts as non-negative: 4 gives " 4", 0 gives " 0" and -3 gives "-3".
QString Signed(int value) {
  // Non-negative numbers keep the blank where a minus sign would stand.
  return value >= 0 ? QStringLiteral(" ") + QString::number(value) : QString::number(value);
}

void CommentMargins(Sheet& sheet, const MarginPaper& p) {
  // The cast cuts any fraction of the shift toward zero before the sum, so a shift of 2.7 adds 2.
  const int top = PrinterOffsetMm(sheet.Printer(), Axis::Vertical) + int(sheet.ShiftMm(1));
  const int left = PrinterOffsetMm(sheet.Printer(), Axis::Horizontal) + int(sheet.ShiftMm(0));
  // Margins are indexed 0 top, 1 left, 2 bottom, 3 right, while shifts use 0 for X and 1 for Y.
  sheet.SetMarginText(1, QString::number(left));
  sheet.SetMarginText(0, QString::number(top));
  // Read back from the sheet, so both texts must be set before this point.
  const double l = sheet.MarginValue(1);
  const double t = sheet.MarginValue(0);
  // Only the right column's comments can reach past the right edge.
  double widest = RoundEven(sheet.SizeValue(0));
  for (int slot : {1, 3, 5}) {
    widest = std::max(widest, RoundEven(LeadingNumber(sheet.SlotAt(slot).measuredWidth)));
  }
  // With a 210 mm sheet, a left margin of 5, a column at 100 mm and a widest text of 80, 25 mm
  // remain.
  sheet.SetMarginText(3, DecimalText(RoundEven(p.widthMm - l - p.column / kTwipsPerMm - widest)));
  sheet.SetMarginText(2, DecimalText(RoundEven(p.heightMm - t - p.row2Comment / kTwipsPerMm -
                                               sheet.SizeValue(1) - 15)));
}

}  // namespace

std::optional<LayoutKind> RecognizeLayout(const Sheet& sheet) {
  if (sheet.CommentMode()) return LayoutKind::Small6t;
  auto shown = [&](int i) { return sheet.SlotAt(i).visible; };
  // Slot 7 is hidden in every table row, so this early test cannot take a sheet that a row would
  // match.
  if (shown(1) && shown(3) && shown(5) && shown(7)) return LayoutKind::Small8;
  for (const VisibleSet& set : kVisibleSets) {
    bool match = true;
    // Hidden slots must agree too; one extra visible slot rules the row out.
    for (int i = 0; i < kSlots && match; ++i) match = shown(i) == set.visible[size_t(i)];
    if (match) return set.layout;
  }
  return std::nullopt;
}

PrinterLimits PrinterLimitsMm(const Sheet& sheet) {
  const PrinterCaps* printer = sheet.Printer();
  if (printer == nullptr || !printer->Usable()) return {};
  const MarginPaper p = PaperValues(sheet);
  const double rx = PrinterOffsetMmExact(printer, Axis::Horizontal);
  const double ry = PrinterOffsetMmExact(printer, Axis::Vertical);
  // The strip the printer cannot reach: 210 mm paper, an offset of 4 and a printable width of 202
  // leave 4 mm.
  const int right = int(RoundEven(p.widthMm - (rx + printer->HorzSizeMm())));
  // Unlike the width, the paper height loses its fraction before the subtraction.
  const int bottom = int(RoundEven((int(p.heightMm) - printer->VertSizeMm()) - ry));
  return {right, bottom};
}

MarginVerdict CheckMargins(Sheet& sheet) {
  sheet.SetMarginsEnabled(true);
  const MarginPaper p = PaperValues(sheet);
  const auto layout = RecognizeLayout(sheet);
  if (layout == LayoutKind::Small6t) {
    const auto paper = sheet.Paper();
    // On any other paper the margins stay as they were, and the verdict below judges those values.
    if (paper == PaperKind::A4 || paper == PaperKind::B5) CommentMargins(sheet, p);
  } else if (layout) {
    const MarginExtents ext = LayoutExtents(*layout, p, sheet.SizeValues());
    // The paper argument only names the sheet; a sheet without paper computes with zeros.
    sheet.RecomputeMargins(sheet.Paper().value_or(PaperKind::A4), p.widthMm, p.heightMm, ext.right,
                           ext.bottom);
  }

  MarginVerdict v;
  const PrinterLimits limits = PrinterLimitsMm(sheet);
  // Only the first failing test is reported: paper mismatch, then right edge, then bottom. A
  // margin equal to its limit passes, so with a limit of 4, 3 fails and 4 does not.
  if (sheet.PrinterPaperText() != sheet.FrameCaption()) {
    v.message = Translated("zunela", " プリンタの設定が合っているか確認してください。");
  } else if (sheet.MarginValue(3) < limits.right) {
    v.message = Translated("zunela", "印刷が右にはみ出ます。") +
                Translated("zunela", "右の余白を") + Signed(limits.right) +
                Translated("zunela", "以上確保してください。");
  } else if (sheet.MarginValue(2) < limits.bottom) {
    v.message = Translated("zunela", "印刷が下にはみ出ます。") +
                Translated("zunela", "下の余白を") + Signed(limits.bottom) +
                Translated("zunela", "以上確保してください。");
  } else {
    v.message = Translated("zunela", "正常に印刷できます。");
  }
  // Built for every verdict, failed or not, from the shift texts as entered.
  v.frameCaption = QStringLiteral("+X:") + sheet.ShiftText(0) + Translated("zunela", "、") +
                   QStringLiteral("+Y:") + sheet.ShiftText(1);
  return v;
}

void RunMarginCheck(Sheet& sheet, Messenger& messenger) {
  const MarginVerdict v = CheckMargins(sheet);
  messenger.Inform(v.message);
  // The margins are already on the sheet when the message is shown; this caption follows only once
  // Inform returns.
  sheet.SetMarginFrameCaption(v.frameCaption);
}
