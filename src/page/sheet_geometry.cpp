// SPDX-License-Identifier: GPL-3.0-or-later

#include "page/sheet_geometry.h"

#include "core/printer_caps.h"
#include "layout/numbers.h"
#include "layout/printer_offset.h"
#include "layout/sheet.h"

namespace {

struct Grid {
  double c = 0;
  std::array<double, 4> t{};
};

Grid PrintGrid(const std::optional<PaperKind>& paper) {
  if (!paper) return {};
  switch (*paper) {
    case PaperKind::A4:
      return {5350, {0, 3757, 7514, 11271}};
    case PaperKind::B5:
      return {4600, {0, 3372, 6744, 10149}};
    case PaperKind::Hagaki:
      return {2500, {0, 1863, 3726, 5588}};
  }
  return {};
}

// Thrown inside the computation when a value leaves the 16-bit range.
struct Overflow {};

int16_t R(double v) {
  const auto r = numbers::Round16(v);
  if (!r) throw Overflow{};
  return *r;
}

int16_t Add(int a, int b) {
  const auto r = numbers::Add16(a, b);
  if (!r) throw Overflow{};
  return *r;
}

// The preview reduction of each paper, applied in its written order.
double ToPreview(PaperKind paper, double twips) {
  switch (paper) {
    case PaperKind::A4:
      return twips / 2.5;
    case PaperKind::B5:
      return twips * kB5PrintReduction / 2.5;
    case PaperKind::Hagaki:
      return twips / 2.5 * 2;
  }
  return twips;
}

std::array<double, 2> Shift(const Sheet& sheet) {
  return {double(R(sheet.ShiftMm(0))), double(R(sheet.ShiftMm(1)))};
}

}  // namespace

std::optional<PrintGeometry> PrintLayout(const Sheet& sheet) {
  try {
    PrintGeometry g;
    const auto paper = sheet.Paper();
    const Grid grid = PrintGrid(paper);
    const auto [sx, sy] = Shift(sheet);
    std::array<int16_t, 2> x{};
    std::array<int16_t, 4> y{};
    if (paper) {
      x = {R(sx * kTwipsPerMm), R(sx * kTwipsPerMm + grid.c)};
      y = {R(sy * kTwipsPerMm), R(sy * kTwipsPerMm + grid.t[1]), R(sy * kTwipsPerMm + grid.t[2]),
           R(sy * kTwipsPerMm + grid.t[3])};
    }
    g.commentMode = sheet.CommentMode();
    std::array<int16_t, 8> h{};
    for (int i = 0; i < kSlots; ++i) {
      const Slot& s = sheet.SlotAt(i);
      int16_t w = R(double(s.width) * kA4ScreenReduction);
      h[size_t(i)] = R(double(s.height) * kA4ScreenReduction);
      if (paper == PaperKind::B5) {
        w = R(w / kB5PrintReduction);
        h[size_t(i)] = R(h[size_t(i)] / kB5PrintReduction);
      } else if (paper == PaperKind::Hagaki) {
        w = R(w / kHagakiPrintReduction);
        h[size_t(i)] = R(h[size_t(i)] / kHagakiPrintReduction);
      }
      const int r = i / 2;
      const int d = g.commentMode && r < 3 ? r * 1134 : 0;
      g.inLayout[size_t(i)] = s.visible;
      g.rects[size_t(i)] = {x[size_t(i % 2)], Add(y[size_t(r)], d), w, h[size_t(i)]};
    }
    if (g.commentMode) {
      for (int k = 0; k < kCommentSlots; ++k) {
        const int r = k / 2;
        // Each row's comments sit under the height of slot r, as the rows are uniform.
        const int16_t top = Add(Add(Add(y[size_t(r)], h[size_t(r)]), r * 1134), 280);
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
    if (!paper) return g;
    g.hasPaper = true;
    const PaperKind p = *paper;
    struct Extent {
      double w, h, sheetH;
    };
    const Extent mm = p == PaperKind::A4   ? Extent{210, 297, 297}
                      : p == PaperKind::B5 ? Extent{182, 257, 257}
                                           : Extent{100, 148, 147};
    g.boxWidth = float(ToPreview(p, mm.w * kTwipsPerMm) + 50);
    g.boxHeight = float(ToPreview(p, mm.h * kTwipsPerMm) + 50);
    g.sheetWidth = float(ToPreview(p, mm.w * kTwipsPerMm));
    g.sheetHeight = float(ToPreview(p, mm.sheetH * kTwipsPerMm));

    const int16_t oxt = R(PrinterOffsetMm(printer, Axis::Horizontal) * kTwipsPerMm);
    const int16_t oyt = R(PrinterOffsetMm(printer, Axis::Vertical) * kTwipsPerMm);
    const int16_t ox = R(ToPreview(p, oxt));
    const int16_t oy = R(ToPreview(p, oyt));

    const Grid grid = PrintGrid(paper);
    const auto [sx, sy] = Shift(sheet);
    // Only the right column on A4 carries the extra 50 printer twips.
    const double extra = p == PaperKind::A4 ? 20 : 0;
    const std::array<int16_t, 2> px{R(ToPreview(p, sx * kTwipsPerMm) + ox),
                                    R(ToPreview(p, sx * kTwipsPerMm + grid.c) + ox + extra)};
    std::array<int16_t, 4> py{};
    py[0] = R(ToPreview(p, sy * kTwipsPerMm) + oy);
    for (int r = 1; r < 4; ++r)
      py[size_t(r)] = R(ToPreview(p, sy * kTwipsPerMm + grid.t[size_t(r)]) + oy);

    g.hasBands = sheet.CommentMode() && p != PaperKind::Hagaki;
    std::array<int16_t, 8> ph{};
    for (int i = 0; i < kSlots; ++i) {
      const Slot& s = sheet.SlotAt(i);
      int16_t pw = R(double(s.width) * kA4ScreenReduction / 2.5);
      ph[size_t(i)] = R(double(s.height) * kA4ScreenReduction / 2.5);
      if (p == PaperKind::Hagaki) {
        pw = R(pw / kHagakiPrintReduction * 2);
        ph[size_t(i)] = R(ph[size_t(i)] / kHagakiPrintReduction * 2);
      }
      const int r = i / 2;
      const int e = g.hasBands && r < 3 ? r * 454 : 0;
      g.rects[size_t(i)] = {px[size_t(i % 2)], Add(py[size_t(r)], e), pw, ph[size_t(i)]};
    }
    if (g.hasBands) {
      for (int k = 0; k < kCommentSlots; ++k) {
        const int r = k / 2;
        const int16_t sum = Add(Add(py[size_t(r)], ph[size_t(r)]), r * 454);
        g.bandAnchors[size_t(k)] = {px[size_t(k % 2)], Add(sum, 20)};
      }
    }
    return g;
  } catch (const Overflow&) {
    return std::nullopt;
  }
}

std::optional<OverflowLineSet> OverflowLines(const Sheet& sheet, const PrinterCaps* printer) {
  const auto paper = sheet.Paper();
  if (!paper || printer == nullptr || !printer->Available() || printer->LogPixelsX() <= 0 ||
      printer->LogPixelsY() <= 0) {
    return std::nullopt;
  }
  try {
    const PaperKind p = *paper;
    const int pw = p == PaperKind::A4 ? 210 : p == PaperKind::B5 ? 182 : 100;
    const int ph = p == PaperKind::A4 ? 297 : p == PaperKind::B5 ? 257 : 148;
    const double rx = PrinterOffsetMmExact(printer, Axis::Horizontal);
    const double ry = PrinterOffsetMmExact(printer, Axis::Vertical);
    const double rmm = numbers::RoundEven(pw - (rx + printer->HorzSizeMm()));
    const double bmm = numbers::RoundEven((ph - printer->VertSizeMm()) - ry);
    int16_t rp = R(rmm * kTwipsPerMm / 2.5);
    int16_t bp = R(bmm * kTwipsPerMm / 2.5);
    double paperW = 0, paperH = 0, right = 0, bottom = 0;
    switch (p) {
      case PaperKind::A4:
        paperW = pw * kTwipsPerMm / 2.5;
        paperH = ph * kTwipsPerMm / 2.5;
        right = rp;
        bottom = bp;
        break;
      case PaperKind::B5:
        paperW = pw * kTwipsPerMm * kB5PrintReduction / 2.5;
        paperH = ph * kTwipsPerMm * kB5PrintReduction / 2.5;
        right = rp * kB5PrintReduction;
        bottom = bp * kB5PrintReduction;
        break;
      case PaperKind::Hagaki:
        paperW = pw * kTwipsPerMm / 2.5 * 2;
        paperH = ph * kTwipsPerMm / 2.5 * 2;
        rp = Add(rp, rp);
        bp = Add(bp, bp);
        right = rp;
        bottom = bp;
        break;
    }
    const float xr = float(paperW - right);
    const float yb = float(paperH - bottom);
    return OverflowLineSet{{xr, 0, xr, float(paperH)}, {0, yb, float(paperW), yb}};
  } catch (const Overflow&) {
    return std::nullopt;
  }
}
