// SPDX-License-Identifier: GPL-3.0-or-later

#include "page/sheet_geometry.h"

#include "core/printer_caps.h"
#include "core/twips.h"
#include "layout/numbers.h"
#include "layout/paper_table.h"
#include "layout/printer_offset.h"
#include "layout/sheet.h"

namespace {

// The left edge of the right column and the top edges of the four rows, in twips
// before the shift; all 0 without a paper.
struct PrintGrid {
  double column = 0;
  std::array<double, 4> rows{};
};

PrintGrid PrintGridOf(const std::optional<PaperKind>& paper) {
  if (!paper) return {};
  return {Facts(*paper).printColumn, Facts(*paper).printRows};
}

// Thrown inside the computation when a value leaves the 16-bit range.
struct Overflow {};

// Rounds ties to even into 16 bits.
int16_t Round16(double v) {
  // An empty result becomes an exception, so that nested sums need no check at each step. Callers
  // must run inside a try block that catches Overflow, as the three public functions do.
  const auto r = numbers::Round16(v);
  if (!r) throw Overflow{};
  return *r;
}

int16_t Add16(int a, int b) {
  const auto r = numbers::Add16(a, b);
  if (!r) throw Overflow{};
  return *r;
}

// The preview reduction of each paper, applied in its written order.
double ToPreview(PaperKind paper, double twips) {
  // Keep this order of operations: regrouping the factors can change the last bits of the double,
  // and with them a later rounding that lies near a tie.
  const PaperFacts& f = Facts(paper);
  return twips * f.previewBefore / kPreviewReduction * f.previewAfter;
}

std::array<double, 2> Shift(const Sheet& sheet) {
  // The shift is cut to whole millimetres before any conversion to twips, so 2.5 mm counts as 2
  // and 3.5 mm as 4.
  return {double(Round16(sheet.ShiftMm(0))), double(Round16(sheet.ShiftMm(1)))};
}

}  // namespace

// Works in full-scale twips. Without a paper the columns and rows start from 0, but the slots
// still get their sizes. One value outside 16 bits empties the whole result, so a caller never
// gets a partly filled layout.
std::optional<PrintGeometry> PrintLayout(const Sheet& sheet) {
  try {
    PrintGeometry g;
    const auto paper = sheet.Paper();
    const PrintGrid grid = PrintGridOf(paper);
    const auto [sx, sy] = Shift(sheet);
    std::array<int16_t, 2> x{};
    std::array<int16_t, 4> y{};
    if (paper) {
      // Shift and grid are added as doubles and rounded once; rounding each first could move an
      // edge by a twip. The first column and row lie at the shift itself.
      x = {Round16(sx * kTwipsPerMm), Round16(sx * kTwipsPerMm + grid.column)};
      y = {Round16(sy * kTwipsPerMm), Round16(sy * kTwipsPerMm + grid.rows[1]),
           Round16(sy * kTwipsPerMm + grid.rows[2]), Round16(sy * kTwipsPerMm + grid.rows[3])};
    }
    g.commentMode = sheet.CommentMode();
    // Slot sizes: the button's on-screen size back at full scale, then the paper's
    // own reduction (none on A4, whose reduction is the full scale's).
    std::array<int16_t, 8> heights{};
    // Hidden slots are measured too, so a hidden slot with a size out of range also makes the
    // layout fail.
    for (int i = 0; i < kSlots; ++i) {
      const Slot& s = sheet.SlotAt(i);
      int16_t width = Round16(double(s.width) * kA4ScreenReduction);
      heights[size_t(i)] = Round16(double(s.height) * kA4ScreenReduction);
      if (paper && paper != PaperKind::A4) {
        const double reduction = Facts(*paper).printReduction;
        // Divides the width already rounded above, then rounds again. Merging both steps into one
        // could give a result one twip different.
        width = Round16(width / reduction);
        heights[size_t(i)] = Round16(heights[size_t(i)] / reduction);
      }
      // Slots run left to right, then down: slot 5 is row 2, right column. In comment mode rows 0,
      // 1 and 2 move down by 0, 1 and 2 steps; row 3 gets no extra step.
      const int r = i / 2;
      const int d = g.commentMode && r < 3 ? r * kCommentStepTwips : 0;
      g.inLayout[size_t(i)] = s.visible;
      g.rects[size_t(i)] = {x[size_t(i % 2)], Add16(y[size_t(r)], d), width, heights[size_t(i)]};
    }
    if (g.commentMode) {
      for (int k = 0; k < kCommentSlots; ++k) {
        const int r = k / 2;
        // Each row's comments sit under the height of slot r, as the rows are uniform.
        const int16_t top =
            Add16(Add16(Add16(y[size_t(r)], heights[size_t(r)]), r * kCommentStepTwips), 280);
        g.commentAnchors[size_t(k)] = {x[size_t(k % 2)], top};
      }
    }
    return g;
  } catch (const Overflow&) {
    return std::nullopt;
  }
}

std::optional<PreviewGeometry> PreviewLayout(const Sheet& sheet, const PrinterCaps* printer) {
  try {
    PreviewGeometry g;
    const auto paper = sheet.Paper();
    for (int i = 0; i < kSlots; ++i) g.inLayout[size_t(i)] = sheet.SlotAt(i).visible;
    // Without a paper only the slot visibility is filled in; the shift and the slot sizes are not
    // even read, so nothing can overflow.
    if (!paper) return g;
    g.hasPaper = true;
    const PaperKind p = *paper;
    const PaperFacts& mm = Facts(p);
    // The box is 50 twips larger than the reduced paper in each direction. These four values stay
    // floats and skip the 16-bit check.
    g.boxWidth = float(ToPreview(p, mm.widthMm * kTwipsPerMm) + 50);
    g.boxHeight = float(ToPreview(p, mm.heightMm * kTwipsPerMm) + 50);
    g.sheetWidth = float(ToPreview(p, mm.widthMm * kTwipsPerMm));
    // Uses layoutHeightMm, not the heightMm of the box above, so the two heights can differ by
    // more than the 50 twips.
    g.sheetHeight = float(ToPreview(p, mm.layoutHeightMm * kTwipsPerMm));

    const int16_t oxt = Round16(PrinterOffsetMm(printer, Axis::Horizontal) * kTwipsPerMm);
    const int16_t oyt = Round16(PrinterOffsetMm(printer, Axis::Vertical) * kTwipsPerMm);
    // The printer offset is rounded at full scale and again after the reduction. All columns and
    // rows then add the same whole number, so the offset moves them together.
    const int16_t ox = Round16(ToPreview(p, oxt));
    const int16_t oy = Round16(ToPreview(p, oyt));

    const PrintGrid grid = PrintGridOf(paper);
    const auto [sx, sy] = Shift(sheet);
    // Added after the reduction, so it is in preview twips, and it moves the right column only.
    const double extra = mm.previewColumnExtra;
    const std::array<int16_t, 2> px{
        Round16(ToPreview(p, sx * kTwipsPerMm) + ox),
        Round16(ToPreview(p, sx * kTwipsPerMm + grid.column) + ox + extra)};
    std::array<int16_t, 4> py{};
    py[0] = Round16(ToPreview(p, sy * kTwipsPerMm) + oy);
    for (int r = 1; r < 4; ++r)
      py[size_t(r)] = Round16(ToPreview(p, sy * kTwipsPerMm + grid.rows[size_t(r)]) + oy);

    // The はがき preview has no bands and no row steps even in comment mode, whereas PrintLayout
    // applies its steps on any paper.
    g.hasBands = sheet.CommentMode() && p != PaperKind::Hagaki;
    // Slot sizes on the preview; only はがき is reduced again, as B5's screen
    // reduction already holds its factor.
    std::array<int16_t, 8> heights{};
    for (int i = 0; i < kSlots; ++i) {
      const Slot& s = sheet.SlotAt(i);
      int16_t width = Round16(double(s.width) * kA4ScreenReduction / kPreviewReduction);
      heights[size_t(i)] = Round16(double(s.height) * kA4ScreenReduction / kPreviewReduction);
      if (p == PaperKind::Hagaki) {
        // Starts from the rounded width, as in PrintLayout, so the two roundings must stay
        // separate.
        width = Round16(width / mm.printReduction * mm.previewAfter);
        heights[size_t(i)] = Round16(heights[size_t(i)] / mm.printReduction * mm.previewAfter);
      }
      const int r = i / 2;
      const int e = g.hasBands && r < 3 ? r * kPreviewCommentStepTwips : 0;
      g.rects[size_t(i)] = {px[size_t(i % 2)], Add16(py[size_t(r)], e), width, heights[size_t(i)]};
    }
    if (g.hasBands) {
      for (int k = 0; k < kCommentSlots; ++k) {
        const int r = k / 2;
        const int16_t sum =
            Add16(Add16(py[size_t(r)], heights[size_t(r)]), r * kPreviewCommentStepTwips);
        // The sum is the slot's lower edge with its row step included; the band starts 20 twips
        // below it.
        g.bandAnchors[size_t(k)] = {px[size_t(k % 2)], Add16(sum, 20)};
      }
    }
    return g;
  } catch (const Overflow&) {
    return std::nullopt;
  }
}

std::optional<OverflowLineSet> OverflowLines(const Sheet& sheet, const PrinterCaps* printer) {
  const auto paper = sheet.Paper();
  // The margins come from the printer's own measurements, so without a paper or a usable printer
  // there are no lines.
  if (!paper || printer == nullptr || !printer->Usable()) return std::nullopt;
  try {
    const PaperKind p = *paper;
    const double paperWidthMm = Facts(p).widthMm;
    const double paperHeightMm = Facts(p).heightMm;
    const double rx = PrinterOffsetMmExact(printer, Axis::Horizontal);
    const double ry = PrinterOffsetMmExact(printer, Axis::Vertical);
    // The right margin is what remains after the left offset and the printable width, in whole
    // millimetres: a 210 mm paper with offset 4 and printable width 202 leaves 4.
    const double rmm = numbers::RoundEven(paperWidthMm - (rx + printer->HorzSizeMm()));
    const double bmm = numbers::RoundEven((paperHeightMm - printer->VertSizeMm()) - ry);
    int16_t rp = Round16(rmm * kTwipsPerMm / kPreviewReduction);
    int16_t bp = Round16(bmm * kTwipsPerMm / kPreviewReduction);
    const double paperW = ToPreview(p, paperWidthMm * kTwipsPerMm);
    const double paperH = ToPreview(p, paperHeightMm * kTwipsPerMm);
    double right = rp, bottom = bp;
    // The margins are taken to the paper's scale as the paper was: B5 in double
    // precision, はがき doubled in 16 bits.
    if (p == PaperKind::B5) {
      right = rp * Facts(p).previewBefore;
      bottom = bp * Facts(p).previewBefore;
    } else if (p == PaperKind::Hagaki) {
      // The doubling is checked: 16383 gives 32766, but 16384 leaves the 16-bit range and the
      // function returns no lines.
      right = Add16(rp, rp);
      bottom = Add16(bp, bp);
    }
    // Margins count inwards from the right and bottom edges, so a margin of 0 puts the line on the
    // paper's edge.
    const float xr = float(paperW - right);
    const float yb = float(paperH - bottom);
    // A vertical line over the full paper height, then a horizontal one over the full width.
    return OverflowLineSet{{xr, 0, xr, float(paperH)}, {0, yb, float(paperW), yb}};
  } catch (const Overflow&) {
    return std::nullopt;
  }
}
